// A night at scale, the workload that bench/night_vs_peer.sh runs beside the peer engine: a 200 x 200 m
// ground with eight 4 x 2 x 4 boxes round the centre, N zombies from the game's own prefab (3.5 m/s)
// woken on rings 55-65 m out by a spawn group and chasing a player at the centre, who holds a pistol
// firing pooled bullets (r 0.1 m, 15 m/s) every 0.075 s into a 12 m reach, and cannot die. Zombies
// take 3 hits. Physics at 50 Hz, frames of 1/60 s, 3,000 frames.
//
// Reports ms per frame, heap allocations per frame (operator new, counted over the measured frames),
// the process's peak resident memory, and the shots fired and the zombies killed over the frames.
// One N per process gives a clean peak:
//   bench_night --benchmark_filter='BM_Night/500$'
// With HOLDOUT_NIGHT_DUMP set to a folder, the first run of each N leaves its end state there as
// night_N.json (the state dump), so that two builds can be compared run for run.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/content/Dump.h"
#include "engine/content/Loader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Zombie.h"
#include "game/enemies/ZombieGenerator.h"
#include "game/weapons/GunHold.h"
#include "support/SimFixture.h"

namespace {
std::atomic<int64_t> gAllocations{0};
}

// Counted replacements of the global allocation functions; GCC cannot see that the matching deletes
// below free what these return.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace holdout {
namespace {

using nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 3000;
constexpr int kBullets = 60;
constexpr int32_t kRounds = 2000000000;

json box(const std::string& name, std::array<float, 3> pos, std::array<float, 3> size, bool walkable) {
    return {
        {"name", name},
        {"position", pos},
        {"components",
         {{{"type", "BoxCollider"}, {"size", size}}, {{"type", "NavMeshModifier"}, {"walkable", walkable}}}}};
}

json label(const std::string& name) { return {{"name", name}, {"components", {{{"type", "Text"}}}}}; }

json nightScene(int n) {
    json objects = json::array();
    objects.push_back(
        {{"name", "Navigation"}, {"components", {{{"type", "NavMeshSurface"}, {"maxAgents", n}}}}});
    objects.push_back(box("Ground", {0, -0.5f, 0}, {200, 1, 200}, true));
    for (float x : {-30.0f, 0.0f, 30.0f})
        for (float z : {-30.0f, 0.0f, 30.0f})
            if (x != 0 || z != 0) objects.push_back(box("Block", {x, 1, z}, {4, 2, 4}, false));
    objects.push_back({{"name", "Labels"},
                       {"children", {label("Pistol"), label("Assault"), label("Shotgun"), label("Kills")}}});

    json pool = json::array();
    for (int i = 0; i < kBullets; ++i)
        pool.push_back({{"name", "Bullet"},
                        {"active", false},
                        {"components",
                         {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                          {{"type", "SphereCollider"}, {"radius", 0.1}},
                          {{"type", "bullets"}, {"speed", 15}, {"deadtime", 5}}}}});
    json guns = {{{"name", "Bat"}, {"tag", "closeCombat"}, {"active", false}},
                 {{"name", "Pistol"},
                  {"tag", "pistol"},
                  {"active", false},
                  {"position", {0.3, 1.0, 0.5}},
                  {"children",
                   // 0.075 s fires every 6 frames here, as the peer's gun does (0.1 s fired every 7 or 8).
                   {{{"name", "Muzzle"},
                     {"active", false},
                     {"components", {{{"type", "BulletControl"}, {"shootTime", 0.075}}}},
                     {"children", pool}}}}}};
    objects.push_back(
        {{"name", "Player"},
         {"tag", "Player"},
         {"components",
          {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}, {"center", {0, 0.9, 0}}},
           {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
           {{"type", "Player"}, {"ammos", {"Labels/Pistol", "Labels/Assault", "Labels/Shotgun"}}},
           {{"type", "health"}, {"HP", 2000000000}},
           {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 12}, {"center", {0, 1, 0}}},
           {{"type", "GunHold"},
            {"guns", {"./Guns/Bat", "./Guns/Pistol"}},
            {"bullets", {nullptr, "./Guns/Pistol/Muzzle"}},
            {"killnum", "Labels/Kills"}}}},
         {"children", {{{"name", "Guns"}, {"children", guns}}}}});

    // Eleven rings 55-65 m out, as the peer spreads its enemies.
    json zombies = json::array();
    const int rings = 11;
    const int perRing = (n + rings - 1) / rings;
    for (int i = 0; i < n; ++i) {
        int k = i % rings;
        float a = static_cast<float>(i / rings) * 6.2831853f / static_cast<float>(perRing) +
                  static_cast<float>(k) * 0.37f;
        float r = 55.0f + static_cast<float>(k);
        zombies.push_back({{"prefab", "prefabs/zombie.json"},
                           {"position", {std::cos(a) * r, 0, std::sin(a) * r}},
                           {"set", {{"NavMeshAgent.speed", 3.5}, {"Zombie.HP", 3}}}});
    }
    objects.push_back(
        {{"name", "Night"}, {"components", {{{"type", "ZombieGenerator"}}}}, {"children", zombies}});
    return {{"objects", objects}};
}

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Zombies that fell and were put back in the pool walk again, as a spawn group wakes them.
void rewake(GameObject& group) {
    for (GameObject* z : group.children()) {
        if (z->activeSelf()) continue;
        z->setActive(true);
        if (auto* agent = z->getComponent<NavMeshAgent>()) {
            agent->setEnabled(true);
            agent->resume();
        }
    }
}

// How the crowd stands at the end: zombies near the player, the closest pair of walking zombies (the
// fallen are out of the crowd until they are put back), and the pairs whose capsules (r 0.4) overlap
// by more than a tenth of their radius.
struct Crowd {
    int awake = 0, near = 0, overlapping = 0;
    float closest = 1e9f;
};
Crowd crowdAtEnd(GameObject& group, const Vec3& player) {
    constexpr float kRadius = 0.4f;
    Crowd c;
    std::vector<Vec3> at;
    for (GameObject* z : group.children())
        if (z->activeInHierarchy()) {
            ++c.awake;
            if (auto* zombie = z->getComponent<Zombie>(); zombie && !zombie->dead)
                at.push_back(z->position());
        }
    for (size_t i = 0; i < at.size(); ++i) {
        if (distance(at[i], player) < 3) ++c.near;
        for (size_t j = i + 1; j < at.size(); ++j) {
            const float d = distance(at[i], at[j]);
            c.closest = std::min(c.closest, d);
            if (d < 2 * kRadius - 0.1f * kRadius) ++c.overlapping;
        }
    }
    return c;
}

void BM_Night(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto file = std::filesystem::temp_directory_path() /
                      ("holdout_night_" + std::to_string(n) + "_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << nightScene(n).dump();
    int64_t allocations = 0;
    int64_t frames = 0;
    double seconds = 0;
    Crowd crowd;
    int64_t shots = 0, kills = 0;
    bool dumped = false;
    for (auto _ : state) {
        state.PauseTiming();
        test::SimFixture f;
        f.store.set("curGun", 1);
        f.store.set("pistolAmmo", kRounds);
        std::string error;
        auto scene = loadSceneFile(f.runtime, 0, file, LoadOptions{defaultContentDir()}, &error);
        if (!scene) {
            state.SkipWithError(error.c_str());
            break;
        }
        f.runtime.setScene(std::move(scene));
        f.begin();
        f.step();  // the navigation mesh is built in the first frame: the load's, not the night's
        wakeChildren(*f.scene().find("Night"), n);
        state.ResumeTiming();
        GameObject& night = *f.scene().find("Night");
        const auto& holder = *f.scene().find("Player")->getComponent<GunHold>();
        const int64_t killsBefore = f.store.get("kill");
        const int64_t before = gAllocations.load();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            f.runtime.frame(kDt);
            // The spawn group sends the fallen back, so the night keeps its size as the peer's does.
            if (i % 60 == 59) rewake(night);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations += gAllocations.load() - before;
        frames += kFrames;
        state.PauseTiming();
        crowd = crowdAtEnd(night, f.scene().find("Player")->position());
        if (const char* dir = std::getenv("HOLDOUT_NIGHT_DUMP"); dir && !dumped) {
            dumped = true;
            std::ofstream(std::filesystem::path(dir) / ("night_" + std::to_string(n) + ".json"))
                << dumpState(f.scene(), f.store, kFrames * kDt, kFrames);
        }
        // The holder's working count is the store's less what it spent since it last wrote back.
        shots += kRounds - holder.Ammo;
        kills += f.store.get("kill") - killsBefore;
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
    state.counters["zombies"] = n;
    state.counters["awake_at_end"] = crowd.awake;
    state.counters["within_3m"] = crowd.near;
    state.counters["pairs_overlapping"] = crowd.overlapping;
    state.counters["closest_pair_m"] = crowd.closest;
    const double perFrame = frames ? 1.0 / static_cast<double>(frames) : 0;
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["kills"] = static_cast<double>(kills);
    state.counters["ms_per_frame"] = seconds * 1000.0 * perFrame;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) * perFrame;
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_Night)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace holdout

BENCHMARK_MAIN();
