// Particle effects: is-playing from play until stop or the end of a non-looping effect, play restarts,
// play-on-awake at each activation, and deactivation stops.

#include <gtest/gtest.h>

#include "engine/fx/ParticleEffect.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

struct ParticleEffectTest : ::testing::Test {
    SimFixture f{1, 0.1f};
    GameObject& object = f.object("Smoke");
    ParticleEffect& fx = object.addComponent<ParticleEffect>();
};

TEST_F(ParticleEffectTest, NonLooping_PlaysForItsDuration_AndPlayRestarts) {
    fx.duration = 0.5f;
    f.begin();
    EXPECT_FALSE(fx.isPlaying());
    fx.play();
    EXPECT_TRUE(fx.isPlaying());
    f.step(4);  // 0.4 s
    EXPECT_TRUE(fx.isPlaying());
    fx.play();  // restarts: another full duration from now
    EXPECT_DOUBLE_EQ(fx.startTime(), f.scene().clock().time);
    f.step(4);
    EXPECT_TRUE(fx.isPlaying());
    f.step(2);
    EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticleEffectTest, Looping_PlaysUntilStopped) {
    fx.loop = true;
    fx.duration = 0.2f;
    f.begin();
    fx.play();
    f.step(20);
    EXPECT_TRUE(fx.isPlaying());
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticleEffectTest, PlayOnAwake_PlaysAtEachActivation_AndDeactivationStops) {
    fx.playOnAwake = true;
    fx.loop = true;
    f.begin();
    EXPECT_TRUE(fx.isPlaying());
    object.setActive(false);
    EXPECT_FALSE(fx.isPlaying());
    f.step(3);
    object.setActive(true);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_DOUBLE_EQ(fx.startTime(), f.scene().clock().time);
}

}  // namespace
}  // namespace holdout
