#pragma once
// The master bus's limiter: however many voices sound together (a night of groans under the gun),
// no sample leaves it beyond the ceiling. Its gain drops at once to what keeps the loudest ear of a
// sample at the ceiling, then recovers towards 1 over `release` seconds, so a burst bends the level
// down for a moment instead of clipping. It works in place on interleaved stereo, keeps no buffer,
// allocates nothing and takes no lock: the device's thread may run it.

namespace holdout {

class Limiter {
public:
    static constexpr float kCeiling = 0.89f;  // about -1 dB of full scale

    explicit Limiter(float ceiling = kCeiling, float releaseSeconds = 0.25f);

    void process(float* stereo, int frames);
    float gain() const { return gain_; }

private:
    float ceiling_;
    float recover_;  // the share of the way back to 1 the gain makes each sample
    float gain_ = 1;
};

}  // namespace holdout
