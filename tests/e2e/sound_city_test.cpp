// The city's sound over its first night: the horn starts in the frame the wave begins, the music
// crossfades to the night loop, the bat's hits and the deaths sound, and the run is the same run with its
// sound mixed or not.

#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "engine/audio/Sound.h"
#include "engine/content/Dump.h"
#include "game/player/Player.h"

namespace holdout {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 70 * 60;

std::unique_ptr<Session> city() {
    SessionOptions o;
    o.sets = {{"tut", 6}};
    std::string error;
    auto session = openSession(o, &error);
    EXPECT_TRUE(session) << error;
    return session;
}

// The gain of the playing voice of `clip` (-1: none).
float gainOf(Mixer& m, const std::string& clip) {
    for (const Voice& v : m.voices())
        if (v.playing() && m.clipName(v.clip) == clip) return v.params.gain;
    return -1;
}

bool startedThisFrame(Mixer& m, const std::string& clip) {
    for (const Voice& v : m.voices())
        if (v.playing() && m.clipName(v.clip) == clip && v.place <= kSampleRate * kDt + 1) return true;
    return false;
}

TEST(SoundCity, TheFirstNightSoundsAtItsFrames_AndChangesNothingOfTheRun) {
    auto heard = city(), silent = city();
    ASSERT_TRUE(heard && silent);
    heard->sound().startCapture();
    Mixer& m = heard->sound().mixer();
    const Player* player = heard->scene().find("Player")->getComponent<Player>();
    int waveFrame = -1, hornFrame = -1, nightFrame = -1, hits = 0, deaths = 0;
    bool wave = false;
    for (int f = 0; f < kFrames; ++f) {
        heard->runtime().frame(kDt);
        silent->runtime().frame(kDt);
        if (player->checkwave && !wave) waveFrame = f;
        wave = player->checkwave;
        if (hornFrame < 0 && startedThisFrame(m, "wave_horn")) hornFrame = f;
        if (nightFrame < 0 && gainOf(m, "music/night") > gainOf(m, "music/day")) nightFrame = f;
        hits += startedThisFrame(m, "hit") ? 1 : 0;
        deaths += startedThisFrame(m, "zombie_death") ? 1 : 0;
    }
    ASSERT_GE(waveFrame, 0) << "no wave in the run";
    EXPECT_EQ(hornFrame, waveFrame);
    // Half of the 2.5 s crossfade after the day's end (which is the wave's start).
    EXPECT_NEAR(nightFrame, waveFrame + 75, 2);
    // The bat's blows on the wave's zombies, and their deaths.
    EXPECT_GT(hits, 0);
    EXPECT_GT(deaths, 0);
    // Each frame's samples, and sound where the horn is.
    const std::vector<float>& mix = heard->sound().capturedSamples();
    ASSERT_EQ(mix.size(), size_t(2 * kFrames * kSampleRate / 60));
    float loudest = 0;
    for (size_t i = size_t(2 * hornFrame * 735); i < size_t(2 * (hornFrame + 30) * 735); ++i)
        loudest = std::max(loudest, std::abs(mix[i]));
    EXPECT_GT(loudest, 0.05f);
    EXPECT_EQ(dumpState(heard->scene(), heard->store(), kFrames * kDt, kFrames),
              dumpState(silent->scene(), silent->store(), kFrames * kDt, kFrames));
}

}  // namespace
}  // namespace holdout
