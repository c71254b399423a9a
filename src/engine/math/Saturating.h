#pragma once
// Stored progress values are signed 32-bit integers. Raising or lowering one stops at the ends of
// that range instead of overflowing: a save edited to the limit keeps the limit.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace holdout {

constexpr int32_t saturatingAdd(int32_t value, int64_t delta) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // delta itself is clamped first so that value + delta cannot overflow int64.
    const int64_t d = std::clamp<int64_t>(delta, lo - hi, hi - lo);
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(value) + d, lo, hi));
}

}  // namespace holdout
