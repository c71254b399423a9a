// The mixer: the voice limit keeps the highest priorities, distance and side set each ear's gain,
// a clip sounds from the sample it starts on and ends with its length, gains glide, an output
// follows it all, and the master bus's limiter keeps a crowd of voices below full scale.

#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Limiter.h"
#include "engine/audio/Sound.h"

namespace holdout {
namespace {

Clip constant(size_t samples, float value = 0.5f) { return Clip{std::vector<float>(samples, value)}; }

TEST(Mixer, VoiceLimit_KeepsTheHighestPriorities) {
    Mixer m(3);
    m.addClip("groan", constant(1000));
    VoiceId low1 = m.play("groan", {.priority = 1});
    VoiceId low2 = m.play("groan", {.priority = 1});
    VoiceId high = m.play("groan", {.priority = 5});
    VoiceId shot = m.play("groan", {.priority = 5});  // takes the oldest of the lowest
    EXPECT_FALSE(m.isPlaying(low1));
    EXPECT_TRUE(m.isPlaying(low2));
    EXPECT_TRUE(m.isPlaying(high));
    EXPECT_TRUE(m.isPlaying(shot));
    EXPECT_EQ(m.play("groan", {.priority = 1}), kNoVoice);  // nothing lower to take
    EXPECT_NE(m.play("groan", {.priority = 2}), kNoVoice);
    EXPECT_FALSE(m.isPlaying(low2));
    EXPECT_EQ(m.playingCount(), 3);
    EXPECT_EQ(m.play("nothing", {}), kNoVoice);
}

TEST(Mixer, DistanceFromTheReference_AndSideFromTheCamera) {
    struct Case {
        Vec3 at;
        float left, right;
    };
    // The camera above the player at the origin, its right along +x.
    Case cases[] = {
        {{0, 0, 0}, 1, 1},              // on the player
        {{0, 0, 2}, 1, 1},              // ahead, within full gain
        {{3, 0, 0}, 0.25f, 1},          // to the right: the left ear fades
        {{-3, 0, 0}, 1, 0.25f},         // to the left
        {{0, 0, 8}, 0.4512f, 0.4512f},  // 8 m: full/8 and the fade to silence
        {{0, 0, 50}, 0, 0},             // beyond hearing
    };
    for (const Case& c : cases) {
        Mixer m;
        m.addClip("c", constant(100));
        m.setListener({0, 10, 0}, {1, 0, 0}, {0, 0, 0});
        m.play("c", {.positional = true, .position = c.at});
        const Voice& v = m.voices()[0];
        EXPECT_NEAR(v.left, c.left, 2e-3f) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(v.right, c.right, 2e-3f) << c.at.x << "," << c.at.z;
    }
}

TEST(Mixer, BusVolumeAndMute_ScaleEveryVoiceOfTheBus) {
    Mixer m;
    m.addClip("c", constant(100));
    m.play("c", {.gain = 0.5f});
    m.play("c", {.bus = Bus::Music});
    m.setBusVolume(Bus::Music, 0.5f);
    EXPECT_FLOAT_EQ(m.voices()[0].left, 0.5f);
    EXPECT_FLOAT_EQ(m.voices()[1].left, 0.5f);
    m.setMuted(true);
    EXPECT_EQ(m.voices()[0].right, 0.0f);
    EXPECT_EQ(m.voices()[1].right, 0.0f);
}

TEST(Mixer, Mix_SoundsFromItsStart_AndEndsWithTheClip) {
    Mixer m;
    m.addClip("c", constant(100));
    std::vector<float> out(2 * 150, 0);
    m.mix(out.data(), 50);
    VoiceId v = m.play("c", {.gain = 0.5f});
    m.mix(out.data() + 100, 100);
    EXPECT_EQ(out[98], 0.0f);
    EXPECT_FLOAT_EQ(out[100], 0.25f);
    EXPECT_FLOAT_EQ(out[299], 0.25f);
    EXPECT_FALSE(m.isPlaying(v));
    // Twice the pitch: half as long. A loop never ends.
    m.play("c", {.pitch = 2});
    m.advance(60.0 / kSampleRate);
    EXPECT_EQ(m.playingCount(), 0);
    VoiceId loop = m.play("c", {.loop = true});
    m.advance(1);
    EXPECT_TRUE(m.isPlaying(loop));
}

TEST(Mixer, Variation_StaysWithinItsSpread) {
    Mixer m(1);
    m.addClip("c", constant(100));
    bool varied = false;
    for (int i = 0; i < 50; ++i) {
        m.play("c", {.pitchVariation = 0.1f, .priority = i});
        float p = m.voices()[0].params.pitch;
        EXPECT_GE(p, 0.9f);
        EXPECT_LE(p, 1.1f);
        varied |= p != 1;
    }
    EXPECT_TRUE(varied);
}

struct Recorder : AudioOutput {
    std::vector<std::string> calls;
    void start(int channel, const Clip&, float pitch, bool loop) override {
        calls.push_back("start " + std::to_string(channel) + (loop ? " loop" : "") +
                        (pitch != 1 ? " pitched" : ""));
    }
    void stop(int channel) override { calls.push_back("stop " + std::to_string(channel)); }
    std::vector<float> lefts;  // each setGains' left ear
    void setGains(int, float left, float) override { lefts.push_back(left); }
    void setPitch(int channel, float) override { calls.push_back("pitch " + std::to_string(channel)); }
};

TEST(Mixer, Output_FollowsTheVoices) {
    Recorder r;
    Mixer m(2);
    m.setOutput(&r);
    m.addClip("c", constant(100));
    VoiceId a = m.play("c", {.loop = true});
    m.play("c", {.pitch = 1.5f});
    m.setPitch(a, 2);
    m.advance(1);
    m.stop(a);
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{"start 0 loop", "start 1 pitched", "pitch 0", "stop 1", "stop 0"}));
    // A device that comes after the voices (the music the first scene starts before the window opens
    // its sound) plays those voices too.
    Recorder late;
    VoiceId music = m.play("c", {.loop = true});
    m.setOutput(&late);
    EXPECT_TRUE(m.isPlaying(music));
    EXPECT_EQ(late.calls, (std::vector<std::string>{"start 0 loop"}));
}

// A bus volume moved while a voice sounds: the voice's gains say the new volume at once, what is heard
// glides there by at most the full range in kGlideSeconds, mixed sample by sample or on a device
// frame by frame.
TEST(Mixer, GainsGlide_SoAMovedVolumeNeverClicks) {
    Mixer m;
    m.addClip("hum", constant(kSampleRate, 1));
    m.play("hum", {});
    std::vector<float> out(2 * 4000, 0);
    m.mix(out.data(), 1000);
    m.setBusVolume(Bus::Effects, 0);
    EXPECT_EQ(m.voices()[0].left, 0);
    m.mix(out.data() + 2000, 3000);
    const float most = 1 / (kGlideSeconds * kSampleRate);
    for (int i = 1; i < 4000; ++i) EXPECT_LE(std::fabs(out[2 * i] - out[2 * (i - 1)]), most + 1e-6f) << i;
    EXPECT_FLOAT_EQ(out[2 * 999], 1);
    const int glide = int(std::ceil(kGlideSeconds * kSampleRate));
    EXPECT_GT(out[2 * (1000 + glide / 2)], 0.4f);
    EXPECT_EQ(out[2 * (1000 + glide + 1)], 0);

    Recorder r;
    Mixer device;
    device.setOutput(&r);
    device.addClip("hum", constant(kSampleRate, 1));
    device.play("hum", {});
    device.setBusVolume(Bus::Effects, 0);
    for (int f = 0; f < 4; ++f) device.advance(1.0 / 60);
    ASSERT_GE(r.lefts.size(), 3u);
    EXPECT_EQ(r.lefts.front(), 1);  // as it started
    for (size_t i = 1; i < r.lefts.size(); ++i)
        EXPECT_LE(r.lefts[i - 1] - r.lefts[i], 1 / (60 * kGlideSeconds) + 1e-5f);
    EXPECT_EQ(r.lefts.back(), 0);
}

// Thirty-two loud voices together (the gun over a crowd of groans) leave the master bus below full
// scale and still loud; a mix that is already below the ceiling passes as it is.
TEST(Limiter, ManyLoudVoices_StayBelowFullScale_AQuietMixPassesAsItIs) {
    Clip loud;
    for (int i = 0; i < kSampleRate; ++i) loud.samples.push_back((i / 50) % 2 ? 0.9f : -0.9f);
    Sound crowd;
    crowd.mixer().addClip("groan", loud);
    for (int i = 0; i < kDefaultVoiceLimit; ++i) crowd.mixer().play("groan", {.gain = 1, .priority = i % 3});
    crowd.startCapture();
    for (int f = 0; f < 30; ++f) crowd.frame(1.0f / 60);
    float peak = 0;
    for (float x : crowd.capturedSamples()) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, Limiter::kCeiling + 1e-6f);
    EXPECT_GT(peak, 0.8f);

    Sound quiet;
    quiet.mixer().addClip("groan", loud);
    quiet.mixer().play("groan", {.gain = 0.5f});
    quiet.startCapture();
    quiet.frame(1.0f / 60);
    ASSERT_FALSE(quiet.capturedSamples().empty());
    for (size_t i = 0; i < quiet.capturedSamples().size(); ++i)
        ASSERT_FLOAT_EQ(quiet.capturedSamples()[i], 0.5f * loud.samples[i / 2]) << i;
}

}  // namespace
}  // namespace holdout
