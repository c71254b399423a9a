#pragma once
// What the mixer drives when sound reaches a device: one channel per voice slot. The mixer calls it
// on the game thread only, as voices start, change and end; an output that has a thread of its own
// (SDL2_mixer's) must take nothing from the mixer on that thread.

#include "engine/audio/Clip.h"

namespace holdout {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts `clip` on `channel` at `pitch` (1: as rendered), looping or once. The clip outlives the voice.
    virtual void start(int channel, const Clip& clip, float pitch, bool loop) = 0;
    virtual void stop(int channel) = 0;
    // Each ear's gain, 0..1, with the bus volume already in.
    virtual void setGains(int channel, float left, float right) = 0;
    // A playing voice's pitch moved (a looped engine following its speed).
    virtual void setPitch(int channel, float pitch) = 0;
};

}  // namespace holdout
