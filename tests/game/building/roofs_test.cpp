// Walk-in buildings: the roofs shrink while the player is inside and grow back after the exit,
// snapped to full size 3 s later unless the player went back in; only the player's body counts.

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/building/BuildingClose.h"
#include "game/building/buildingOpen.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// The second roof starts at half this scale, which lets the tests tell whose scale the pieces end
// up with.
const Vec3 kRoofScale{8, 0.3f, 8};
// The entry volume spans z -3 to 3 and the exit volume -7 to -5. With a radius of 0.4 the body
// touches one of them at most at each of these places.
const Vec3 kOutside{0, 0, -20};
const Vec3 kInside{0, 0, 0};
const Vec3 kExit{0, 0, -6};

struct RoofScene {
    SimFixture f;
    GameObject& building = f.object("House");
    buildingOpen& open = building.addComponent<buildingOpen>();
    GameObject& exitObj = f.object("Exit", &building);
    BuildingClose& close = exitObj.addComponent<BuildingClose>();
    GameObject& roof = f.object("Roof", &building);
    GameObject& roof2 = f.object("Roof", &building);
    GameObject& door = f.object("Door", &building);
    GameObject& body = f.object("Player");

    explicit RoofScene(bool bodyIsTrigger = false) {
        auto& entry = building.addComponent<BoxCollider>();
        entry.isTrigger = true;
        entry.size = {6, 2, 6};
        entry.center = {0, 1, 0};
        exitObj.setPosition(kExit);
        auto& exitVolume = exitObj.addComponent<BoxCollider>();
        exitVolume.isTrigger = true;
        exitVolume.size = {3, 2, 2};
        exitVolume.center = {0, 1, 0};
        roof.setLocalScale(kRoofScale);
        roof2.setLocalScale(kRoofScale * 0.5f);
        // Both components must get the same pieces and door, since one shrinks what the other
        // grows back. The roof comes first in both lists because the first piece gives the full
        // scale.
        auto set = [&](auto& b) {
            b.roofs = {&roof, &roof2};
            b.building = true;
            b.door = &door;
        };
        set(open);
        set(close);
        body.setTag("Player");
        body.setPosition(kOutside);
        body.addComponent<Rigidbody>().isKinematic = true;
        auto& capsule = body.addComponent<CapsuleCollider>();
        capsule.isTrigger = bodyIsTrigger;
        capsule.radius = 0.4f;
        capsule.center = {0, 1, 0};
        f.begin();
        f.step();
    }
    // The body jumps instead of covering the distance, so going from outside to inside never puts
    // it in the exit volume. The two frames let physics report the trigger events.
    void walkTo(const Vec3& p) {
        body.setPosition(p);
        f.step(2);
    }
};

TEST(Roofs, ShrinkWhileInsideAndGrowBackAfterTheExitWithTheDoor) {
    RoofScene s;
    s.walkTo(kInside);
    EXPECT_TRUE(s.open.open);
    EXPECT_FALSE(s.door.activeSelf());
    // Each frame closes 5 * dt of what is left, every piece alike.
    const float before = s.roof.localScale().x;
    s.f.step();
    EXPECT_NEAR(s.roof.localScale().x, before * (1 - 5 * s.f.dt), 1e-4f);
    // Closing at 5 per second for 2 s leaves about 8 * e^-10, or 0.0004, well under the limit.
    s.f.simulate(2.0);
    EXPECT_LT(s.roof.localScale().x, 0.01f);
    EXPECT_LT(s.roof2.localScale().x, 0.01f);

    s.walkTo(kExit);
    EXPECT_FALSE(s.open.open);
    EXPECT_TRUE(s.close.close);
    EXPECT_TRUE(s.door.activeSelf());
    s.walkTo(kOutside);
    s.f.simulate(1.0);
    // One second after the exit the width must lie between 7.2 and 8: nearly grown, but not yet
    // snapped.
    EXPECT_GT(s.roof.localScale().x, 0.9f * kRoofScale.x);
    EXPECT_LT(s.roof.localScale().x, kRoofScale.x);
    // Both lists take their full scale from their own first piece: one scale for every piece.
    s.f.simulate(2.1);
    EXPECT_FALSE(s.close.close);
    EXPECT_TRUE(s.roof.localScale().exactlyEquals(kRoofScale));
    EXPECT_TRUE(s.roof2.localScale().exactlyEquals(kRoofScale));
}

TEST(Roofs, GoingBackInBeforeTheSnapKeepsThemShrinking) {
    RoofScene s;
    s.walkTo(kInside);
    s.f.simulate(1.0);
    s.walkTo(kExit);
    s.f.simulate(0.5);
    s.walkTo(kInside);
    EXPECT_TRUE(s.open.open);
    EXPECT_FALSE(s.close.close);
    // The snap would have been due 2.5 s after this return. Running 3 s goes past it, so a snap
    // still pending would show as a full-size roof.
    s.f.simulate(3.0);
    EXPECT_LT(s.roof.localScale().x, 0.01f);
    EXPECT_FALSE(s.door.activeSelf());
}

TEST(Roofs, TheExitAloneAndTriggerBodiesChangeNothing) {
    RoofScene s;
    // The player has not been inside, so reaching the exit must not start the closing.
    s.walkTo(kExit);
    EXPECT_FALSE(s.close.close);
    EXPECT_TRUE(s.door.activeSelf());

    // The same tagged body with its capsule made a trigger. Exact equality after a second catches
    // even one frame of shrinking.
    RoofScene t(true);
    t.walkTo(kInside);
    EXPECT_FALSE(t.open.open);
    t.f.simulate(1.0);
    EXPECT_TRUE(t.roof.localScale().exactlyEquals(kRoofScale));
    EXPECT_TRUE(t.door.activeSelf());
}

}  // namespace
}  // namespace holdout
