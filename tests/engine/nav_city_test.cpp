// The built-in city's navigation: a wave sent from each spawn point of the first city reaches the
// player's start square along the streets; the city loaded again builds no mesh.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/content/Loader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

TEST(CityNavigation, EverySpawnPointOfTheFirstCityLeadsToTheStartSquare) {
    test::SimFixture f;
    const std::filesystem::path dir = HOLDOUT_CONTENT_DIR;
    std::string error;
    auto scene = loadSceneFile(f.runtime, 0, dir / "city.json", LoadOptions{dir}, &error);
    ASSERT_TRUE(scene) << error;
    Scene& s = f.runtime.setScene(std::move(scene));
    GameObject* points = s.find("Wave/Points1");
    GameObject* player = s.find("Player");
    ASSERT_TRUE(points && player);
    ASSERT_GT(points->childCount(), 0);

    // One walker per spawn point, standing in for the first zombie of the group sent there.
    std::vector<NavMeshAgent*> walkers;
    for (GameObject* p : points->children()) {
        GameObject& o = s.createObject("Walker " + p->name());
        o.setPosition(p->position());
        auto& a = o.addComponent<NavMeshAgent>();
        a.speed = 3.2f;
        a.radius = 0.4f;
        walkers.push_back(&a);
    }
    f.begin();
    NavWorld& nav = s.service<NavWorld>();
    ASSERT_TRUE(nav.built());
    const Vec3 start = player->position();
    for (NavMeshAgent* a : walkers) {
        ASSERT_TRUE(a->isOnNavMesh()) << a->gameObject().name();
        EXPECT_TRUE(a->setDestination(start)) << a->gameObject().name();
    }
    // Only the crowd runs: the rest of the city keeps still.
    for (int i = 0; i < 60 * 40; ++i) nav.frameStep(1.0f / 60);
    for (NavMeshAgent* a : walkers) {
        Vec3 p = a->gameObject().position();
        EXPECT_LT(std::hypot(p.x - start.x, p.z - start.z), 3.0f)
            << a->gameObject().name() << " stopped at " << p.x << ", " << p.z;
    }
}

// The city's first frame switches off what the save has not built: for a fresh game the unbuilt
// watchtower base and dog house body, once the tutorial is over the first dog's pen as well. Each
// load walks on the mesh of the objects as loaded, then, once that has settled, on the mesh without
// them. Loaded again (the player fell, every night), the city finds both built.
TEST(CityNavigation, TheCityLoadedAgainBuildsNoMesh) {
    struct Case {
        const char* name;
        decltype(SessionOptions::sets) sets;
    };
    const Case cases[] = {{"fresh game", {}}, {"tutorial done", {{"tut", 6}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions o;
        o.sets = c.sets;
        std::string error;
        auto session = openSession(o, &error);
        ASSERT_TRUE(session) << error;
        Runtime& rt = session->runtime();
        auto second = [&] {
            for (int i = 0; i < 60; ++i) rt.frame(1.0f / 60);
        };
        second();
        EXPECT_EQ(session->scene().service<NavWorld>().builds(), 2) << "as loaded, then as settled";
        const int built = NavWorld::meshesBuilt();
        for (int load = 0; load < 2; ++load) {
            session->scene().loadScene(0);
            rt.frame(1.0f / 60);
            second();
            EXPECT_EQ(session->scene().service<NavWorld>().builds(), 2);
        }
        EXPECT_EQ(NavWorld::meshesBuilt(), built);
    }
}

}  // namespace
}  // namespace holdout
