// The physics components as content sets them up: field names, a scaled ground, and a scene that
// settles as it should.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/Loader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

TEST(PhysicsContent, AYardSettlesTheCrateOnTheScaledGround) {
    test::SimFixture f{1, 0.02f};
    const std::filesystem::path dir = HOLDOUT_FIXTURES_DIR "/physics";
    std::string error;
    auto scene = loadSceneFile(f.runtime, 0, dir / "yard.json", LoadOptions{dir}, &error);
    ASSERT_TRUE(scene) << error;
    Scene& s = f.runtime.setScene(std::move(scene));
    GameObject* crate = s.find("Crate");
    GameObject* zombie = s.find("Zombie");
    ASSERT_TRUE(crate && zombie);
    auto* rb = crate->getComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->mass, 20);
    EXPECT_TRUE(rb->freezeRotationX && !rb->freezeRotationY && rb->freezeRotationZ);
    auto* cap = zombie->getComponent<CapsuleCollider>();
    ASSERT_TRUE(cap);
    EXPECT_TRUE(cap->isTrigger);
    EXPECT_FLOAT_EQ(cap->center.y, 0.9f);
    f.begin();
    f.simulate(3.0);
    // Falling through the trigger on the way has not stopped it; the ground is 20 m wide by its scale.
    EXPECT_NEAR(crate->position().y, 0.5f, 0.03f);
    crate->setPosition({9, 3, 9});
    f.simulate(3.0);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.03f);
}

}  // namespace
}  // namespace holdout
