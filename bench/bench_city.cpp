// The whole game on the built-in city.
//
// BM_City_Day12_60s: 60 s of game time at 60 frames per second at day 12. The day ends after about
// 33 s and a full wave (five groups of 15 and a boss) comes for the player, who stands still and,
// unarmed, falls some 20 s later; the scene then loads again. Measures what
// `holdout sim --set day=11 --set tut=6 --seconds 60` spends on the simulation, without the load,
// and, with a player who does not fall, a wave that lasts to the end of the run.
//
// BM_City_600s_WorstFrame: ten minutes of the city, frame by frame, at day 12 (a night's end, and the
// city loaded again, every minute or so) and as a fresh game. Reports the worst frame and what it
// spent its time on: navigation (the navigation service's frame step, the mesh builds included),
// physics (the physics steps with the trigger and contact events they deliver), the scene loaded
// again at the end of a frame, or the game (everything else: components' updates, delayed calls,
// animation); and the worst frame's cost in navigation, over all frames and after the first. Meshes
// are kept for the whole process: the first run pays for those that the later ones find built.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Zombie.h"
#include "game/enemies/health.h"

namespace holdout {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 60 * 60;

int activeZombies(Scene& scene) {
    int n = 0;
    for (Component* c : scene.components())
        if (dynamic_cast<Zombie*>(c) && c->gameObject().activeInHierarchy()) ++n;
    return n;
}

void runCity(benchmark::State& state, bool holdOut) {
    int zombies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SessionOptions o;
        o.sets = {{"day", 11}, {"tut", 6}};
        std::string error;
        auto session = openSession(o, &error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (holdOut)
            if (GameObject* p = session->scene().find("Player"))
                if (auto* h = p->getComponent<health>()) h->HP = 1000000;
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) session->runtime().frame(kDt);
        state.PauseTiming();
        zombies = activeZombies(session->scene());
        session.reset();
        state.ResumeTiming();
    }
    state.counters["zombies_at_end"] = zombies;
    state.counters["frames_per_s"] = benchmark::Counter(
        static_cast<double>(kFrames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_City_Day12_60s(benchmark::State& state) { runCity(state, false); }
BENCHMARK(BM_City_Day12_60s)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_City_Day12_60s_PlayerHoldsOut(benchmark::State& state) { runCity(state, true); }
BENCHMARK(BM_City_Day12_60s_PlayerHoldsOut)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the worst frame of a long run

using Clock = std::chrono::steady_clock;

// What one frame spent, in seconds.
struct FrameCost {
    double total = 0, navigation = 0, physics = 0, load = 0;
    double game() const { return std::max(0.0, total - navigation - physics - load); }
};

// Services that only read the clock: installed round the physics world (order 0) and the navigation
// (order 10), so that the phases between them are timed from inside the frame.
template <int Order>
class Probe : public SceneService {
public:
    Probe(double* acc, bool opens) : acc_(acc), opens_(opens) {}
    int order() const override { return Order; }
    void fixedStep(float) override {
        if (Order == -1 || Order == 1) mark();
    }
    void frameStep(float) override {
        if (Order == 9 || Order == 11) mark();
    }

private:
    void mark() {
        const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        *acc_ += opens_ ? -now : now;
    }
    double* acc_;
    bool opens_;
};

void probe(Scene& s, FrameCost& c) {
    s.provideService<Probe<-1>>(std::make_unique<Probe<-1>>(&c.physics, true));
    s.provideService<Probe<1>>(std::make_unique<Probe<1>>(&c.physics, false));
    s.provideService<Probe<9>>(std::make_unique<Probe<9>>(&c.navigation, true));
    s.provideService<Probe<11>>(std::make_unique<Probe<11>>(&c.navigation, false));
}

const char* causeOf(const FrameCost& c) {
    const double game = c.game();
    if (c.navigation >= c.physics && c.navigation >= c.load && c.navigation >= game) return "navigation";
    if (c.physics >= c.load && c.physics >= game) return "physics";
    return c.load >= game ? "scene load" : "game";
}

void runLong(benchmark::State& state, const SessionOptions& o) {
    constexpr int kLongFrames = 600 * 60;
    FrameCost worst, worstNav;
    int worstFrame = -1;
    double sum = 0, navOver4 = 0, worstLater = 0, worstNavLater = 0;
    std::vector<double> totals;
    totals.reserve(kLongFrames);
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto session = openSession(o, &error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        Runtime& rt = session->runtime();
        FrameCost cost;
        int loads = rt.scenesLoaded();
        probe(*rt.scene(), cost);
        state.ResumeTiming();
        for (int i = 0; i < kLongFrames; ++i) {
            cost = FrameCost{};
            const auto t0 = Clock::now();
            rt.frame(kDt);
            cost.total = std::chrono::duration<double>(Clock::now() - t0).count();
            if (rt.scenesLoaded() != loads) {
                // Loaded at the end of this frame: what the tick's phases leave of it is mostly the load.
                loads = rt.scenesLoaded();
                probe(*rt.scene(), cost);
                cost.load = cost.game();
            }
            sum += cost.total;
            totals.push_back(cost.total);
            if (cost.navigation > 0.004) ++navOver4;
            if (i > 0) {
                worstLater = std::max(worstLater, cost.total);
                worstNavLater = std::max(worstNavLater, cost.navigation);
            }
            if (cost.total > worst.total) {
                worst = cost;
                worstFrame = i;
            }
            if (cost.navigation > worstNav.navigation) worstNav = cost;
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    std::sort(totals.begin(), totals.end());
    const auto ms = [](double s) { return s * 1e3; };
    char label[256];
    std::snprintf(label, sizeof label, "worst %.2f ms at frame %d (%.2f s): %s (nav %.2f, physics %.2f, load %.2f, game %.2f)",
                  ms(worst.total), worstFrame, worstFrame * kDt, causeOf(worst), ms(worst.navigation),
                  ms(worst.physics), ms(worst.load), ms(worst.game()));
    state.SetLabel(label);
    state.counters["mean_ms"] = ms(sum / static_cast<double>(totals.size()));
    state.counters["p99_ms"] = ms(totals[totals.size() * 99 / 100]);
    state.counters["worst_ms"] = ms(worst.total);
    state.counters["worst_after_frame0_ms"] = ms(worstLater);
    state.counters["worst_nav_ms"] = ms(worstNav.navigation);
    state.counters["worst_nav_after_frame0_ms"] = ms(worstNavLater);
    state.counters["nav_frames_over_4ms"] = navOver4;
    state.counters["meshes_built"] = NavWorld::meshesBuilt();
}

void BM_City_600s_WorstFrame_Day12(benchmark::State& state) {
    SessionOptions o;
    o.sets = {{"day", 11}, {"tut", 6}};
    runLong(state, o);
}
BENCHMARK(BM_City_600s_WorstFrame_Day12)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_City_600s_WorstFrame_FreshGame(benchmark::State& state) { runLong(state, SessionOptions{}); }
BENCHMARK(BM_City_600s_WorstFrame_FreshGame)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same run as the command line does it, load and process start included.
void BM_City_Day12_60s_Command(benchmark::State& state) {
    const std::string cmd =
        std::string(HOLDOUT_BINARY) + " sim --set day=11 --set tut=6 --seconds 60 > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError(("failed: " + cmd).c_str());
            return;
        }
}
BENCHMARK(BM_City_Day12_60s_Command)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace holdout

BENCHMARK_MAIN();
