#pragma once
// The random source: one seeded generator per run, so the same seed gives the same run.
// PCG32 (O'Neill), so that sequences do not depend on the standard library's distributions.

#include <cstdint>

namespace holdout {

class Random {
public:
    explicit Random(uint64_t seed = 1);

    void reseed(uint64_t seed);
    uint32_t next();
    // Uniform integer in [lo, hi): the upper bound never comes out. Returns lo when hi <= lo.
    int range(int lo, int hi);
    // Uniform float in [lo, hi], both ends included.
    float range(float lo, float hi);
    // Uniform float in [0, 1].
    float value();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace holdout
