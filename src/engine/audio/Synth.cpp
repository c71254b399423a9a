/*
 * Turns JSON descriptions of sounds and music into clips of samples. A sound is parsed into
 * voices, which are rendered one after another into a shared buffer; music is parsed into timed
 * notes, each rendered as a small sound of its own and mixed into a loop. The parsers check ranges
 * before anything is rendered, and the renderer relies on those limits. A fault is first written
 * with its place inside the document, then the caller's name is put in front.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/json/JsonFile.h"

namespace holdout {

namespace {

constexpr float kMaxSeconds = 30;
constexpr float kMaxFrequency = 20000;

// Loudness at `t` seconds after the voice's delay. Each finished phase is subtracted, so `t` is
// counted from the start of the next one. With attack 0.1, sustain 0.2 and decay 0.4, t = 0.5 is
// 0.2 into the decay and gives 1 - 0.2 / 0.4 = 0.5. A decay of 0 is not divided by, because `t` is
// at least 0 there and the test fails.
float envelope(const SynthVoice& v, float t) {
    if (t < v.attack) return v.attack > 0 ? t / v.attack : 1;
    t -= v.attack;
    if (t < v.sustain) return 1;
    t -= v.sustain;
    if (t < v.decay) return 1 - t / v.decay;
    return 0;
}

// One voice added into `out` (already sized for the longest voice).
void renderVoice(const SynthVoice& v, std::uint32_t noiseSeed, float gain, std::vector<float>& out) {
    const float dt = 1.0f / kSampleRate;
    const size_t start = size_t(std::lround(v.delay * kSampleRate));
    const size_t length = size_t(std::lround((v.attack + v.sustain + v.decay) * kSampleRate));
    // The filter coefficients near 1 as the cut-off rises. When a filter is off its value makes it
    // pass the signal through: lowA = 1 makes `low` equal to the input, and highA = 0 keeps
    // highBase at 0, so nothing is subtracted.
    const float lowA = v.lowPass > 0 ? 1 - std::exp(-2 * std::numbers::pi_v<float> * v.lowPass * dt) : 1;
    const float highA = v.highPass > 0 ? 1 - std::exp(-2 * std::numbers::pi_v<float> * v.highPass * dt) : 0;
    std::uint32_t noise = noiseSeed;
    float held = 0, low = 0, highBase = 0, phase = 0;
    // Start and length are rounded separately and may together run a sample past the buffer, whose
    // size was rounded from the sum; the second test stops that write.
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        float t = float(i) * dt;
        // Only the slide starts again at each repeat; envelope, vibrato and phase run on. With
        // frequency 440, slide 4 and repeat 0.5, t = 0.75 gives slideT = 0.25, one octave up, so
        // 880 Hz.
        float slideT = v.repeat > 0 ? std::fmod(t, v.repeat) : t;
        // clamp needs its lower bound not to exceed the upper one, which parseVoice ensures for
        // minFrequency. Vibrato is applied afterwards and can carry the pitch past either limit.
        float f = std::clamp(v.frequency * std::exp2(v.slide * slideT), v.minFrequency, kMaxFrequency);
        if (v.vibratoDepth > 0)
            f *= 1 + v.vibratoDepth * std::sin(2 * std::numbers::pi_v<float> * v.vibratoRate * t);
        float before = phase;
        // The phase is summed sample by sample instead of computed from `t`, so a changing
        // frequency bends the wave without a jump. It is kept as a fraction of one period, from 0
        // to 1.
        phase += f * dt;
        phase -= std::floor(phase);
        float x = 0;
        switch (v.wave) {
            case Wave::Square:
                x = phase < v.duty ? 1.0f : -1.0f;
                break;
            case Wave::Saw:
                x = 2 * phase - 1;
                break;
            case Wave::Sine:
                x = std::sin(2 * std::numbers::pi_v<float> * phase);
                break;
            case Wave::Noise:
                // A new value each half period: the frequency colours the noise.
                if (i == 0 || (phase < before) || (before < 0.5f && phase >= 0.5f)) {
                    // An xorshift step. A state of 0 would stay 0 for ever, so the seed must not
                    // be 0.
                    noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                    // Maps the 32-bit range onto -1..1; the value is then held until the next half
                    // period.
                    held = float(noise) / 2147483648.0f - 1;
                }
                x = held;
                break;
        }
        low += lowA * (x - low);
        // highBase follows the slow part of the low-passed signal, and subtracting it leaves what
        // lies above the high-pass cut-off.
        highBase += highA * (low - highBase);
        float y = low - highBase;
        out[start + i] += y * envelope(v, t) * v.gain * gain;
    }
}

// Reads the numbers and words of one JSON object by field name, keeping the first fault.
class Fields {
public:
    Fields(const nlohmann::json& obj, std::string path, std::string* error)
        : obj_(obj), path_(std::move(path)), error_(error) {}

    bool ok() const { return ok_; }

    // An absent key leaves `out` at its default. After the first fault the later calls do nothing,
    // so a parser can read all its fields in a row and test ok() once at the end.
    void number(const char* key, float& out, float lo, float hi) {
        auto it = obj_.find(key);
        if (!ok_ || it == obj_.end()) return;
        if (!it->is_number()) return fail(key, "expected a number, got " + shortened(it->dump()));
        double d = it->get<double>();
        if (d < lo || d > hi)
            return fail(key, "expected a number from " + trim(lo) + " to " + trim(hi) + ", got " +
                                 shortened(it->dump()));
        out = float(d);
    }

    void wave(const char* key, Wave& out) {
        auto it = obj_.find(key);
        if (!ok_ || it == obj_.end()) return;
        static const std::pair<const char*, Wave> names[] = {
            {"square", Wave::Square}, {"saw", Wave::Saw}, {"sine", Wave::Sine}, {"noise", Wave::Noise}};
        if (it->is_string())
            for (auto& [name, w] : names)
                if (*it == name) {
                    out = w;
                    return;
                }
        fail(key, "expected one of square, saw, sine, noise, got " + shortened(it->dump()));
    }

    // Every key is one that `known` names.
    void onlyKnown(std::initializer_list<const char*> known) {
        if (!ok_) return;
        // Without this a misspelt key would go unnoticed and its field would keep the default.
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
            const std::string& key = it.key();
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
                return fail(key.c_str(), "unknown field");
        }
    }

    // Keeps the first fault only. The path "voices[0]" and the key "gain" give "voices[0].gain:
    // ..."; with an empty path the key stands alone.
    void fail(const char* key, const std::string& what) {
        if (!ok_) return;
        ok_ = false;
        if (error_) *error_ = path_ + (path_.empty() ? "" : ".") + key + ": " + what;
    }

private:
    // to_string writes six decimals, so 0.5 comes as "0.500000" and is cut to "0.5". For 20000 the
    // zeros are cut back to the point, which protects the whole part, and then the point goes too.
    static std::string trim(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }

    const nlohmann::json& obj_;
    std::string path_;
    std::string* error_;
    bool ok_ = true;
};

bool parseVoice(const nlohmann::json& j, const std::string& path, SynthVoice& v, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = path + ": expected an object, got " + shortened(j.dump());
        return false;
    }
    Fields f(j, path, error);
    f.onlyKnown({"wave", "gain", "delay", "attack", "sustain", "decay", "frequency", "slide", "minFrequency",
                 "vibratoDepth", "vibratoRate", "duty", "lowPass", "highPass", "repeat"});
    f.wave("wave", v.wave);
    f.number("gain", v.gain, 0, 4);
    f.number("delay", v.delay, 0, kMaxSeconds);
    f.number("attack", v.attack, 0, kMaxSeconds);
    f.number("sustain", v.sustain, 0, kMaxSeconds);
    f.number("decay", v.decay, 0, kMaxSeconds);
    f.number("frequency", v.frequency, 1, kMaxFrequency);
    f.number("slide", v.slide, -64, 64);
    f.number("minFrequency", v.minFrequency, 1, kMaxFrequency);
    f.number("vibratoDepth", v.vibratoDepth, 0, 1);
    f.number("vibratoRate", v.vibratoRate, 0, 100);
    f.number("duty", v.duty, 0, 1);
    f.number("lowPass", v.lowPass, 0, kMaxFrequency);
    f.number("highPass", v.highPass, 0, kMaxFrequency);
    f.number("repeat", v.repeat, 0, kMaxSeconds);
    // Each part may be 30 seconds long by itself, so the sum needs its own limit: delay 20 and
    // decay 15 both pass above, yet last 35.1 seconds with the default sustain.
    if (f.ok() && v.seconds() > kMaxSeconds) f.fail("decay", "the voice lasts more than 30 seconds");
    // The delay is left out of this sum, since a voice with nothing but a delay would be pure
    // silence.
    if (f.ok() && v.attack + v.sustain + v.decay <= 0) f.fail("decay", "the voice lasts no time at all");
    return f.ok();
}

}  // namespace

// The buffer is sized for the longest voice, delay included, before any voice is added. No voices
// give an empty clip.
Clip renderSound(const SynthSound& sound) {
    float seconds = 0;
    for (const SynthVoice& v : sound.voices) seconds = std::max(seconds, v.seconds());
    Clip clip;
    clip.samples.assign(size_t(std::lround(seconds * kSampleRate)), 0.0f);
    // The seed depends on the voice's index, so two noise voices in one sound do not run in step.
    for (size_t i = 0; i < sound.voices.size(); ++i)
        renderVoice(sound.voices[i], 0x9e3779b9u + std::uint32_t(i) * 0x85ebca6bu, sound.gain, clip.samples);
    // Limited only after all voices are summed: 0.8 and 0.5 at the same sample make 1.3 and are
    // cut to 1.
    for (float& s : clip.samples) s = std::clamp(s, -1.0f, 1.0f);
    return clip;
}

bool parseSound(const nlohmann::json& doc, const std::string& name, SynthSound& out, std::string* error) {
    // Collects the fault without the document's name; failed() adds the name and copes with a null
    // `error`.
    std::string inner;
    auto failed = [&](const std::string& what) {
        if (error) *error = name + ": " + what;
        return false;
    };
    if (!doc.is_object()) return failed("expected an object with \"voices\"");
    Fields f(doc, "", &inner);
    f.onlyKnown({"gain", "voices"});
    f.number("gain", out.gain, 0, 4);
    if (!f.ok()) return failed(inner);
    auto voices = doc.find("voices");
    if (voices == doc.end()) return failed("voices: missing (one or two voices)");
    if (!voices->is_array() || voices->empty() || voices->size() > 2)
        return failed("voices: expected a list of one or two voices, got " + shortened(voices->dump()));
    // Every voice starts from the defaults, so a reused `out` carries nothing over from an earlier
    // sound.
    out.voices.assign(voices->size(), SynthVoice{});
    for (size_t i = 0; i < voices->size(); ++i)
        if (!parseVoice((*voices)[i], "voices[" + std::to_string(i) + "]", out.voices[i], &inner))
            return failed(inner);
    return true;
}

namespace {

// "A4" is 440 Hz; sharps with '#', flats with 'b'; octaves 0 to 8. 0 when `note` is none.
float noteFrequency(const std::string& note) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return 0;
    // An accidental may carry the step out of 0..11, and the sum below then crosses the octave by
    // itself: "Cb4" is step -1 and gives 59, the same as "B3".
    int semitone = steps[note[0] - 'A'];
    size_t i = 1;
    if (note[i] == '#')
        semitone++, i++;
    else if (note[i] == 'b')
        semitone--, i++;
    // Exactly one character, the octave digit, must be left here. The length is tested first, so
    // "C#" is refused before note[i] is read.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return 0;
    // "A4" gives 12 × 5 + 9 = 69 and so 440 Hz; "C4" gives 60, nine semitones lower, about 261.6
    // Hz.
    int midi = 12 * (note[i] - '0' + 1) + semitone;
    return 440.0f * std::exp2(float(midi - 69) / 12);
}

}  // namespace

bool parseMusic(const nlohmann::json& doc, const std::string& name, Clip& out, std::string* error) {
    std::string inner;
    auto failed = [&](const std::string& what) {
        if (error) *error = name + ": " + what;
        return false;
    };
    if (!doc.is_object()) return failed("expected an object with \"tracks\"");
    float bpm = 100, gain = 1;
    Fields f(doc, "", &inner);
    f.onlyKnown({"bpm", "gain", "tracks"});
    f.number("bpm", bpm, 20, 400);
    f.number("gain", gain, 0, 4);
    if (!f.ok()) return failed(inner);
    auto tracks = doc.find("tracks");
    if (tracks == doc.end() || !tracks->is_array() || tracks->empty())
        return failed("tracks: expected a list of tracks");
    // At 120 beats a minute a step lasts 60 / 120 / 2 = 0.25 seconds.
    const float step = 60 / bpm / 2;  // the notes are eighths
    struct Note {
        SynthVoice voice;
        size_t at;
    };
    // Notes are gathered before any is rendered, because the loop's length, needed for wrapping,
    // is known only after the longest track is read.
    std::vector<Note> notes;
    size_t steps = 0;
    for (size_t t = 0; t < tracks->size(); ++t) {
        const nlohmann::json& track = (*tracks)[t];
        const std::string path = "tracks[" + std::to_string(t) + "]";
        if (!track.is_object() || !track.contains("voice") || !track.contains("notes") ||
            !track["notes"].is_string())
            return failed(path + ": expected {\"voice\": {...}, \"notes\": \"C4 . E4 ...\"}");
        for (auto& [key, value] : track.items()) {
            (void)value;
            if (key != "voice" && key != "notes") return failed(path + "." + key + ": unknown field");
        }
        SynthVoice voice;
        if (!parseVoice(track["voice"], path + ".voice", voice, &inner)) return failed(inner);
        std::string list = track["notes"].get<std::string>();
        size_t index = 0, pos = 0;
        while (pos < list.size()) {
            size_t end = list.find(' ', pos);
            if (end == std::string::npos) end = list.size();
            std::string token = list.substr(pos, end - pos);
            pos = end + 1;
            // Extra spaces make empty tokens, which do not count as steps.
            if (token.empty()) continue;
            if (token != "." && token != "-") {
                float hz = noteFrequency(token);
                if (hz <= 0)
                    return failed(path + ".notes: step " + std::to_string(index + 1) + ": \"" +
                                  shortened(token) + "\" is no note (C4, F#3, Bb5, . or -)");
                SynthVoice v = voice;
                v.frequency = hz;
                // The position is worked out from the step's index, not by adding up rounded
                // steps, so rounding does not build up along the track.
                notes.push_back({v, size_t(std::lround(float(index) * step * kSampleRate))});
            }
            ++index;
        }
        // The longest track sets the loop's length; a shorter one is silent after its last note
        // fades and is not repeated.
        steps = std::max(steps, index);
    }
    // Also keeps `length` above 0 for the modulo below, as a step lasts at least 60 / 400 / 2 =
    // 0.075 seconds.
    if (steps == 0) return failed("tracks: no steps at all");
    const size_t length = size_t(std::lround(float(steps) * step * kSampleRate));
    out.samples.assign(length, 0.0f);
    for (size_t n = 0; n < notes.size(); ++n) {
        Clip c = renderSound(SynthSound{gain, {notes[n].voice}});
        // In a loop of 1000 samples, sample 150 of a note at 900 lands at 1050 % 1000 = 50. A tail
        // longer than the loop goes round more than once.
        for (size_t i = 0; i < c.samples.size(); ++i) out.samples[(notes[n].at + i) % length] += c.samples[i];
    }
    for (float& x : out.samples) x = std::clamp(x, -1.0f, 1.0f);
    return true;
}

bool loadMusicFile(const std::filesystem::path& file, Clip& out, std::string* error) {
    nlohmann::json doc;
    if (!readJsonFile(file, doc, error)) return false;
    return parseMusic(doc, file.string(), out, error);
}

// `out` is assigned only once the file has been read and parsed, so a failure leaves the caller's
// clip as it was.
bool loadSoundFile(const std::filesystem::path& file, Clip& out, std::string* error) {
    nlohmann::json doc;
    if (!readJsonFile(file, doc, error)) return false;
    SynthSound sound;
    if (!parseSound(doc, file.string(), sound, error)) return false;
    out = renderSound(sound);
    return true;
}

}  // namespace holdout
