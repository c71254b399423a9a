// The melee stance: taking it with a live zombie in reach, the swing's blows through the gun
// holder, the put-away after the zombie's death, and dropping it when zombies leave.

#include <gtest/gtest.h>

#include "game/enemies/KillSequence.h"
#include "game/weapons/WeaponScene.h"

namespace holdout {
namespace {

using test::WeaponScene;

const Vec3 kFar{100, 0, 100};
const Vec3 kClose{0, 0, 1.5f};
// Within the gun's reach, beyond the melee weapon's.
const Vec3 kOutOfSwing{5, 0, 0};

// No ammunition at all: every zombie in the gun's reach brings out the melee weapon.
struct MeleeScene : WeaponScene {
    MeleeScene() { load(0, 0, 0, 0); }
    bool inStance() const { return animator.layerWeight(1) == 1 && animator.getBool("hit"); }
};

TEST(CloseCombat, ALiveZombieInReachStartsTheSwing_WhoseHitsLandThroughTheGunHolder) {
    MeleeScene s;
    Zombie& z = s.addZombie(kClose, 3);
    s.begin();
    s.f.step(3);
    ASSERT_TRUE(s.shown(0));
    EXPECT_EQ(s.stance->zombie, &z);
    EXPECT_TRUE(s.inStance());

    // Each pass of the swing (0.4 s) lands one blow.
    s.f.simulate(0.5);
    EXPECT_EQ(z.HP, 2);
    EXPECT_TRUE(s.rig->hit);
    s.f.simulate(0.8);
    EXPECT_TRUE(z.dead);
    EXPECT_EQ(s.stored("kill"), 1);
    EXPECT_EQ(s.killLabel->text, "1");
}

TEST(CloseCombat, WithNobodyInReachABlowDoesNothing) {
    MeleeScene s;
    Zombie& z = s.addZombie(kOutOfSwing, 3);
    s.begin();
    s.f.step(3);
    ASSERT_TRUE(s.shown(0));
    EXPECT_EQ(s.stance->zombie, nullptr);
    s.gun.bathit();
    EXPECT_EQ(z.HP, 3);
    EXPECT_FALSE(s.rig->hit);
}

TEST(CloseCombat, AfterTheZombiesDeathTheWeaponGoesAwayUnlessAnotherComesWithinReach) {
    for (bool another : {false, true}) {
        SCOPED_TRACE(another ? "another zombie comes" : "nobody comes");
        MeleeScene s;
        Zombie& z = s.addZombie(kClose);
        Zombie& next = s.addZombie(kFar);
        s.begin();
        s.f.step(3);
        ASSERT_TRUE(s.inStance());
        killZombie(z, Kill::Shot);
        s.f.step();
        EXPECT_EQ(s.stance->zombie, nullptr);
        EXPECT_TRUE(s.inStance());  // the swing goes on meanwhile
        if (another) next.gameObject().setPosition({-1.5f, 0, 0});
        s.f.simulate(0.15);
        EXPECT_TRUE(s.shown(0));
        s.f.simulate(0.1);
        EXPECT_EQ(s.shown(0), another);
        EXPECT_EQ(s.inStance(), another);
    }
}

TEST(CloseCombat, AZombieLeavingDropsTheStance_DeadOrAlive) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead (a vehicle's kill keeps its collider)" : "alive");
        MeleeScene s;
        Zombie& z = s.addZombie(kClose);
        s.addZombie(kOutOfSwing);  // keeps the melee weapon out
        s.begin();
        s.f.step(3);
        ASSERT_TRUE(s.inStance());
        z.dead = dead;
        z.gameObject().setPosition({0, 0, 4});
        s.f.step(2);
        EXPECT_EQ(s.stance->zombie, nullptr);
        EXPECT_EQ(s.animator.layerWeight(1), 0);
        EXPECT_FALSE(s.animator.getBool("hit"));
        EXPECT_EQ(s.stance->weight, 1);
    }
}

// A zombie gone from both reaches in one step (thrown off, or reset): the gun holder's exit comes
// first and hides the melee weapon, so the stance's own exit never arrives; the holder drops the
// stance on the weapon it hides.
TEST(CloseCombat, TheGunHolderHidingTheMeleeWeaponDropsTheStanceOnIt) {
    MeleeScene s;
    Zombie& z = s.addZombie(kClose);
    s.begin();
    s.f.step(3);
    ASSERT_TRUE(s.inStance());
    z.gameObject().setPosition(kFar);
    s.f.step(2);
    EXPECT_FALSE(s.shown(0));
    EXPECT_EQ(s.animator.layerWeight(1), 0);
    EXPECT_EQ(s.stance->weight, 1);
    EXPECT_EQ(s.gun.zombie, nullptr);
}

// Nothing in the game starts them; content may, to blend the strike layer in or out.
TEST(CloseCombat, TheBlendingRoutinesMoveTheStrikeLayerStepByStepPerFrame) {
    MeleeScene s;
    s.begin();
    s.gun.guns[0]->setActive(true);
    s.f.step();
    Scheduler& routines = s.f.scene().scheduler();

    s.stance->startRoutine("DoCheck");
    s.f.step(10);
    EXPECT_NEAR(s.stance->weight, 0.55f, 1e-4f);  // 0.05 at the start, then one step a frame
    EXPECT_NEAR(s.animator.layerWeight(1), s.stance->weight, 1e-6f);
    s.f.step(12);
    EXPECT_GE(s.stance->weight, 1.0f);
    EXPECT_FALSE(routines.isRunning(s.stance, "DoCheck"));

    s.stance->startRoutine("DoCheck1");
    s.f.step(49);
    EXPECT_NEAR(s.stance->weight, 0.5f, 0.011f);
    s.f.step(60);
    EXPECT_LE(s.stance->weight, 0.0f);
    EXPECT_NEAR(s.animator.layerWeight(1), 0, 1e-6f);
    EXPECT_FALSE(routines.isRunning(s.stance, "DoCheck1"));
}

}  // namespace
}  // namespace holdout
