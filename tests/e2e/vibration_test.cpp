// The phone's pulses, read off the built-in city as it plays: one as the first wave begins, one for
// each blow to the player, none for the hit points filled again after a death.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "app/Game.h"
#include "app/VibrationCues.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "frontend/Page.h"
#include "game/enemies/health.h"

namespace holdout {
namespace {

struct CityWatch {
    std::unique_ptr<Session> session;
    VibrationCues cues;
    std::vector<int> pulses;  // every pulse asked for, in order

    CityWatch() {
        SessionOptions so;
        so.sets = {{"tut", 6}};
        std::string error;
        session = openSession(so, &error);
        EXPECT_TRUE(session) << error;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            session->runtime().frame(1.0f / 60);
            if (int ms = cues.afterFrame(session->scene())) pulses.push_back(ms);
        }
    }
    health& hp() { return *session->scene().findWithTag("Player")->getComponent<health>(); }
};

TEST(VibrationCues, AWaveBeginningAndEachBlowPulseOnce) {
    CityWatch w;
    ASSERT_TRUE(w.session);
    // The day gauge fills in about 33 s after the tutorial; the banner comes on with the wave.
    w.frames(60 * 40);
    EXPECT_EQ(w.pulses, std::vector<int>{VibrationCues::kWaveMs});

    w.pulses.clear();
    w.hp().hphit();
    w.frames(2);
    w.hp().hphit();
    w.frames(2);
    EXPECT_EQ(w.pulses, (std::vector<int>{VibrationCues::kHitMs, VibrationCues::kHitMs}));
}

TEST(VibrationCues, TheSceneLoadedAgainAfterADeathIsNoHit) {
    CityWatch w;
    ASSERT_TRUE(w.session);
    w.frames(2);
    const int loads = w.session->runtime().scenesLoaded();
    while (w.hp().HP > 0) w.hp().hphit();
    w.frames(1);
    w.pulses.clear();
    w.frames(60 * 4);  // the city loads again three seconds after the death
    ASSERT_GT(w.session->runtime().scenesLoaded(), loads);
    EXPECT_GT(w.hp().HP, 0);
    EXPECT_TRUE(w.pulses.empty()) << w.pulses.size() << " pulses, the first " << w.pulses.front() << " ms";
}

TEST(PagePixelRatioCap, IsNeverBelowTwo) {
    const struct {
        float asked, kept;
    } cases[] = {
        {3, 3}, {2.5f, 2.5f}, {2, 2}, {1, 2}, {0, 2}, {-4, 2}, {std::numeric_limits<float>::quiet_NaN(), 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        frontend::setPixelRatioCap(c.asked);
        EXPECT_FLOAT_EQ(frontend::pixelRatioCap(), c.kept);
    }
    frontend::setPixelRatioCap(2);
}

}  // namespace
}  // namespace holdout
