// The way east in the built-in city: before the next-city point is paid, the barrier keeps a
// zombie in city 0; once it is paid the wrecks shrink away, the navigation mesh is built again and
// the same zombie walks through to city 1.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/content/Loader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

TEST(CityBuilding, PayingTheNextCityPointOpensTheRoadForAZombie) {
    test::SimFixture f;
    f.store.set("tut", 6);
    f.store.set("kill", 100);
    const std::filesystem::path dir = HOLDOUT_CONTENT_DIR;
    std::string error;
    auto loaded = loadSceneFile(f.runtime, 0, dir / "city.json", LoadOptions{dir}, &error);
    ASSERT_TRUE(loaded) << error;
    Scene& s = f.runtime.setScene(std::move(loaded));
    GameObject* player = s.find("Player");
    GameObject* point = s.find("Building/Points/NextCity");
    ASSERT_TRUE(player && point);
    GameObject& walker = s.createObject("Walker");
    walker.setPosition({40, 0, -62});
    auto& agent = walker.addComponent<NavMeshAgent>();
    agent.speed = 3.5f;
    agent.radius = 0.4f;
    f.begin();
    f.step();
    NavWorld& nav = s.service<NavWorld>();
    const Vec3 city1{100, 0, -40};
    const auto far = [&] {
        const Vec3 p = walker.position();
        return std::hypot(p.x - city1.x, p.z - city1.z);
    };
    ASSERT_TRUE(agent.isOnNavMesh());
    agent.setDestination(city1);
    for (int i = 0; i < 60 * 30; ++i) nav.frameStep(1.0f / 60);
    EXPECT_LT(walker.position().x, 69.0f) << "the barrier lets the zombie through while closed";

    player->setPosition(point->position());
    f.simulate(7.0);
    EXPECT_EQ(f.store.get("city"), 1);
    EXPECT_FALSE(point->activeSelf());
    agent.setDestination(city1);
    for (int i = 0; i < 60 * 30 && far() > 2; ++i) nav.frameStep(1.0f / 60);
    EXPECT_LT(far(), 3.0f) << "stopped at " << walker.position().x << ", " << walker.position().z;
}

}  // namespace
}  // namespace holdout
