#pragma once
// A sound clip: mono samples in -1..1 at kSampleRate, rendered once when the content loads.

#include <vector>

namespace holdout {

constexpr int kSampleRate = 44100;

struct Clip {
    std::vector<float> samples;

    double seconds() const { return double(samples.size()) / kSampleRate; }
};

}  // namespace holdout
