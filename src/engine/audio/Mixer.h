#pragma once
// The mixer: clips by name, a fixed set of voice slots, a listener and two buses.
//
// Everything here runs on the game thread, between frames; the slots are made once, so starting,
// moving and ending a voice allocates nothing. When every slot is taken, a new voice takes the slot
// of the lowest-priority voice below its own (the oldest of those), or does not sound at all: a
// night of seventy groaning zombies never silences the gun.
//
// Distance is measured from the listener's reference (the player), panning from the listener's
// position and right direction (the camera): a sound to the camera's right is louder in the right
// ear. Within kFullGainDistance a voice is at full gain, it falls off as full/distance beyond and
// is silent at kSilentDistance.
//
// A voice's gains are where it is heading; what is heard glides there, by at most the full range in
// kGlideSeconds, so a bus volume dragged, a crossfade or a voice passing the camera never clicks. A
// voice starts at its gains at once (its onset is sample-exact).
//
// The mixer keeps each voice's place in its clip itself, so a headless run can mix() the frame's
// samples (sample-exact with the frames) and a run with a device can advance() by the frame time
// while an AudioOutput plays the same voices. Pitch and gain variation come from a generator of the
// mixer's own, never the game's: sound does not change a run.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Clip.h"
#include "engine/math/Vec3.h"

namespace holdout {

enum class Bus { Effects, Music };

constexpr float kFullGainDistance = 4;  // metres
constexpr float kSilentDistance = 45;   // metres
constexpr int kDefaultVoiceLimit = 32;
constexpr float kGlideSeconds = 0.03f;  // what is heard takes this long to move by the full range

struct PlayParams {
    float gain = 1;
    float pitch = 1;
    // Spread of the random variation: the gain and the pitch are each scaled by 1 ± up to this.
    float gainVariation = 0;
    float pitchVariation = 0;
    bool positional = false;  // false: heard as is, in both ears (buttons, music)
    Vec3 position{};
    int priority = 0;  // higher wins a slot
    Bus bus = Bus::Effects;
    bool loop = false;
};

using VoiceId = std::uint32_t;  // 0: no voice
constexpr VoiceId kNoVoice = 0;

struct Voice {
    VoiceId id = kNoVoice;
    int clip = -1;
    PlayParams params;  // gain and pitch with the variation drawn in
    double place = 0;   // in the clip's samples
    std::uint64_t order = 0;
    float left = 0, right = 0;            // each ear's gain, bus volume in
    float heardLeft = 0, heardRight = 0;  // gliding towards left and right

    bool playing() const { return id != kNoVoice; }
};

class Mixer {
public:
    explicit Mixer(int voiceLimit = kDefaultVoiceLimit);

    // The device that follows the voices, or none (headless); the voices playing already start on it.
    // Not owned.
    void setOutput(AudioOutput* output);

    // Adds or replaces the clip called `name`; returns its index. Clips are added before voices play.
    int addClip(const std::string& name, Clip clip);
    int clipIndex(std::string_view name) const;  // -1 when there is none
    const Clip& clip(int index) const { return clips_[index]; }
    const std::string& clipName(int index) const { return clipNames_[index]; }
    int clipCount() const { return int(clips_.size()); }

    // Starts a voice; kNoVoice when the clip is unknown or every slot holds a voice of higher or equal
    // priority.
    VoiceId play(int clip, const PlayParams& params);
    VoiceId play(std::string_view clipName, const PlayParams& params);
    void stop(VoiceId id);
    void stopAll();
    bool isPlaying(VoiceId id) const { return find(id) != nullptr; }
    // A playing voice's settings (a looped engine following its speed); unknown ids are ignored.
    void setGain(VoiceId id, float gain);
    void setPitch(VoiceId id, float pitch);
    void setPosition(VoiceId id, Vec3 position);

    void setListener(Vec3 position, Vec3 right, Vec3 reference);
    void setBusVolume(Bus bus, float volume);  // 0..1; heard gliding, as every change of gain
    float busVolume(Bus bus) const { return busVolume_[int(bus)]; }
    void setMuted(bool muted);

    // A run with a device: moves every voice on by `seconds`, ending those whose clip ran out, and
    // the gains the device plays at on by as much of their glide.
    void advance(double seconds);
    // A run without one: adds `frames` stereo frames of every voice into `stereo` (left, right, ...)
    // and moves them on by as much.
    void mix(float* stereo, int frames);

    const std::vector<Voice>& voices() const { return slots_; }
    int playingCount() const;

private:
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    int freeSlot(int priority) const;
    void end(int slot);
    void updateGains(int slot);
    float vary(float spread);

    std::vector<Clip> clips_;
    std::vector<std::string> clipNames_;
    std::unordered_map<std::string, int> clipByName_;
    std::vector<Voice> slots_;
    AudioOutput* output_ = nullptr;
    VoiceId nextId_ = 1;
    std::uint64_t nextOrder_ = 0;
    Vec3 listener_, listenerRight_{1, 0, 0}, reference_;
    float busVolume_[2] = {1, 1};
    bool muted_ = false;
    std::minstd_rand variation_{0x5eed};
};

}  // namespace holdout
