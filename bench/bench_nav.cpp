// Navigation: building a city-sized mesh, and one crowd update of a wave chasing the player.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

constexpr float kDt = 1.0f / 60.0f;

void markedBox(test::SimFixture& f, Vec3 pos, Vec3 size, bool walkable) {
    GameObject& o = f.object(walkable ? "Ground" : "Block");
    o.setPosition(pos);
    o.addComponent<BoxCollider>().size = size;
    o.addComponent<NavMeshModifier>().walkable = walkable;
}

// A city of the built-in one's size: 260 x 200 m of ground with a block every 20 m and a parked car
// beside each crossing, at the game's cell size.
void buildCity(test::SimFixture& f, int maxAgents) {
    auto& s = f.object("Navigation").addComponent<NavMeshSurface>();
    s.maxAgents = maxAgents;
    markedBox(f, {70, -0.5f, 0}, {260, 1, 200}, true);
    for (float x = -50; x <= 190; x += 20)
        for (float z = -90; z <= 90; z += 20) {
            markedBox(f, {x, 4, z}, {12, 8, 12}, false);
            markedBox(f, {x + 9, 0.75f, z + 9}, {2, 1.5f, 4}, false);
        }
}

void BM_NavMeshBuild_City(benchmark::State& state) {
    for (auto _ : state) {
        test::SimFixture f;
        buildCity(f, 256);
        f.begin();
        benchmark::DoNotOptimize(f.scene().service<NavWorld>().build());
    }
}
BENCHMARK(BM_NavMeshBuild_City)->Unit(benchmark::kMillisecond);

// One frame of a wave: every zombie told the player's position (as the zombies do each frame), then
// the crowd update that moves them and writes their objects.
void BM_CrowdUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    test::SimFixture f;
    buildCity(f, n);
    std::vector<NavMeshAgent*> agents;
    // Spawn points round the player's square, 35-50 m out, in the streets between the blocks.
    const Vec3 spawns[] = {{-40, 0, -40}, {40, 0, -40}, {-40, 0, 40}, {40, 0, 40}, {0, 0, -60}};
    for (int i = 0; i < n; ++i) {
        GameObject& o = f.object("Zombie");
        Vec3 at = spawns[i % 5] + Vec3{(i / 5 % 5) * 1.5f - 3, 0, (i / 25 % 40) * 1.5f - 3};
        o.setPosition({at.x, 0, at.z});
        agents.push_back(&o.addComponent<NavMeshAgent>());
    }
    f.begin();
    NavWorld& nav = f.scene().service<NavWorld>();
    float t = 0;
    auto frame = [&] {
        Vec3 player{20 * std::cos(t * 0.3f), 0, 20 * std::sin(t * 0.3f)};
        for (NavMeshAgent* a : agents) a->setDestination(player);
        nav.frameStep(kDt);
        t += kDt;
    };
    for (int i = 0; i < 120; ++i) frame();  // paths planned, the wave under way
    for (auto _ : state) frame();
    int onMesh = 0;
    for (NavMeshAgent* a : agents) onMesh += a->isOnNavMesh();
    state.counters["agents"] = onMesh;
}
BENCHMARK(BM_CrowdUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace holdout

BENCHMARK_MAIN();
