// Shot controllers and pooled bullets: the shot interval, the pool as a queue, shells in turn,
// a short or empty pool, the flash, recoil and round of a shot, and bullets in flight.

#include "game/weapons/BulletControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Zombie.h"
#include "game/weapons/GunHold.h"
#include "game/weapons/WeaponScene.h"
#include "game/weapons/bullets.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

const std::string kRecoil = std::string(HOLDOUT_CONTENT_DIR) + "/anim/recoil.json";

// A gun holder (with its melee weapon only) and one shot controller under it, switched off, with
// its pool of bullets.
struct ControllerScene {
    SimFixture f;
    GameObject& holderObj = f.object("Holder");
    GunHold& holder = holderObj.addComponent<GunHold>();
    GameObject& muzzleObj = f.object("Muzzle", &holderObj);
    BulletControl& c = muzzleObj.addComponent<BulletControl>();
    std::vector<GameObject*> pool;
    std::vector<ParticleEffect*> shells;
    ParticleEffect* flash = nullptr;
    Animator* recoil = nullptr;

    explicit ControllerScene(int bullets, float shootTime = 0.2f, float deadtime = 10) {
        holderObj.setPosition({0, 1, 0});
        // A holder always has its melee weapon first; this one is never drawn.
        auto& bat = f.object("Bat", &holderObj);
        bat.setTag("closeCombat");
        bat.setActive(false);
        holder.guns.push_back(&bat);
        muzzleObj.setActive(false);
        muzzleObj.setLocalPosition({0, 0, 0.5f});
        c.shootTime = shootTime;
        for (int i = 0; i < bullets; ++i) {
            auto& b = f.object("Bullet" + std::to_string(i), &muzzleObj);
            b.setActive(false);
            b.setLocalPosition({0.1f * static_cast<float>(i), 0, 0});
            b.addComponent<holdout::bullets>().deadtime = deadtime;
            pool.push_back(&b);
        }
        holder.Ammo = 100;
    }

    void addEffects(int shellCount) {
        for (int i = 0; i < shellCount; ++i)
            shells.push_back(
                &f.object("Shell" + std::to_string(i), &holderObj).addComponent<ParticleEffect>());
        c.shells = shells;
        flash = &f.object("Flash", &holderObj).addComponent<ParticleEffect>();
        c.muzzle = flash;
        auto& model = f.object("Model", &holderObj);
        recoil = &model.addComponent<Animator>();
        recoil->controller = kRecoil;
        c.recoil = &model;
    }

    void start() {
        f.begin();
        muzzleObj.setActive(true);
    }
    int inPool() const { return muzzleObj.childCount(); }
    // One frame; true when it fired a shot.
    bool frame() {
        const int32_t before = holder.Ammo;
        f.step();
        return holder.Ammo != before;
    }
};

TEST(BulletControlInterval, NextShotComesTheFrameAfterTheIntervalHasRunOut) {
    // At 60 frames a second: with shootTime 0 the frame after a shot clears the flag and the one
    // after that fires; with 0.11 s the flag clears 7 frames (0.117 s) after the shot.
    const struct {
        float shootTime;
        int framesBetweenShots;
    } cases[] = {{0.0f, 2}, {0.11f, 8}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.shootTime);
        ControllerScene s(40, k.shootTime);
        s.start();
        std::vector<int> shots;
        for (int i = 0; i < 4 * k.framesBetweenShots; ++i)
            if (s.frame()) shots.push_back(i);
        ASSERT_EQ(shots.size(), 4u);
        EXPECT_EQ(shots[0], 0);  // the first frame after activation fires at once
        for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], k.framesBetweenShots);
    }
}

TEST(BulletControlInterval, SwitchedOffWhileCoolingDown_WaitsTheIntervalFromTheNextActivation) {
    ControllerScene s(10, 0.51f);
    s.start();
    ASSERT_TRUE(s.frame());
    s.muzzleObj.setActive(false);
    s.f.simulate(1.0);
    s.muzzleObj.setActive(true);
    EXPECT_TRUE(s.c.Fshot);
    const double on = s.c.timer;
    while (!s.frame()) {
    }
    // The clock has moved on to the next frame: the shot came in the frame before.
    const double shot = s.f.scene().clock().time - s.f.dt;
    EXPECT_GT(shot - on, 0.51);
    EXPECT_LE(shot - on, 0.51 + 2 * s.f.dt);
}

TEST(BulletControlPool, TurnsOverAsAQueueAndReturnsBulletsToTheirRestPose) {
    ControllerScene s(3, 0.2f, 0.05f);
    s.start();
    std::vector<GameObject*> fired;
    for (int i = 0; i < 60 && fired.size() < 5; ++i)
        if (s.frame()) fired.push_back(s.c.curBullet);
    const std::vector<GameObject*> expected{s.pool[0], s.pool[1], s.pool[2], s.pool[0], s.pool[1]};
    EXPECT_EQ(fired, expected);

    s.f.simulate(0.1);
    GameObject& back = *s.pool[1];
    EXPECT_FALSE(back.activeSelf());
    EXPECT_EQ(back.parent(), &s.muzzleObj);
    EXPECT_EQ(back.siblingIndex(), s.inPool() - 1);
    EXPECT_TRUE(approxEqual(back.localPosition(), {0.1f, 0, 0}));
}

TEST(BulletControlPool, AShortPoolFiresWhatItHas_AnEmptyOneFiresNothingAndTriesAgain) {
    ControllerScene s(3, 0.05f, 0.3f);
    s.c.shotgun = true;
    s.start();
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.inPool(), 0);
    EXPECT_EQ(s.holder.Ammo, 99);  // the three pellets are one shot

    // All in flight: no shot, no round, and the controller keeps trying.
    s.f.simulate(0.2);
    EXPECT_EQ(s.holder.Ammo, 99);
    EXPECT_FALSE(s.c.Fshot);
    EXPECT_TRUE(s.c.shoot);
    s.f.simulate(0.15);
    EXPECT_EQ(s.holder.Ammo, 98);
}

TEST(BulletControlShot, FlashesKicksEjectsAShellAndSpendsARound_UnlessItIsADogs) {
    for (bool dog : {false, true}) {
        SCOPED_TRACE(dog ? "dog" : "gun");
        ControllerScene s(5);
        s.addEffects(3);
        s.c.dog = dog;
        s.start();
        s.f.step();
        EXPECT_TRUE(s.flash->isPlaying());
        EXPECT_TRUE(approxEqual(s.flash->gameObject().position(), s.muzzleObj.position()));
        EXPECT_EQ(s.recoil->currentStateName(), "recoil");
        EXPECT_TRUE(s.shells[0]->isPlaying());
        EXPECT_EQ(s.holder.Ammo, dog ? 100 : 99);
    }
}

TEST(BulletControlShot, ShellsAreUsedInTurnAcrossEngagements) {
    for (int count : {3, 0}) {
        SCOPED_TRACE(count);
        ControllerScene s(20, 0.0f);
        s.addEffects(count);
        s.start();
        std::vector<int32_t> next;
        for (int i = 0; i < 8; ++i) {
            if (i == 4) {
                s.muzzleObj.setActive(false);
                s.f.step();
                s.muzzleObj.setActive(true);
            }
            if (s.frame()) next.push_back(s.c.shellnumber);
        }
        const std::vector<int32_t> expected =
            count ? std::vector<int32_t>{1, 2, 0, 1} : std::vector<int32_t>{0, 0, 0, 0};
        EXPECT_EQ(next, expected);
    }
}

TEST(BulletControlShot, LastRoundCallsStopShooting) {
    ControllerScene s(5, 0.0f);
    s.holder.Ammo = 1;
    s.holder.shooting = true;
    s.start();
    s.f.step();
    EXPECT_EQ(s.holder.Ammo, 0);
    EXPECT_FALSE(s.holder.shooting);
}

TEST(BulletControlShot, ShotoffStopsAndSwitchesTheControllerOff) {
    ControllerScene s(5);
    s.start();
    s.f.step();
    ASSERT_TRUE(s.c.Fshot);
    s.c.shotoff();
    EXPECT_FALSE(s.c.Fshot);
    EXPECT_FALSE(s.c.shoot);
    EXPECT_FALSE(s.muzzleObj.activeSelf());
}

// A bullet with its collider and kinematic body, fired along the controller's forward, and what
// stands in its way.
struct FlightScene : ControllerScene {
    explicit FlightScene(float speed, float deadtime = 5, int count = 2)
        : ControllerScene(count, 10.0f, deadtime) {
        for (GameObject* b : pool) {
            b->addComponent<Rigidbody>().isKinematic = true;
            b->addComponent<SphereCollider>().radius = 0.08f;
            b->getComponent<bullets>()->speed = speed;
        }
    }
    Zombie& addZombie(const Vec3& at, int32_t hp) { return test::makeZombie(f, at, hp); }
    holdout::bullets& first() { return *pool[0]->getComponent<holdout::bullets>(); }
};

TEST(BulletFlight, FliesAlongItsForwardAndReturnsAfterItsLifetime) {
    FlightScene s(15, 0.51f);
    s.start();
    s.f.step();
    GameObject& b = *s.pool[0];
    ASSERT_TRUE(b.activeSelf());
    EXPECT_EQ(b.parent(), nullptr);
    const Vec3 from = b.position();
    const float fired = s.first().timer;
    s.f.simulate(0.25);
    EXPECT_NEAR(b.position().z - from.z, 15 * 0.25f, 0.3f);
    EXPECT_NEAR(b.position().x, from.x, 1e-4f);
    // Alive while clock - timer is 0.51 or less; back on the first frame after.
    while (b.activeSelf()) s.f.step();
    const double back = s.f.scene().clock().time - s.f.dt;
    EXPECT_GT(back - fired, 0.51);
    EXPECT_LE(back - s.f.dt - fired, 0.51);
    EXPECT_EQ(b.parent(), &s.muzzleObj);
}

TEST(BulletFlight, StrikesAZombieForOneHitPointAtTheSpeedsTheGunsUse) {
    for (float speed : {15.0f, 20.0f, 24.0f}) {
        SCOPED_TRACE(speed);
        FlightScene s(speed);
        Zombie& z = s.addZombie({0, 0, 8}, 2);
        s.start();
        s.f.simulate(1.0);
        EXPECT_EQ(z.HP, 1);
        EXPECT_FALSE(z.dead);
        EXPECT_EQ(s.first().zombie, &z.gameObject());
        EXPECT_FALSE(s.pool[0]->activeSelf());
        EXPECT_EQ(s.pool[0]->parent(), &s.muzzleObj);
    }
}

TEST(BulletFlight, EveryPelletOfAVolleyFromOneRestPoseStrikes) {
    // The pellets start inside each other: none may stop another.
    FlightScene s(20, 5, BulletControl::kShotgunPellets);
    s.c.shotgun = true;
    for (GameObject* b : s.pool) b->setLocalPosition({0, 0, 0});
    Zombie& z = s.addZombie({0, 0, 6}, 10);
    s.start();
    s.f.simulate(1.0);
    EXPECT_EQ(z.HP, 10 - BulletControl::kShotgunPellets);
    EXPECT_EQ(s.holder.Ammo, 99);
    for (GameObject* b : s.pool) {
        EXPECT_FALSE(b->activeSelf());
        EXPECT_EQ(b->parent(), &s.muzzleObj);
    }
}

TEST(BulletFlight, TheLastHitPointRunsTheKillSequence) {
    FlightScene s(20);
    Zombie& z = s.addZombie({0, 0, 6}, 1);
    s.start();
    s.f.simulate(1.0);
    EXPECT_TRUE(z.dead);
    EXPECT_EQ(s.f.store.get("kill"), 1);
}

TEST(BulletFlight, ASolidBodyStopsIt_ATriggerDoesNot) {
    FlightScene s(20);
    auto& fort = s.f.object("Fort");
    fort.setTag("fort");
    fort.setPosition({0, 1, 4});
    auto& volume = fort.addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {4, 2, 1};
    auto& wall = s.f.object("Wall");
    wall.setPosition({0, 1, 10});
    wall.addComponent<BoxCollider>().size = {4, 2, 1};
    s.start();
    s.f.simulate(0.4);
    EXPECT_TRUE(s.pool[0]->activeSelf());  // through the fort's volume
    s.f.simulate(0.3);
    EXPECT_FALSE(s.pool[0]->activeSelf());  // stopped at the wall
    EXPECT_LT(s.f.scene().clock().time - s.first().timer, 1.0);
}

}  // namespace
}  // namespace holdout
