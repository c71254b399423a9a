/*
 * Reports a failed check on stderr, then aborts, or returns when NDEBUG is defined.
 */
#include "engine/scene/Check.h"

#include <cstdio>
#include <cstdlib>

namespace holdout {

void checkFailed(const char* file, int line, const std::string& message) {
    std::fprintf(stderr, "holdout: %s:%d: %s\n", file, line, message.c_str());
#ifndef NDEBUG
    std::abort();
#endif
}

}  // namespace holdout
