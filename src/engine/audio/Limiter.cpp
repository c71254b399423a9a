/*
 * Scales interleaved stereo in place by one gain shared by both ears, carried between calls in
 * gain_.
 */
#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Clip.h"

namespace holdout {

Limiter::Limiter(float ceiling, float releaseSeconds)
    : ceiling_(ceiling), recover_(1 - std::exp(-1.0f / (std::max(releaseSeconds, 1e-3f) * kSampleRate))) {}

void Limiter::process(float* stereo, int frames) {
    float g = gain_;
    for (int f = 0; f < frames; ++f) {
        float& l = stereo[2 * f];
        float& r = stereo[2 * f + 1];
        g += (1 - g) * recover_;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // Clamping after the recovery step gives the ceiling the last word: peak 1.78 at ceiling
        // 0.89 allows 0.5.
        if (peak * g > ceiling_) g = ceiling_ / peak;
        l *= g;
        r *= g;
    }
    gain_ = g;
}

}  // namespace holdout
