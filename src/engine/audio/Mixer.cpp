/*
 * Keeps a fixed table of voice slots, where a slot's index is also the output's channel number.
 * play() claims a slot and sets its target gains; later changes of gain, position, listener, bus
 * volume or mute recompute those targets through updateGains(). The heard gains move towards them
 * in advance() or mix(), which also move each voice's place in its clip and end the one-shots that
 * run out. Both step the same state, so a given stretch of time goes to one of them, not to both.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace holdout {

Mixer::Mixer(int voiceLimit) : slots_(size_t(std::max(voiceLimit, 1))) {}

// The voices already playing (the music the first scene started before the device opened) go to
// the new output too, from their clips' starts.
void Mixer::setOutput(AudioOutput* output) {
    output_ = output;
    if (!output_) return;
    for (int i = 0; i < int(slots_.size()); ++i) {
        const Voice& v = slots_[i];
        if (!v.playing()) continue;
        output_->start(i, clips_[v.clip], v.params.pitch, v.params.loop);
        output_->setGains(i, v.heardLeft, v.heardRight);
    }
}

int Mixer::addClip(const std::string& name, Clip clip) {
    auto it = clipByName_.find(name);
    if (it != clipByName_.end()) {
        // Replacing keeps the index, so the two name tables need no change.
        clips_[it->second] = std::move(clip);
        return it->second;
    }
    clips_.push_back(std::move(clip));
    clipNames_.push_back(name);
    clipByName_.emplace(name, int(clips_.size()) - 1);
    return int(clips_.size()) - 1;
}

int Mixer::clipIndex(std::string_view name) const {
    auto it = clipByName_.find(std::string(name));
    return it == clipByName_.end() ? -1 : it->second;
}

VoiceId Mixer::play(std::string_view clipName, const PlayParams& params) {
    return play(clipIndex(clipName), params);
}

VoiceId Mixer::play(int clip, const PlayParams& params) {
    // Empty clips are refused because mix() reads samples without checking for none, and a loop's
    // place is wrapped by fmod on the clip's length.
    if (clip < 0 || clip >= clipCount() || clips_[clip].samples.empty()) return kNoVoice;
    int slot = freeSlot(params.priority);
    if (slot < 0) return kNoVoice;
    // Ending the evicted voice stops its channel and clears its id, so calls with the old id no
    // longer find it.
    if (slots_[slot].playing()) end(slot);
    Voice& v = slots_[slot];
    v.id = nextId_++;
    // The unsigned counter wraps to 0, which means no voice, so it moves on to 1.
    if (nextId_ == kNoVoice) nextId_ = 1;
    v.clip = clip;
    v.params = params;
    // The variation is drawn once and stored in the voice; a later setGain() or setPitch()
    // replaces the product, variation included.
    v.params.gain = std::max(0.0f, params.gain * vary(params.gainVariation));
    v.params.pitch = std::max(0.01f, params.pitch * vary(params.pitchVariation));
    v.place = 0;
    v.order = nextOrder_++;
    updateGains(slot);
    v.heardLeft = v.left;
    v.heardRight = v.right;
    if (output_) {
        output_->start(slot, clips_[clip], v.params.pitch, v.params.loop);
        output_->setGains(slot, v.left, v.right);
    }
    return v.id;
}

// A free slot, else the oldest of the lowest-priority voices when that priority is below `priority`.
int Mixer::freeSlot(int priority) const {
    int best = -1;
    for (int i = 0; i < int(slots_.size()); ++i) {
        const Voice& v = slots_[i];
        if (!v.playing()) return i;
        // With full slots of priorities 2, 1 and 1, a new voice of 2 gets the older of the 1s,
        // while a new voice of 1 gets -1.
        if (v.params.priority >= priority) continue;
        if (best < 0 || v.params.priority < slots_[best].params.priority ||
            (v.params.priority == slots_[best].params.priority && v.order < slots_[best].order))
            best = i;
    }
    return best;
}

void Mixer::stop(VoiceId id) {
    for (int i = 0; i < int(slots_.size()); ++i)
        if (slots_[i].id == id && id != kNoVoice) end(i);
}

void Mixer::stopAll() {
    for (int i = 0; i < int(slots_.size()); ++i)
        if (slots_[i].playing()) end(i);
}

void Mixer::end(int slot) {
    // Cleared in place, never erased, so the other slots keep their channels and a loop over the
    // slots can call this midway.
    slots_[slot] = Voice{};
    if (output_) output_->stop(slot);
}

Voice* Mixer::find(VoiceId id) {
    if (id == kNoVoice) return nullptr;
    for (Voice& v : slots_)
        if (v.id == id) return &v;
    return nullptr;
}

const Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

void Mixer::setGain(VoiceId id, float gain) {
    if (Voice* v = find(id)) {
        v->params.gain = std::max(0.0f, gain);
        // The slots are contiguous and never resized, so the pointer's offset from the first is
        // the slot's index.
        updateGains(int(v - slots_.data()));
    }
}

void Mixer::setPitch(VoiceId id, float pitch) {
    if (Voice* v = find(id)) {
        v->params.pitch = std::max(0.01f, pitch);
        if (output_) output_->setPitch(int(v - slots_.data()), v->params.pitch);
    }
}

void Mixer::setPosition(VoiceId id, Vec3 position) {
    if (Voice* v = find(id)) {
        v->params.position = position;
        updateGains(int(v - slots_.data()));
    }
}

void Mixer::setListener(Vec3 position, Vec3 right, Vec3 reference) {
    listener_ = position;
    listenerRight_ = right.normalized();
    reference_ = reference;
    for (int i = 0; i < int(slots_.size()); ++i)
        if (slots_[i].playing()) updateGains(i);
}

void Mixer::setBusVolume(Bus bus, float volume) {
    busVolume_[int(bus)] = std::clamp(volume, 0.0f, 1.0f);
    for (int i = 0; i < int(slots_.size()); ++i)
        if (slots_[i].playing()) updateGains(i);
}

void Mixer::setMuted(bool muted) {
    muted_ = muted;
    for (int i = 0; i < int(slots_.size()); ++i)
        if (slots_[i].playing()) updateGains(i);
}

void Mixer::updateGains(int slot) {
    Voice& v = slots_[slot];
    float gain = muted_ ? 0 : v.params.gain * busVolume_[int(v.params.bus)];
    float pan = 0;
    if (v.params.positional) {
        // At d = 8 the gain is scaled by 4/8 times (45 - 8)/41, about 0.45. The second factor
        // pulls the tail of full/distance down to 0 at kSilentDistance, where it would otherwise
        // still be about 0.09.
        float d = distance(v.params.position, reference_);
        if (d > kFullGainDistance)
            gain *= std::min(1.0f, kFullGainDistance / d) *
                    std::clamp((kSilentDistance - d) / (kSilentDistance - kFullGainDistance), 0.0f, 1.0f);
        Vec3 toSound = v.params.position - listener_;
        // The offset's height is dropped before panning. A sound at the listener, or straight
        // above it, has no direction left to normalize and stays centred.
        toSound.y = 0;
        if (toSound.sqrLength() > 1e-6f)
            pan = std::clamp(dot(toSound.normalized(), listenerRight_), -1.0f, 1.0f);
    }
    // A balance law: the centre keeps the full gain in both ears, the far side fades towards a quarter.
    v.left = gain * std::min(1.0f, 1 - 0.75f * pan);
    // At pan 1 the left ear gets 1 - 0.75 = 0.25 of the gain and the right min(1, 1.75) = 1.
    v.right = gain * std::min(1.0f, 1 + 0.75f * pan);
}

namespace {
// The step is cut to the distance left, so the gain does not swing past its target.
float glide(float from, float to, float most) { return from + std::clamp(to - from, -most, most); }
}  // namespace

float Mixer::vary(float spread) {
    // No spread draws nothing, so such a voice leaves the generator's sequence where it was.
    if (spread <= 0) return 1;
    std::uniform_real_distribution<float> d(-spread, spread);
    return 1 + d(variation_);
}

void Mixer::advance(double seconds) {
    // A frame of 1/60 s allows about 0.56, so a change over the full range takes two frames.
    const float most = float(seconds / kGlideSeconds);
    for (int i = 0; i < int(slots_.size()); ++i) {
        Voice& v = slots_[i];
        if (!v.playing()) continue;
        if (v.heardLeft != v.left || v.heardRight != v.right) {
            v.heardLeft = glide(v.heardLeft, v.left, most);
            v.heardRight = glide(v.heardRight, v.right, most);
            if (output_) output_->setGains(i, v.heardLeft, v.heardRight);
        }
        double size = double(clips_[v.clip].samples.size());
        // Places count clip samples: 0.01 s at pitch 2 moves 882 of them. A loop keeps what it
        // overshot, so 1050 in a clip of 1000 samples becomes 50.
        v.place += seconds * kSampleRate * v.params.pitch;
        if (v.params.loop)
            v.place = std::fmod(v.place, size);
        else if (v.place >= size)
            end(i);
    }
}

void Mixer::mix(float* stereo, int frames) {
    // One frame's share of the glide: the full range takes 0.03 * 44100 = 1323 frames.
    constexpr float most = 1.0f / (kGlideSeconds * kSampleRate);
    for (int i = 0; i < int(slots_.size()); ++i) {
        Voice& v = slots_[i];
        if (!v.playing()) continue;
        const std::vector<float>& s = clips_[v.clip].samples;
        const double size = double(s.size());
        const double step = v.params.pitch;
        float hl = v.heardLeft, hr = v.heardRight;
        for (int f = 0; f < frames; ++f) {
            // Checked before each read, since a step can pass the end, and the index taken below
            // must be inside the clip.
            if (v.place >= size) {
                if (!v.params.loop) break;
                v.place = std::fmod(v.place, size);
            }
            size_t a = size_t(v.place);
            // Place 10.25 reads a quarter of the way from sample 10 to 11. After the last sample a
            // loop blends into sample 0, which joins the seam, while a one-shot holds its last
            // value.
            size_t b = a + 1 < s.size() ? a + 1 : (v.params.loop ? 0 : a);
            float t = float(v.place - double(a));
            float x = s[a] + (s[b] - s[a]) * t;
            hl = glide(hl, v.left, most);
            hr = glide(hr, v.right, most);
            // Voices are summed into the buffer, so the caller must hand it over zeroed or holding
            // what they should be added to.
            stereo[2 * f] += x * hl;
            stereo[2 * f + 1] += x * hr;
            v.place += step;
        }
        v.heardLeft = hl;
        v.heardRight = hr;
        // Comes after the heard gains are stored, because end() resets the whole slot. A loop left
        // at its end is wrapped by the next call.
        if (!v.params.loop && v.place >= size) end(i);
    }
}

int Mixer::playingCount() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](const Voice& v) { return v.playing(); }));
}

}  // namespace holdout
