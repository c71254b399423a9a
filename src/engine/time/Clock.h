#pragma once
// The frame loop's clock. Times are seconds of game time.

#include <cstdint>

namespace holdout {

struct Clock {
    double time = 0;               // game time at the start of the current frame
    float deltaTime = 0;           // length of the current frame
    float fixedDeltaTime = 0.02f;  // physics step
    int64_t frame = 0;             // index of the current frame, 0 for the first
};

}  // namespace holdout
