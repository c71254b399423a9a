// Weapon pickups: the rise, the flight into the player and the hand-over; pickups of owned guns
// gone at the start; the tutorial's melee pickup; only the player's body touches.

#include "game/weapons/WeaponCollect.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/movement/cameramovement.h"
#include "game/player/Player.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

const Vec3 kAway{0, 0, 20};
const Vec3 kOnIt{0, 0, 0.5f};

struct PickupScene {
    SimFixture f;
    GameObject& playerObj = f.object("Player");
    Player& player = playerObj.addComponent<Player>();
    GameObject& reachObj = f.object("Reach");
    GameObject& pickupObj = f.object("Pickup");
    WeaponCollect& pickup = pickupObj.addComponent<WeaponCollect>();
    GameObject* panels[3] = {};
    GameObject& hint = f.object("Hint");
    cameramovement* rig = nullptr;

    explicit PickupScene(int32_t weaponNum) {
        playerObj.setTag("Player");
        playerObj.setPosition(kAway);
        playerObj.addComponent<Rigidbody>().isKinematic = true;
        auto& body = playerObj.addComponent<CapsuleCollider>();
        body.radius = 0.4f;
        body.height = 1.8f;
        body.center = {0, 0.9f, 0};
        player.setEnabled(false);
        for (int i = 0; i < 3; ++i) {
            panels[i] = &f.object("Panel" + std::to_string(i));
            panels[i]->setActive(false);
            player.ammos.push_back(&f.object("Label", panels[i]).addComponent<Text>());
        }
        // A reach volume of the player's: tagged like the player, but a trigger.
        reachObj.setTag("Player");
        reachObj.setPosition(kAway);
        reachObj.addComponent<Rigidbody>().isKinematic = true;
        auto& sphere = reachObj.addComponent<SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = 3;

        auto& volume = pickupObj.addComponent<SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 0.9f;
        volume.center = {0, 0.6f, 0};
        pickup.weaponNum = weaponNum;
        hint.setActive(false);
        pickup.firsttut = &hint;

        auto& cam = f.object("Camera");
        cam.setTag("MainCamera");
        rig = &cam.addComponent<cameramovement>();
        rig->setEnabled(false);
    }
    void begin() {
        f.begin();
        f.step();
    }
    void touch() {
        playerObj.setPosition(kOnIt);
        for (int i = 0; i < 5 && !pickup.one; ++i) f.step();
    }
    double now() { return f.scene().clock().time; }
};

TEST(WeaponCollect, RisesFliesIntoThePlayerAndHandsTheGunOver) {
    const struct {
        int32_t weaponNum;
        const char* ownedKey;
        int panel;
    } cases[] = {{1, "gun1", 0}, {2, "gun2", 1}, {3, "flamethrower", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weaponNum);
        PickupScene s(c.weaponNum);
        s.f.store.set("curGun", c.weaponNum == 2 ? 1 : 2);  // another gun was selected before
        s.begin();
        s.touch();
        ASSERT_TRUE(s.pickup.collect);
        EXPECT_EQ(s.pickup.player, &s.playerObj);
        const double touched = s.now();

        // Four metres up at 3.5 m/s: about 1.14 s.
        while (s.pickup.collect) s.f.step();
        EXPECT_NEAR(s.now() - touched, 4 / 3.5, 0.04);
        // The flight begins in the frame the rise ends.
        EXPECT_GT(s.pickupObj.position().y, 3.0f);
        EXPECT_TRUE(s.pickupObj.activeSelf());

        s.playerObj.setPosition({6, 0, 0});
        s.f.simulate(1.0);
        EXPECT_FALSE(s.pickupObj.activeSelf());
        EXPECT_LT(distance(s.pickupObj.position(), {6, 1, 0}), 0.4f);
        EXPECT_LT(s.pickupObj.localScale().x, 1);
        EXPECT_EQ(s.f.store.get(c.ownedKey), 1);
        EXPECT_EQ(s.f.store.get("curGun"), c.weaponNum);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.panels[i]->activeSelf(), i == c.panel) << "panel " << i;
    }
}

TEST(WeaponCollect, APickupOfAGunAlreadyOwnedIsGoneAtTheStart) {
    const struct {
        int32_t weaponNum;
        const char* key;
        bool gone;
    } cases[] = {{1, "gun1", true}, {2, "gun2", true}, {3, "flamethrower", true}, {0, "tut", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weaponNum);
        PickupScene s(c.weaponNum);
        s.f.store.set(c.key, c.weaponNum == 0 ? 6 : 1);
        s.begin();
        EXPECT_EQ(s.pickupObj.activeSelf(), !c.gone);
    }
}

TEST(WeaponCollect, TheMeleePickupRaisesTheTutorialAtTheFirstTouchOnly_AndShowsTheFirstDog) {
    PickupScene s(0);
    s.f.store.set("tut", 0);
    s.begin();
    s.touch();
    EXPECT_EQ(s.f.store.get("tut"), 1);
    s.f.simulate(0.5);
    EXPECT_EQ(s.f.store.get("tut"), 1);
    EXPECT_FALSE(s.hint.activeSelf());
    EXPECT_FALSE(s.rig->firstdog);

    s.f.simulate(2.0);
    EXPECT_FALSE(s.pickupObj.activeSelf());
    EXPECT_TRUE(s.hint.activeSelf());
    EXPECT_TRUE(s.rig->firstdog);
    EXPECT_EQ(s.f.store.get("tut"), 1);
    EXPECT_FALSE(s.f.store.has("curGun"));
}

TEST(WeaponCollect, OnlyThePlayersBodyTouchesIt_NotItsReachVolumes) {
    PickupScene s(1);
    s.begin();
    s.reachObj.setPosition(kOnIt);
    s.f.simulate(0.2);
    EXPECT_FALSE(s.pickup.one);
    s.touch();
    EXPECT_TRUE(s.pickup.one);
}

}  // namespace
}  // namespace holdout
