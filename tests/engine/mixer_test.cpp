// The mixer: the voice limit keeps the highest priorities, distance and side set each ear's gain,
// a clip sounds from the sample it starts on and ends with its length, and an output follows it all.

#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <vector>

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
    void setGains(int, float, float) override {}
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
}

}  // namespace
}  // namespace holdout
