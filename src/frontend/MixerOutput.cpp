/*
 * Plays each voice as a chunk rendered in advance into a buffer of its channel. start renders and
 * plays, setGains adjusts volume and panning without rendering, and setPitch goes back through
 * start. The game thread writes the buffers and SDL2_mixer reads them, so a channel is halted
 * before its buffer changes. Until open succeeds, the other calls do nothing.
 */
#include "frontend/MixerOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace holdout::frontend {

namespace {
// A looped voice whose pitch moved less than this keeps the buffer it has: each new one restarts it.
constexpr float kPitchStep = 0.03f;
}  // namespace

// Playback and the limiter callback must end here, before the members they use are destroyed.
MixerOutput::~MixerOutput() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerOutput::open(int channels, std::string* error) {
    // No change allowed: SDL converts to whatever the device takes, so the chunks stay as rendered.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudioDevice(kSampleRate, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
        if (error) *error = Mix_GetError();
        return false;
    }
    Mix_AllocateChannels(channels);
    Mix_SetPostMix(&MixerOutput::limit, this);
    // SDL2_mixer is given the address of a channel's chunk, so this vector must not grow during
    // playback.
    channels_.resize(size_t(channels));
    open_ = true;
    return true;
}

// A frame is two floats, 8 bytes, so 8192 bytes are 1024 frames.
void MixerOutput::limit(void* self, Uint8* stream, int bytes) {
    static_cast<MixerOutput*>(self)->limiter_.process(reinterpret_cast<float*>(stream),
                                                      bytes / int(2 * sizeof(float)));
}

void MixerOutput::pause(bool paused) {
    if (open_) SDL_PauseAudio(paused ? 1 : 0);
}

// Resamples the clip to the pitch into the channel's buffer, growing it here on the game thread.
void MixerOutput::render(Channel& c) {
    const std::vector<float>& s = c.clip->samples;
    // A higher pitch gives a shorter buffer: 48000 samples at pitch 2 become 24000 frames. The
    // pitch must be above 0 and the clip not empty, which start checks for the clip.
    size_t frames = std::max<size_t>(1, size_t(double(s.size()) / c.pitch));
    c.pcm.resize(2 * frames);
    for (size_t f = 0; f < frames; ++f) {
        double place = double(f) * c.pitch;
        size_t a = std::min(size_t(place), s.size() - 1);
        // At the end of the clip both neighbours are the last sample. Elsewhere, frame 3 at pitch
        // 1.5 falls on 4.5, halfway between samples 4 and 5.
        size_t b = std::min(a + 1, s.size() - 1);
        float t = float(place - double(a));
        c.pcm[2 * f] = c.pcm[2 * f + 1] = std::clamp(s[a] + (s[b] - s[a]) * t, -1.0f, 1.0f);
    }
    // Tells SDL2_mixer that it does not own the buffer.
    c.chunk.allocated = 0;
    c.chunk.abuf = reinterpret_cast<Uint8*>(c.pcm.data());
    c.chunk.alen = Uint32(c.pcm.size() * sizeof(float));
    c.chunk.volume = MIX_MAX_VOLUME;
}

void MixerOutput::start(int channel, const Clip& clip, float pitch, bool loop) {
    if (!open_ || channel >= int(channels_.size()) || clip.samples.empty()) return;
    Channel& c = channels_[size_t(channel)];
    Mix_HaltChannel(channel);
    // Only the address is kept, so the clip must outlive its use here: setPitch renders from it
    // again.
    c.clip = &clip;
    c.pitch = pitch;
    c.loop = loop;
    render(c);
    Mix_PlayChannel(channel, &c.chunk, loop ? -1 : 0);
}

void MixerOutput::stop(int channel) {
    if (!open_ || channel >= int(channels_.size())) return;
    Mix_HaltChannel(channel);
    channels_[size_t(channel)].clip = nullptr;
}

void MixerOutput::setGains(int channel, float left, float right) {
    if (!open_ || channel >= int(channels_.size())) return;
    // The volume carries the louder side and the panning the ratio: 0.5 and 0.25 give volume 64 of
    // 128 and panning 255 and 128.
    float loud = std::max(left, right);
    Mix_Volume(channel, int(std::lround(std::clamp(loud, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (loud <= 0) return;
    Mix_SetPanning(channel, Uint8(std::lround(255 * left / loud)), Uint8(std::lround(255 * right / loud)));
}

void MixerOutput::setPitch(int channel, float pitch) {
    if (!open_ || channel >= int(channels_.size())) return;
    Channel& c = channels_[size_t(channel)];
    // Compares with the pitch last rendered, so small changes add up: from 1, 1.02 is ignored and
    // 1.05 renders again.
    if (!c.clip || !c.loop || std::abs(pitch - c.pitch) < kPitchStep * c.pitch) return;
    start(channel, *c.clip, pitch, true);
}

}  // namespace holdout::frontend
