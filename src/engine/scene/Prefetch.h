#pragma once
// Loops over thousands of components or objects spread over the heap (a night's crowd) wait on
// memory more than they compute: asking for the items a few steps ahead lets their memory arrive
// while the loop works on the current one. A hint only: no result depends on it.

namespace holdout {

inline void prefetch(const void* p) {
    if (p) __builtin_prefetch(p);
}

}  // namespace holdout
