#pragma once
// The game's sound across its scenes: the mixer with the clips of content/sounds/, and where its
// voices go as the frames pass (a device follows them, or a headless run mixes them into a buffer).
//
// Frame n covers the samples from round(t_n * rate) to round(t_n+1 * rate), t_n the game time at its
// start, so a recorded mix lines up with the frames sample for sample: a sound started in frame n
// starts at the first sample of frame n.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Limiter.h"
#include "engine/audio/Mixer.h"

namespace holdout {

class Sound {
public:
    Mixer& mixer() { return mixer_; }

    // Renders every *.json of `folder` (in name order) into the clip named by its file's stem. A folder
    // that does not exist holds no sounds; a bad file is refused with its place.
    bool loadClips(const std::filesystem::path& folder, std::string* error);
    // Likewise the music of `folder`, each loop named "music/" and its file's stem.
    bool loadMusic(const std::filesystem::path& folder, std::string* error);

    // From now on, each frame's mix is kept (stereo, interleaved, through the master bus's limiter, as
    // a device plays it) for capturedSamples().
    void startCapture() { capturing_ = true; }
    const std::vector<float>& capturedSamples() const { return captured_; }

    // The voices move on by one frame of `dt` seconds.
    void frame(float dt);

private:
    Mixer mixer_;
    Limiter limiter_;
    bool capturing_ = false;
    std::vector<float> captured_;
    double elapsed_ = 0;
    std::int64_t samplesDone_ = 0;
};

// Writes 16-bit stereo PCM at kSampleRate; false with "FILE: cannot be written" in `error`.
bool writeWav(const std::filesystem::path& file, const std::vector<float>& stereo, std::string* error);

}  // namespace holdout
