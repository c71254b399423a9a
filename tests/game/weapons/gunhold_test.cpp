// The gun holder: target choice by gun kind and ammunition, the draw delay, the camera lean, the
// ends of an engagement, the flame, and the write-back of rounds used.

#include <gtest/gtest.h>

#include "game/enemies/KillSequence.h"
#include "game/weapons/WeaponScene.h"

namespace holdout {
namespace {

using test::WeaponScene;

const Vec3 kFar{100, 0, 100};
const Vec3 kAhead{0, 0, 4};

constexpr int kMelee = 0, kPistol = 1, kAssault = 2, kFlame = 3, kShotgun = 4;

struct AcquisitionCase {
    const char* name;
    int32_t curGun, pistol, assault, shotgun;
    bool driving;
    bool engaged;
    int shownGun;  // -1: none
};

const AcquisitionCase kAcquisition[] = {
    {"pistol", kPistol, 5, 0, 0, false, true, kPistol},
    {"pistol without rounds", kPistol, 0, 5, 5, false, false, kMelee},
    {"assault rifle", kAssault, 0, 7, 0, false, true, kAssault},
    {"assault rifle without rounds", kAssault, 5, 0, 5, false, false, kMelee},
    {"flamethrower", kFlame, 0, 7, 0, false, true, kFlame},
    {"flamethrower without rounds", kFlame, 5, 0, 5, false, false, kMelee},
    {"shotgun", kShotgun, 0, 0, 4, false, true, kShotgun},
    {"shotgun without rounds", kShotgun, 5, 5, 0, false, false, kMelee},
    {"melee weapon selected", kMelee, 0, 0, 6, false, false, kMelee},
    {"no ammunition at all", kPistol, 0, 0, 0, false, false, kMelee},
    {"driving", kPistol, 5, 5, 5, true, false, -1},
};

TEST(GunHoldAcquisition, DependsOnTheSelectedGunsKindAndItsAmmunition) {
    for (const auto& c : kAcquisition) {
        SCOPED_TRACE(c.name);
        WeaponScene s;
        s.load(c.curGun, c.pistol, c.assault, c.shotgun);
        Zombie& z = s.addZombie(kAhead);
        s.player.cardrive = c.driving;
        s.begin();
        s.stepUntilTargeted();
        if (!c.driving) {
            EXPECT_EQ(s.gun.zombie, &z);
        }
        EXPECT_EQ(s.gun.shooting, c.engaged);
        EXPECT_EQ(s.gun.gonholding, c.engaged);
        const int32_t counts[] = {0, c.pistol, c.assault, c.assault, c.shotgun};
        if (c.engaged) {
            EXPECT_EQ(s.gun.Ammo, counts[c.curGun]);
        }

        s.f.simulate(0.5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s.shown(i), i == c.shownGun) << "gun " << i;
        if (c.engaged) {
            EXPECT_TRUE(c.curGun == kFlame ? s.flame->isPlaying() : s.firing(c.curGun));
        } else {
            // The melee weapon neither fires nor spends anything, and nothing is written back.
            for (int i = 0; i < 5; ++i) EXPECT_FALSE(s.firing(i)) << "gun " << i;
            EXPECT_EQ(s.stored("pistolAmmo"), c.pistol);
            EXPECT_EQ(s.stored("assaultAmmo"), c.assault);
            EXPECT_EQ(s.stored("shotgunAmmo"), c.shotgun);
        }
    }
}

// Of the zombies in the reach the first reported takes the gun: the first to join the world, not the
// nearest, and while it is engaged the others change nothing; once it falls the next one reported
// is taken. With only the melee weapon left no engagement runs, so every stay takes its zombie anew
// and the last reported in each step is the one held.
TEST(GunHoldAcquisition, TheFirstZombieReportedIsTaken_TheLastWithOnlyTheMeleeWeapon) {
    for (bool rounds : {true, false}) {
        SCOPED_TRACE(rounds ? "pistol rounds" : "no rounds");
        WeaponScene s;
        s.load(kPistol, rounds ? 100 : 0, 0, 0);
        Zombie& first = s.addZombie({0, 0, 6});
        Zombie& nearest = s.addZombie({0, 0, 1.5f});
        Zombie& last = s.addZombie({3, 0, 3});
        s.begin();
        s.stepUntilTargeted();
        Zombie* const held = rounds ? &first : &last;
        EXPECT_EQ(s.gun.zombie, held);
        s.f.step(10);
        EXPECT_EQ(s.gun.zombie, held);
        EXPECT_EQ(s.gun.shooting, rounds);
        if (!rounds) continue;

        killZombie(first, Kill::Shot);
        s.f.step();
        ASSERT_EQ(s.gun.zombie, nullptr);
        s.stepUntilTargeted();
        EXPECT_EQ(s.gun.zombie, &nearest);
        EXPECT_TRUE(s.gun.shooting);
    }
}

TEST(GunHoldDraw, FirstShotWaitsForTheDraw_AndAGunStillOutFiresAtOnce) {
    WeaponScene s;
    s.load(kPistol, 100, 0, 0);
    Zombie& first = s.addZombie(kAhead);
    Zombie& second = s.addZombie(kFar);
    s.begin();
    s.stepUntilTargeted();
    const double drawn = s.f.scene().clock().time;
    while (s.f.scene().clock().time < drawn + 0.28) s.f.step();
    EXPECT_FALSE(s.firing(kPistol));
    while (s.f.scene().clock().time < drawn + 0.34) s.f.step();
    EXPECT_TRUE(s.firing(kPistol));

    // The target dies; another zombie walks in while the gun is still out.
    killZombie(first, Kill::Shot);
    s.f.step();
    EXPECT_FALSE(s.gun.shooting);
    EXPECT_FALSE(s.firing(kPistol));
    second.gameObject().setPosition({2, 0, 3});
    for (int i = 0; i < 3 && !s.gun.shooting; ++i) s.f.step();
    EXPECT_EQ(s.gun.zombie, &second);
    EXPECT_TRUE(s.firing(kPistol));
    // The put-away of the first engagement finds a new one running and leaves the gun out.
    s.f.simulate(0.6);
    EXPECT_TRUE(s.shown(kPistol));
    EXPECT_TRUE(s.gun.gonholding);
}

// A pickup selected another gun while the last one waited to be put away.
TEST(GunHoldDraw, ANewEngagementWithAnotherGunPutsTheWaitingOneAway) {
    WeaponScene s;
    s.load(kPistol, 100, 100, 0);
    Zombie& first = s.addZombie(kAhead);
    Zombie& second = s.addZombie(kFar);
    s.begin();
    s.stepUntilTargeted();
    s.f.simulate(0.5);
    killZombie(first, Kill::Shot);
    s.f.step();
    ASSERT_TRUE(s.shown(kPistol));
    s.f.store.set("curGun", kAssault);
    second.gameObject().setPosition({2, 0, 3});
    s.f.simulate(1.0);
    EXPECT_EQ(s.gun.zombie, &second);
    EXPECT_TRUE(s.shown(kAssault));
    EXPECT_TRUE(s.firing(kAssault));
    EXPECT_FALSE(s.shown(kPistol));
    EXPECT_FALSE(s.firing(kPistol));
}

TEST(GunHoldLean, LeansTheCameraOnlyBeyondFiveMetresToASide) {
    const struct {
        float dx;
        bool left, right;
    } cases[] = {{5.0f, false, false}, {5.01f, false, true}, {-5.0f, false, false}, {-5.01f, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        WeaponScene s;
        s.load(kPistol, 100, 0, 0);
        s.addZombie({c.dx, 0, 3});
        s.begin();
        s.stepUntilTargeted();
        s.f.step();
        EXPECT_EQ(s.rig->left, c.left);
        EXPECT_EQ(s.rig->right, c.right);
    }
}

TEST(GunHoldLean, TurnsThePlayerToFaceTheTarget) {
    WeaponScene s;
    s.load(kPistol, 100, 0, 0);
    s.addZombie({6, 0, 0});
    s.begin();
    s.stepUntilTargeted();
    s.f.simulate(1.0);
    EXPECT_LT(distance(s.playerObj.forward(), Vec3::right()), 0.01f);
}

TEST(GunHoldEnd, ByADeath_StopsFiringAtOnceAndPutsTheGunAwayHalfASecondLater) {
    for (bool playerDies : {false, true}) {
        SCOPED_TRACE(playerDies ? "the player dies" : "the target dies");
        WeaponScene s;
        s.load(kPistol, 100, 0, 0);
        Zombie& z = s.addZombie(kAhead);
        s.begin();
        s.stepUntilTargeted();
        s.f.simulate(0.5);
        ASSERT_TRUE(s.firing(kPistol));
        if (playerDies)
            s.player.dead = true;
        else
            killZombie(z, Kill::Shot);
        s.f.step();
        EXPECT_FALSE(s.gun.shooting);
        EXPECT_EQ(s.gun.zombie, nullptr);
        EXPECT_FALSE(s.firing(kPistol));
        EXPECT_TRUE(s.shown(kPistol));
        EXPECT_TRUE(s.gun.gonholding);
        s.f.simulate(0.45);
        EXPECT_TRUE(s.shown(kPistol));
        s.f.simulate(0.1);
        EXPECT_FALSE(s.shown(kPistol));
        EXPECT_FALSE(s.gun.gonholding);
    }
}

TEST(GunHoldEnd, AnyLiveZombieLeavingEndsTheEngagement_AndTheNextOneWaitsForTheDraw) {
    WeaponScene s;
    s.load(kPistol, 100, 0, 0);
    Zombie& target = s.addZombie(kAhead);
    Zombie& other = s.addZombie(kFar);
    s.begin();
    s.stepUntilTargeted();
    other.gameObject().setPosition({-3, 0, 2});
    s.f.simulate(0.5);
    ASSERT_EQ(s.gun.zombie, &target);
    ASSERT_TRUE(s.firing(kPistol));
    const int32_t ammo = s.gun.Ammo;

    other.gameObject().setPosition(kFar);
    s.f.step(2);
    // A new engagement has begun with the target still inside, its gun drawn afresh.
    EXPECT_TRUE(s.gun.shooting);
    EXPECT_EQ(s.gun.zombie, &target);
    EXPECT_FALSE(s.firing(kPistol));
    EXPECT_EQ(s.stored("pistolAmmo"), ammo);
    s.f.simulate(0.25);
    EXPECT_FALSE(s.firing(kPistol));
    s.f.simulate(0.1);
    EXPECT_TRUE(s.firing(kPistol));
}

TEST(GunHoldEnd, RunningDry_PutsTheGunAwayAndShowsTheMeleeWeapon) {
    WeaponScene s;
    s.load(kPistol, 2, 0, 0);
    Zombie& z = s.addZombie(kAhead);
    s.begin();
    s.stepUntilTargeted();
    s.f.simulate(1.5);
    EXPECT_EQ(s.stored("pistolAmmo"), 0);
    EXPECT_FALSE(s.gun.shooting);
    EXPECT_FALSE(s.shown(kPistol));
    EXPECT_FALSE(s.firing(kPistol));
    EXPECT_TRUE(s.shown(kMelee));
    // With nothing left, the zombie standing there keeps the melee weapon out.
    EXPECT_EQ(s.gun.zombie, &z);
}

TEST(GunHoldFlame, BurnsOneHitPointAboutEveryThreeTenthsOfASecondOnOneUnit) {
    WeaponScene s;
    s.load(kFlame, 0, 20, 0);
    Zombie& z = s.addZombie(kAhead, 100);
    s.begin();
    s.stepUntilTargeted();
    s.f.simulate(0.3);
    ASSERT_TRUE(s.flame->isPlaying());
    s.f.simulate(3.2);
    // 3.2 s of flame, a tick on the first frame past each 0.3 s.
    EXPECT_EQ(100 - z.HP, 10);
    EXPECT_EQ(s.stored("assaultAmmo"), 19);

    z.HP = 1;
    s.f.simulate(0.4);
    EXPECT_TRUE(z.dead);
    EXPECT_FALSE(s.flame->isPlaying());
    EXPECT_EQ(s.stored("kill"), 1);
    EXPECT_EQ(s.killLabel->text, "1");
}

// Rounds collected during a fight (an item, a dog's find) stay: the next shot stores only what it used.
TEST(GunHoldAmmunition, AShotWritesBackTheRoundsUsed_KeepingRoundsCollectedMeanwhile) {
    WeaponScene s;
    s.load(kPistol, 50, 0, 0);
    s.addZombie(kAhead);
    s.begin();
    s.stepUntilTargeted();
    s.f.simulate(0.8);
    const int32_t before = s.stored("pistolAmmo");
    ASSERT_LT(before, 50);
    s.f.store.set("pistolAmmo", before + 20);
    for (int i = 0; i < 60 && s.stored("pistolAmmo") == before + 20; ++i) s.f.step();
    EXPECT_EQ(s.stored("pistolAmmo"), before + 19);
    EXPECT_EQ(s.gun.Ammo, before + 19);
}

// A pickup that selects another gun mid-fight changes nothing of the engagement under way.
TEST(GunHoldAmmunition, AGunSelectedDuringAFightLeavesTheOtherKindsCountAlone) {
    WeaponScene s;
    s.load(kPistol, 30, 40, 0);
    Zombie& z = s.addZombie(kAhead);
    s.begin();
    s.stepUntilTargeted();
    s.f.simulate(0.5);
    s.f.store.set("curGun", kAssault);
    s.f.simulate(0.6);
    EXPECT_EQ(s.stored("assaultAmmo"), 40);
    EXPECT_LT(s.stored("pistolAmmo"), 30);
    EXPECT_FALSE(s.shown(kAssault));
    EXPECT_FALSE(s.firing(kAssault));

    z.gameObject().setPosition(kFar);
    s.f.step(2);
    EXPECT_FALSE(s.shown(kPistol));
    EXPECT_FALSE(s.firing(kPistol));
    EXPECT_EQ(s.stored("assaultAmmo"), 40);
    EXPECT_EQ(s.stored("pistolAmmo"), s.gun.Ammo);
}

TEST(GunHoldAmmunition, ShotgunRoundsAreStoredWhenAZombieLeaves_NotPerShot) {
    WeaponScene s;
    s.load(kShotgun, 0, 0, 10);
    Zombie& z = s.addZombie(kAhead);
    s.begin();
    s.stepUntilTargeted();
    s.f.simulate(1.0);
    const int32_t left = s.gun.Ammo;
    ASSERT_LT(left, 10);
    EXPECT_EQ(s.stored("shotgunAmmo"), 10);
    z.gameObject().setPosition(kFar);
    s.f.step(2);
    EXPECT_EQ(s.stored("shotgunAmmo"), left);
    EXPECT_FALSE(s.shown(kShotgun));
}

TEST(GunHoldAmmunition, ShotgunEngagementEndedByADeathStoresNothing) {
    WeaponScene s;
    s.load(kShotgun, 0, 0, 10);
    Zombie& z = s.addZombie(kAhead);
    s.begin();
    s.stepUntilTargeted();
    s.f.simulate(1.0);
    ASSERT_LT(s.gun.Ammo, 10);
    killZombie(z, Kill::Shot);
    s.f.simulate(1.0);
    EXPECT_EQ(s.stored("shotgunAmmo"), 10);
}

}  // namespace
}  // namespace holdout
