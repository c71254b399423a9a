#pragma once
// The mixer's voices on the sound device, through SDL2_mixer: one SDL2_mixer channel per voice slot.
//
// SDL2_mixer plays chunks in the mixer's format (32-bit float here, so that the sum of the channels
// keeps its peaks), so a voice's clip is converted (and resampled to its pitch) on the game thread
// as it starts, into a buffer that its channel keeps; the device's thread only reads those buffers.
// Gains become the channel's volume and panning. The sum passes the master bus's limiter on the
// device's thread before SDL turns it into the device's own format.

#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Limiter.h"

namespace holdout::frontend {

class MixerOutput : public AudioOutput {
public:
    MixerOutput() = default;
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    // Opens the default device with `channels` channels; false with SDL's reason in `error`.
    bool open(int channels, std::string* error);
    bool isOpen() const { return open_; }
    // The page keeps the device paused until the first touch and while it is hidden.
    void pause(bool paused);

    void start(int channel, const Clip& clip, float pitch, bool loop) override;
    void stop(int channel) override;
    void setGains(int channel, float left, float right) override;
    void setPitch(int channel, float pitch) override;

private:
    struct Channel {
        std::vector<float> pcm;  // stereo, the device's rate
        Mix_Chunk chunk{};
        const Clip* clip = nullptr;
        float pitch = 1;
        bool loop = false;
    };
    void render(Channel& c);
    static void limit(void* self, Uint8* stream, int bytes);  // on the device's thread

    std::vector<Channel> channels_;
    Limiter limiter_;  // the device's thread's alone once open
    bool open_ = false;
};

}  // namespace holdout::frontend
