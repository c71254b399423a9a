// Navigation: the mesh built from marked boxes, and agents moved by the crowd.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/Loader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// A 30 x 30 m yard whose top is at y = 0, with a 10 m wall across the middle (x in -5..5, z in -0.5..0.5).
struct Yard {
    Yard() {
        auto& surface = f.object("Navigation").addComponent<NavMeshSurface>();
        surface.cellSize = 0.25f;
        box("Ground", {0, -0.5f, 0}, {30, 1, 30}, true);
        wall = &box("Wall", {0, 1, 0}, {10, 2, 1}, false);
    }

    GameObject& box(const char* name, Vec3 pos, Vec3 size, bool walkable, GameObject* parent = nullptr) {
        GameObject& o = f.object(name, parent);
        o.setPosition(pos);
        o.addComponent<BoxCollider>().size = size;
        o.addComponent<NavMeshModifier>().walkable = walkable;
        return o;
    }

    NavMeshAgent& agent(const char* name, Vec3 pos, GameObject* parent = nullptr) {
        GameObject& o = f.object(name, parent);
        o.setLocalPosition(pos);
        auto& a = o.addComponent<NavMeshAgent>();
        a.speed = 4;
        a.acceleration = 20;
        return a;
    }

    NavWorld& nav() { return f.scene().service<NavWorld>(); }

    static float flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    SimFixture f;
    GameObject* wall = nullptr;
};

class NavYard : public ::testing::Test, public Yard {};

TEST_F(NavYard, AgentWalksAroundTheWallToItsDestination) {
    NavMeshAgent& a = agent("Walker", {0, 0, -5});
    f.begin();
    ASSERT_TRUE(nav().built());
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination({0, 0, 5}));

    bool wentRound = false;
    for (int i = 0; i < 60 * 10; ++i) {
        f.step();
        Vec3 p = a.gameObject().position();
        // Never through the wall: its centre keeps clear of it (by less than its radius only at the
        // corners, which the mesh rounds off), and it goes round one of its ends.
        EXPECT_FALSE(std::abs(p.x) < 5.3f && std::abs(p.z) < 0.8f)
            << "at frame " << i << ": " << p.x << ", " << p.z;
        if (std::abs(p.x) > 5) wentRound = true;
        EXPECT_NEAR(p.y, 0, 0.3f);
    }
    EXPECT_TRUE(wentRound);
    EXPECT_LT(flat(a.gameObject().position(), {0, 0, 5}), 0.5f);
    EXPECT_LT(a.remainingDistance(), 0.5f);
    EXPECT_LT(a.velocity().length(), 0.1f);
}

TEST_F(NavYard, AgentFacesWhereItWalks) {
    NavMeshAgent& a = agent("Walker", {-10, 0, -10});
    a.angularSpeed = 720;
    f.begin();
    a.setDestination({10, 0, -10});  // straight along +x
    f.simulate(1.0);
    Vec3 fwd = a.gameObject().forward();
    EXPECT_GT(fwd.x, 0.99f);
    EXPECT_NEAR(fwd.y, 0, 1e-4f);

    a.updateRotation = false;
    a.setDestination({-10, 0, -10});  // back along -x: the object keeps its facing
    f.simulate(1.0);
    EXPECT_GT(a.gameObject().forward().x, 0.99f);
    EXPECT_LT(a.velocity().x, -1);
}

// The wave wakes long after the scene began: its first agent must not pay for the build.
TEST_F(NavYard, MeshIsBuiltAtTheFirstFrameBeforeAnyAgentArrives) {
    NavMeshAgent& a = agent("Walker", {0, 0, -5});
    a.gameObject().setActive(false);
    f.begin();
    f.step();
    NavWorld* w = f.scene().findService<NavWorld>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->built());
    a.gameObject().setActive(true);
    EXPECT_TRUE(a.isOnNavMesh());
}

TEST_F(NavYard, ClearingTheWallOpensTheWayAndPuttingItBackClosesIt) {
    NavMeshAgent& a = agent("Walker", {0, 0, -3});
    f.begin();
    f.step();
    Vec3 on;
    auto open = [&](Vec3 p) { return nav().nearestPoint(p, 0.1f, &on); };

    wall->setActive(false);
    f.simulate(0.3);
    EXPECT_FALSE(open({0, 0, 0})) << "built again before the change settled";
    f.simulate(0.3);
    EXPECT_TRUE(open({0, 0, 0}));
    // Straight through where the wall stood: 6 m at 4 m/s, where the way round is over 14 m.
    a.setDestination({0, 0, 3});
    f.simulate(2.5);
    EXPECT_LT(flat(a.gameObject().position(), {0, 0, 3}), 0.5f);

    // Back, and pushed along while it settles: the cut follows it.
    wall->setActive(true);
    for (int i = 0; i < 10; ++i) {
        wall->setPosition(wall->position() + Vec3{0, 0, -0.5f});
        f.step();
    }
    f.simulate(0.6);
    EXPECT_TRUE(open({0, 0, 0}));
    EXPECT_FALSE(open({0, 0, -5}));
    EXPECT_TRUE(a.isOnNavMesh());
}

TEST_F(NavYard, StopHoldsTheAgentAndResumeTakesItOn) {
    NavMeshAgent& a = agent("Walker", {-10, 0, -10});
    f.begin();
    a.setDestination({10, 0, -10});
    f.simulate(1.0);
    a.stop();
    EXPECT_TRUE(a.isStopped());
    Vec3 held = a.gameObject().position();
    EXPECT_GT(held.x, -8);

    // A new destination while stopped is kept but not walked to yet.
    a.setDestination({10, 0, 10});
    f.simulate(2.0);
    EXPECT_LT(flat(a.gameObject().position(), held), 0.05f);
    EXPECT_EQ(a.destination().z, 10);

    a.resume();
    EXPECT_FALSE(a.isStopped());
    f.simulate(10.0);
    EXPECT_LT(flat(a.gameObject().position(), {10, 0, 10}), 0.5f);
}

TEST_F(NavYard, StoppingDistanceEndsTheWalkShort) {
    NavMeshAgent& a = agent("Walker", {-10, 0, -10});
    a.stoppingDistance = 2.5f;
    f.begin();
    a.setDestination({10, 0, -10});
    f.simulate(8.0);
    float d = flat(a.gameObject().position(), {10, 0, -10});
    EXPECT_LE(d, 2.6f);
    EXPECT_GT(d, 1.5f);
    EXPECT_FALSE(a.isStopped());
}

// A crowd closing in on one point gathers round it in rings and queues behind: those in front stop
// short, those behind keep pressing, and still no two stand inside each other.
TEST_F(NavYard, ACrowdClosingInOnAPointStandsApart) {
    constexpr float kRadius = 0.45f;
    const Vec3 target{0, 0, -8};
    std::vector<NavMeshAgent*> crowd;
    for (int i = 0; i < 60; ++i) {
        float a = static_cast<float>(i) * 0.61f, r = 4.5f + static_cast<float>(i % 4);
        NavMeshAgent& ag = agent("Zombie", target + Vec3{std::cos(a) * r, 0, std::sin(a) * r * 0.7f});
        ag.radius = kRadius;
        ag.stoppingDistance = 2.5f;
        crowd.push_back(&ag);
    }
    f.begin();
    for (int frame = 0; frame < 8 * 60; ++frame) {
        for (auto* a : crowd) a->setDestination(target);
        f.step();
    }
    float closest = 1e9f;
    int near = 0;
    for (size_t i = 0; i < crowd.size(); ++i) {
        Vec3 p = crowd[i]->gameObject().position();
        if (flat(p, target) < 4.5f) ++near;
        for (size_t j = i + 1; j < crowd.size(); ++j)
            closest = std::min(closest, flat(p, crowd[j]->gameObject().position()));
    }
    EXPECT_GE(closest, 2 * kRadius * 0.9f) << "two agents stand inside each other";
    EXPECT_GE(near, 20) << "the crowd gathers round the point";
}

TEST_F(NavYard, MovedGroupPutsItsAgentsWhereTheyNowStand) {
    GameObject& group = f.object("Group");
    group.setPosition({-10, 0, -10});
    std::vector<NavMeshAgent*> zombies;
    for (int i = 0; i < 3; ++i) zombies.push_back(&agent("Zombie", {i * 1.5f, 0, 0}, &group));
    f.begin();
    f.step();
    for (auto* z : zombies) z->setDestination({-10, 0, -12});  // a short walk that keeps them busy
    f.simulate(0.5);

    // Moving the group carries the zombies 20 m along x and z, keeping their places within it.
    std::vector<Vec3> expected;
    for (auto* z : zombies) expected.push_back(z->gameObject().position() + Vec3{20, 0, 20});
    group.setPosition({10, 0, 10});
    f.step();
    for (int i = 0; i < 3; ++i) {
        Vec3 p = zombies[i]->gameObject().position();
        EXPECT_LT(flat(p, expected[i]), 0.2f) << "zombie " << i;
        EXPECT_TRUE(zombies[i]->isOnNavMesh());
    }
    // They walk on from there: their old destination, across the yard and round the wall.
    f.simulate(15.0);
    for (auto* z : zombies) EXPECT_LT(flat(z->gameObject().position(), {-10, 0, -12}), 2.0f);
}

TEST_F(NavYard, MovingAGroupThenSteeringInTheSameFrameStartsFromTheNewPlace) {
    GameObject& group = f.object("Group");
    NavMeshAgent& z = agent("Zombie", {-10, 0, -10}, &group);
    f.begin();
    f.step();
    group.setPosition({20, 0, 20});  // to (10, 0, 10)
    z.setDestination({10, 0, 12});
    f.simulate(2.0);
    EXPECT_LT(flat(z.gameObject().position(), {10, 0, 12}), 0.5f);
}

TEST_F(NavYard, CallsOnAnAgentOutOfTheCrowdAreHarmless) {
    struct Case {
        const char* what;
        bool disableAgent;  // else the object is switched off
    };
    for (Case c : {Case{"disabled agent", true}, Case{"inactive object", false}}) {
        SCOPED_TRACE(c.what);
        SimFixture g;
        auto& surface = g.object("Navigation").addComponent<NavMeshSurface>();
        surface.cellSize = 0.5f;
        GameObject& ground = g.object("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {20, 1, 20};
        ground.addComponent<NavMeshModifier>().walkable = true;
        GameObject& o = g.object("Walker");
        o.setPosition({-5, 0, -5});
        auto& a = o.addComponent<NavMeshAgent>();
        g.begin();
        g.step();
        auto off = [&] { c.disableAgent ? a.setEnabled(false) : o.setActive(false); };
        auto on = [&] { c.disableAgent ? a.setEnabled(true) : o.setActive(true); };

        off();
        EXPECT_FALSE(a.setDestination({5, 0, 5}));
        a.stop();
        a.resume();
        a.warp({0, 0, 0});
        EXPECT_FALSE(a.isOnNavMesh());
        EXPECT_EQ(a.velocity().sqrLength(), 0);
        EXPECT_EQ(a.remainingDistance(), 0);
        o.setPosition({5, 0, -5});  // the game moves it while it is off
        g.step(10);
        EXPECT_EQ(o.position().x, 5);

        // Back on: placed where its object stands, and heading for what it was last told.
        on();
        EXPECT_TRUE(a.isOnNavMesh());
        g.simulate(5.0);
        EXPECT_LT(flat(o.position(), {5, 0, 5}), 0.5f);
    }
}

TEST_F(NavYard, ObstaclesOfAnyHeightAreCutOutOfTheGround) {
    // A kerb lower than the climb height is still an obstacle; a box marked by its parent's modifier
    // counts unless the parent keeps the mark to itself; an inactive box or a moving one does not.
    GameObject& kerb = box("Kerb", {-10, 0.1f, 10}, {3, 0.2f, 3}, false);
    GameObject& props = f.object("Props");
    props.addComponent<NavMeshModifier>().walkable = false;
    GameObject& car = f.object("Car", &props);
    car.setPosition({10, 0.75f, 10});
    car.addComponent<BoxCollider>().size = {3, 1.5f, 3};
    GameObject& parked = box("Parked", {10, 0.75f, -10}, {3, 1.5f, 3}, false);
    parked.setActive(false);
    GameObject& crate = f.object("Crate", wall);  // under the wall, which keeps its mark to itself
    wall->getComponent<NavMeshModifier>()->applyToChildren = false;
    crate.setPosition({-10, 0.5f, -10});
    crate.addComponent<BoxCollider>().size = {3, 1, 3};
    GameObject& barrow = box("Barrow", {0, 0.5f, 10}, {2, 1, 2}, false);  // it rolls: not an obstacle
    barrow.addComponent<Rigidbody>().isKinematic = true;
    // A drawn box counts on an object with its own mark; inside a marked group it is decoration.
    GameObject& kiosk = f.object("Kiosk");
    kiosk.setPosition({0, 1, -10});
    kiosk.setLocalScale({3, 2, 3});
    kiosk.addComponent<NavMeshModifier>().walkable = false;
    kiosk.addComponent<MeshRenderer>().shape = "box";
    GameObject& awning = f.object("Awning", &props);
    awning.setPosition({10, 1, 0});
    awning.setLocalScale({3, 0.1f, 3});
    awning.addComponent<MeshRenderer>().shape = "box";

    f.begin();
    ASSERT_TRUE(nav().build());
    struct Probe {
        const char* what;
        Vec3 at;
        bool walkable;
    } probes[] = {
        {"open ground", {5, 0, 5}, true},
        {"low kerb", kerb.position(), false},
        {"child of a marked parent", car.position(), false},
        {"inactive box", {10, 0, -10}, true},
        {"unmarked child", {-10, 1, -10}, true},
        {"box with a rigid body", barrow.position(), true},
        {"drawn box with its own mark", kiosk.position(), false},
        {"drawn box inside a marked group", awning.position(), true},
    };
    for (const Probe& p : probes) {
        Vec3 near;
        bool found = nav().nearestPoint({p.at.x, 0, p.at.z}, 0.1f, &near);
        EXPECT_EQ(found, p.walkable) << p.what;
    }
}

// A roof shrinking every frame must not cost a build each time it settles: only what gives the mesh
// geometry (here the shed's collider) has it built again.
TEST_F(NavYard, OnlyWhatGivesGeometryHasTheMeshBuiltAgain) {
    GameObject& shed = box("Shed", {10, 1, 10}, {3, 2, 3}, false);
    GameObject& roof = f.object("Roof", &shed);
    roof.setLocalPosition({0, 1, 0});
    roof.setLocalScale({3.2f, 0.1f, 3.2f});
    roof.addComponent<MeshRenderer>().shape = "box";
    GameObject& lamp = f.object("Lamp", &shed);
    lamp.addComponent<MeshRenderer>().shape = "sphere";
    GameObject& sensor = f.object("Sensor", &shed);
    auto& volume = sensor.addComponent<BoxCollider>();
    volume.isTrigger = true;
    f.begin();
    f.step();
    ASSERT_EQ(nav().builds(), 1);

    for (int i = 0; i < 60; ++i) {
        roof.setLocalScale(roof.localScale() * 0.9f);
        lamp.setLocalPosition({0, 0, i * 0.1f});
        sensor.setActive(i % 2 == 0);
        f.step();
    }
    f.simulate(1.0);
    EXPECT_EQ(nav().builds(), 1);

    shed.setPosition({-10, 1, 10});
    f.simulate(0.6);
    EXPECT_EQ(nav().builds(), 2);
    Vec3 on;
    EXPECT_TRUE(nav().nearestPoint({10, 0, 10}, 0.1f, &on));
    EXPECT_FALSE(nav().nearestPoint({-10, 0, 10}, 0.1f, &on));

    shed.getComponent<BoxCollider>()->setEnabled(false);  // switched off: the shed no longer blocks
    f.simulate(0.6);
    EXPECT_EQ(nav().builds(), 3);
    EXPECT_TRUE(nav().nearestPoint({-10, 0, 10}, 0.1f, &on));
}

// Each of these once aborted, hung, overflowed a float-to-int cast in the build or ran the machine out
// of memory; now the loader refuses them, naming the place.
TEST(NavWorld, SettingsThatWouldBreakTheBuildOrTheCrowdAreRefusedAtLoad) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("holdout_nav_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "scene.json").string();
    struct Case {
        const char* surface;  // NavMeshSurface settings
        const char* agent;    // NavMeshAgent settings
        const char* error;    // after "FILE: objects[N].components[0] "; empty: loads
    } cases[] = {
        {"", "", ""},
        {R"(, "cellSize": 0.4, "agentRadius": 0.45, "maxAgents": 10000, "agentMaxSlope": 89)",
         R"(, "radius": 5, "speed": 0, "stoppingDistance": 0)", ""},
        {R"(, "maxAgents": 2147483647)", "", "(NavMeshSurface).maxAgents: must lie between 1 and 10000"},
        {R"(, "maxAgents": 0)", "", "(NavMeshSurface).maxAgents: must lie between 1 and 10000"},
        {R"(, "cellHeight": 1e-30)", "", "(NavMeshSurface).cellHeight: must lie between 0.01 and 10 m"},
        {R"(, "cellSize": 1e-5)", "", "(NavMeshSurface).cellSize: must lie between 0.01 and 10 m"},
        {R"(, "agentHeight": 1e30)", "", "(NavMeshSurface).agentHeight: must be above 0 and at most 100 m"},
        {R"(, "agentHeight": 0)", "", "(NavMeshSurface).agentHeight: must be above 0 and at most 100 m"},
        {R"(, "agentMaxClimb": 1e30)", "", "(NavMeshSurface).agentMaxClimb: must lie between 0 and 100 m"},
        {R"(, "agentMaxSlope": 90)", "",
         "(NavMeshSurface).agentMaxSlope: must be at least 0 and below 90 degrees"},
        {R"(, "agentRadius": 13)", "",
         "(NavMeshSurface).agentRadius: must be at most 127 cells (12.7 m at this cellSize)"},
        {R"(, "cellSize": 0.01)", "",
         "(NavMeshSurface).cellSize: 0.01 m makes a grid of 36 million cells over the marked ground, more "
         "than 16.8 million: use a larger one"},
        {"", R"(, "radius": 65536)", "(NavMeshAgent).radius: must be at most 5 m"},
        {"", R"(, "radius": -0.5)", "(NavMeshAgent).radius: must not be negative"},
        {"", R"(, "speed": 1e30)", "(NavMeshAgent).speed: must be at most 100 m/s"},
        {"", R"(, "angularSpeed": -1)", "(NavMeshAgent).angularSpeed: must not be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.surface) + c.agent);
        std::ofstream(file) << R"({"objects": [
            {"name": "Navigation", "components": [{"type": "NavMeshSurface", "cellSize": 0.1)"
                            << c.surface << R"(}]},
            {"name": "Walker", "components": [{"type": "NavMeshAgent")"
                            << c.agent << R"(}]},
            {"name": "Ground", "position": [0, -0.5, 0], "scale": [60, 1, 60],
             "components": [{"type": "BoxCollider"}, {"type": "NavMeshModifier", "walkable": true}]}]})";
        SimFixture f;
        std::string error;
        auto scene = loadSceneFile(f.runtime, 0, file, LoadOptions{}, &error);
        if (!*c.error) {
            EXPECT_TRUE(scene) << error;
            continue;
        }
        const char* at = c.agent[0] ? "objects[1].components[0] " : "objects[0].components[0] ";
        EXPECT_EQ(error, file + ": " + at + c.error);
    }
}

// A scene loaded again over the same geometry (the player fell) takes a mesh built before, the last
// one or an older one; other geometry or other settings build one.
TEST(NavWorld, TheSameGeometryIsBuiltOnce) {
    auto run = [](float wallX, float cellSize) {
        Yard y;
        y.f.scene().find("Navigation")->getComponent<NavMeshSurface>()->cellSize = cellSize;
        y.wall->setPosition({wallX, 1, 0});
        NavMeshAgent& a = y.agent("Walker", {-10, 0, -10});
        y.f.begin();
        y.f.step();
        a.setDestination({10, 0, 10});
        y.f.simulate(10.0);
        EXPECT_TRUE(y.nav().built());
        return Yard::flat(a.gameObject().position(), {10, 0, 10}) < 0.5f;
    };
    // A wall where no other test puts one, so that the first run builds whatever ran before.
    const int before = NavWorld::meshesBuilt();
    EXPECT_TRUE(run(1.25f, 0.25f));
    EXPECT_EQ(NavWorld::meshesBuilt(), before + 1);
    EXPECT_TRUE(run(1.25f, 0.25f)) << "the kept mesh leads the agent round the wall as the built one did";
    EXPECT_EQ(NavWorld::meshesBuilt(), before + 1);
    EXPECT_TRUE(run(3, 0.25f));
    EXPECT_EQ(NavWorld::meshesBuilt(), before + 2);
    EXPECT_TRUE(run(1.25f, 0.25f)) << "the older mesh is kept too";
    EXPECT_EQ(NavWorld::meshesBuilt(), before + 2);
    EXPECT_TRUE(run(3, 0.3f));
    EXPECT_EQ(NavWorld::meshesBuilt(), before + 3);
}

// A cell size fit for a model, not a yard: the grid would take gigabytes.
TEST(NavWorld, AGridTooFineToHoldIsNotBuilt) {
    Yard y;
    y.f.scene().find("Navigation")->getComponent<NavMeshSurface>()->cellSize = 0.001f;
    y.f.beginHalfBuilt(
        "a cell size the surface's check refuses: the build itself must still refuse the grid");
    EXPECT_FALSE(y.nav().build());
}

TEST(NavWorld, SceneWithoutGroundHasNoMeshAndAgentsStayPut) {
    SimFixture f;
    GameObject& o = f.object("Walker");
    o.setPosition({1, 0, 2});
    auto& a = o.addComponent<NavMeshAgent>();
    f.begin();
    EXPECT_FALSE(a.setDestination({5, 0, 5}));
    f.step(10);
    EXPECT_FALSE(f.scene().service<NavWorld>().built());
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(o.position().x, 1);
    EXPECT_EQ(o.position().z, 2);
}

TEST_F(NavYard, ACrowdRunIsTheSameRunEveryTime) {
    auto run = [](int) {
        Yard y;
        std::vector<NavMeshAgent*> crowd;
        for (int i = 0; i < 12; ++i) crowd.push_back(&y.agent("Zombie", {-6.0f + i, 0, -8}));
        y.f.begin();
        for (int i = 0; i < 12; ++i) crowd[i]->setDestination({6.0f - i, 0, 8});
        y.f.simulate(4.0);
        std::vector<float> out;
        for (auto* a : crowd) {
            Vec3 p = a->gameObject().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    EXPECT_EQ(run(0), run(1));
}

}  // namespace
}  // namespace holdout
