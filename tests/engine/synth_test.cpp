// The synthesizer: the same parameters give the same samples, the envelope sets the length and the
// silences, the frequency sets the pitch, and a bad file is refused with its place.

#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace holdout {
namespace {

SynthSound oneVoice(SynthVoice v) { return SynthSound{1, {v}}; }

// Counts steps from a negative sample to one at or above zero, so a full cycle counts once. The
// loop starts at from + 1 because it reads s[i - 1]. The end is exclusive and must not pass
// s.size(). A wave that begins at zero does not count its own start, hence the tolerance of 1 in
// the pitch checks.
int upwardZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST(Synth, SameParameters_SameSamples_ForEveryWave) {
    // Noise is in the list too, so a generator that carried its state from one render into the
    // next would fail here.
    for (Wave w : {Wave::Square, Wave::Saw, Wave::Sine, Wave::Noise}) {
        SynthVoice v{.wave = w,
                     .sustain = 0.05f,
                     .decay = 0.05f,
                     .frequency = 300,
                     .slide = -2,
                     .vibratoDepth = 0.1f,
                     .vibratoRate = 8,
                     .lowPass = 3000,
                     .highPass = 80,
                     .repeat = 0.03f};
        SynthSound s{0.8f, {v, v}};
        // The two voices differ in pitch, so the comparison covers a real mix and not one voice
        // doubled.
        s.voices[1].frequency = 450;
        Clip a = renderSound(s), b = renderSound(s);
        ASSERT_EQ(a.samples, b.samples) << int(w);
        // Equality alone would also hold for two silent clips, so the peak must rise above 0.05.
        EXPECT_GT(*std::max_element(a.samples.begin(), a.samples.end()), 0.05f) << int(w);
    }
}

TEST(Synth, EnvelopeSetsLength_AndSilenceWhereItIsZero) {
    struct Case {
        SynthSound sound;
        size_t samples;
    };
    // The stages add up: 0.1 + 0.01 + 0.05 + 0.04 = 0.2 s, which is 8820 samples at 44100 per
    // second.
    SynthVoice late{.wave = Wave::Square, .delay = 0.1f, .attack = 0.01f, .sustain = 0.05f, .decay = 0.04f};
    SynthVoice early{.wave = Wave::Sine, .sustain = 0.02f, .decay = 0};
    Case cases[] = {
        {oneVoice(late), 8820},                // 0.2 s
        {oneVoice(early), 882},                // 0.02 s
        {SynthSound{1, {early, late}}, 8820},  // the longer voice
    };
    for (const Case& c : cases) {
        Clip clip = renderSound(c.sound);
        EXPECT_EQ(clip.samples.size(), c.samples);
    }
    // The delayed voice is silent before its delay, the short one silent after its end.
    Clip both = renderSound(cases[2].sound);
    // The early voice ends at sample 882 and the late one starts at 0.1 s, sample 4410. The check
    // begins at 900, a few samples after the end. ASSERT stops at the first bad sample instead of
    // reporting thousands.
    for (size_t i = 900; i < 4410; ++i) ASSERT_EQ(both.samples[i], 0.0f) << i;
    Clip lateOnly = renderSound(cases[0].sound);
    for (size_t i = 0; i < 4410; ++i) ASSERT_EQ(lateOnly.samples[i], 0.0f) << i;
    // 800 samples after the delay is past the attack (441 samples) and inside the sustain, where a
    // square wave is not zero.
    EXPECT_NE(lateOnly.samples[4410 + 800], 0.0f);
}

TEST(Synth, FrequencySetsPitch_AndSlideMovesIt) {
    // At 441 Hz a cycle takes exactly 100 samples, so one second holds 441 cycles.
    SynthVoice a{.wave = Wave::Sine, .sustain = 1, .decay = 0, .frequency = 441};
    Clip steady = renderSound(oneVoice(a));
    EXPECT_NEAR(upwardZeroCrossings(steady.samples, 0, kSampleRate), 441, 1);
    a.slide = 1;  // an octave per second: twice the frequency after one second
    // The sound must outlast the second window, which runs from 1.0 to 1.1 s.
    a.sustain = 1.2f;
    Clip rising = renderSound(oneVoice(a));
    // The pitch climbs within the window too: about 45.7 cycles here and twice that, 91.3, one
    // second later. Both counts are whole numbers and doubling early doubles its rounding, so the
    // comparison allows 3.
    int early = upwardZeroCrossings(rising.samples, 0, kSampleRate / 10);
    int late = upwardZeroCrossings(rising.samples, kSampleRate, kSampleRate + kSampleRate / 10);
    EXPECT_NEAR(late, 2 * early, 3);
}

TEST(Synth, BadFile_RefusedWithItsPlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The messages are compared whole, so rewording one in the parser means changing it here.
    // Voices are numbered from 0: the empty first voice in the "high" case is accepted and the
    // fault is reported at voices[1].
    Case cases[] = {
        {R"([1])", "s.json: expected an object with \"voices\""},
        {R"({"gain": 1})", "s.json: voices: missing (one or two voices)"},
        {R"({"voices": []})", "s.json: voices: expected a list of one or two voices, got []"},
        {R"({"voices": [{"wave": "triangle"}]})",
         "s.json: voices[0].wave: expected one of square, saw, sine, noise, got \"triangle\""},
        {R"({"voices": [{}, {"frequency": "high"}]})",
         "s.json: voices[1].frequency: expected a number, got \"high\""},
        {R"({"voices": [{"duty": 2}]})", "s.json: voices[0].duty: expected a number from 0 to 1, got 2"},
        {R"({"voices": [{"pitch": 2}]})", "s.json: voices[0].pitch: unknown field"},
        {R"({"volume": 2, "voices": [{}]})", "s.json: volume: unknown field"},
        {R"({"voices": [{"sustain": 0, "decay": 0}]})",
         "s.json: voices[0].decay: the voice lasts no time at all"},
    };
    for (const Case& c : cases) {
        SynthSound s;
        std::string error;
        // The texts are all valid JSON, so a refusal comes from parseSound and not from the JSON
        // parser.
        EXPECT_FALSE(parseSound(nlohmann::json::parse(c.text), "s.json", s, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(Synth, LoadSoundFile_NamesTheFileOfAParseFault) {
    Clip clip;
    std::string error;
    EXPECT_FALSE(loadSoundFile(HOLDOUT_FIXTURES_DIR "/sounds/missing.json", clip, &error));
    // Looks just for the file name, which leaves the rest of the message free to change.
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

TEST(Music, StepsSetTheLoop_NotesThePitch_AndTailsWrap) {
    // 120 bpm: eighths of 0.25 s; four steps make one second. Each note lasts 0.4 s, so the last one
    // (from 0.75 s) wraps 0.15 s into the start.
    auto doc = nlohmann::json::parse(R"({"bpm": 120, "tracks": [
        {"voice": {"wave": "sine", "sustain": 0.4, "decay": 0}, "notes": "A4 . . A4"}]})");
    Clip a, b;
    std::string error;
    ASSERT_TRUE(parseMusic(doc, "m.json", a, &error)) << error;
    ASSERT_TRUE(parseMusic(doc, "m.json", b, &error));
    EXPECT_EQ(a.samples, b.samples);
    ASSERT_EQ(a.samples.size(), size_t(kSampleRate));
    EXPECT_NEAR(upwardZeroCrossings(a.samples, 6615, 17640), 110, 1);  // 440 Hz from 0.15 to 0.4 s
    // The first note ends at sample 17640 (0.4 s) and the second starts at 33075 (0.75 s), so the
    // rests between them must be silent.
    for (size_t i = 17641; i < 33075; ++i) ASSERT_EQ(a.samples[i], 0.0f) << i;
    Clip first;
    // The same loop without its last note, so nothing wraps and the start holds the first note
    // alone.
    auto one = nlohmann::json::parse(R"({"bpm": 120, "tracks": [
        {"voice": {"wave": "sine", "sustain": 0.4, "decay": 0}, "notes": "A4 . . ."}]})");
    ASSERT_TRUE(parseMusic(one, "m.json", first, &error));
    // Sample 100 lies inside the wrapped 0.15 s. The tail is then 0.25 s into its note, 110 whole
    // cycles, so it is in phase with the first note and adds to it.
    EXPECT_NE(a.samples[100], first.samples[100]);  // the wrapped tail adds in
}

TEST(Music, BadFile_RefusedWithItsPlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Two ways of counting meet here: tracks are numbered from 0, but steps in the notes from 1,
    // so "H2" in "C4 H2" is step 2. A fault inside a voice carries the track's path in front of
    // the voice field.
    Case cases[] = {
        {R"({"bpm": 1, "tracks": []})", "m.json: bpm: expected a number from 20 to 400, got 1"},
        {R"({"tracks": []})", "m.json: tracks: expected a list of tracks"},
        {R"({"tracks": [{"voice": {}, "notes": "C4 H2"}]})",
         "m.json: tracks[0].notes: step 2: \"H2\" is no note (C4, F#3, Bb5, . or -)"},
        {R"({"tracks": [{"voice": {"wave": "hum"}, "notes": "C4"}]})",
         "m.json: tracks[0].voice.wave: expected one of square, saw, sine, noise, got \"hum\""},
        {R"({"tracks": [{"voice": {}, "notes": "C4", "speed": 2}]})",
         "m.json: tracks[0].speed: unknown field"},
    };
    for (const Case& c : cases) {
        Clip clip;
        std::string error;
        EXPECT_FALSE(parseMusic(nlohmann::json::parse(c.text), "m.json", clip, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace holdout
