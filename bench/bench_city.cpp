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
// again at the end of a frame, the next load's scene built ahead in the frame's spare time, or the
// game (everything else: components' updates, delayed calls, animation, the scene a load replaced
// freed a frame later); and the most a frame spent in navigation and in building ahead. Each runs twice in
// the process: the first run builds the meshes (at the load, and as the first frame's changes settle), the
// second finds them kept, as every load of a game after its first does. The counters are the second run's,
// but for first_*.
//
// BM_City_FirstSeconds_Paced60Hz: the first three seconds of a game at day 12 in a process that has
// built no mesh yet, each frame held to 1/60 s of wall time as a window plays it: the most a frame
// spends in navigation, the swap at 0.5 s to the mesh the worker built included. Registered first, so
// that it runs before the others here have filled the cache.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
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

void BM_City_FirstSeconds_Paced60Hz(benchmark::State& state);
BENCHMARK(BM_City_FirstSeconds_Paced60Hz)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The city at day 12, past the tutorial; none (the bench skipped, saying why) when it cannot load.
std::unique_ptr<Session> openCity(benchmark::State& state) {
    SessionOptions o;
    o.sets = {{"day", 11}, {"tut", 6}};
    std::string error;
    auto session = openSession(o, &error);
    if (!session) state.SkipWithError(error.c_str());
    return session;
}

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
        auto session = openCity(state);
        if (!session) return;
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
    double total = 0, navigation = 0, physics = 0, load = 0, ahead = 0;
    double game() const { return std::max(0.0, total - navigation - physics - load - ahead); }
};

// A service that only reads the clock, installed just before or just after the physics world
// (order 0) or the navigation (order 10): each pair adds the time between its two to `into`.
template <int Order>
class Probe : public SceneService {
    static constexpr bool kPhysics = Order == -1 || Order == 1;
    static constexpr bool kOpens = Order == -1 || Order == 9;

public:
    explicit Probe(double* into) : into_(into) {}
    int order() const override { return Order; }
    void fixedStep(float) override {
        if (kPhysics) mark();
    }
    void frameStep(float) override {
        if (!kPhysics) mark();
    }

private:
    void mark() {
        const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        *into_ += kOpens ? -now : now;
    }
    double* into_;
};

void probe(Scene& s, FrameCost& c) {
    s.provideService<Probe<-1>>(std::make_unique<Probe<-1>>(&c.physics));
    s.provideService<Probe<1>>(std::make_unique<Probe<1>>(&c.physics));
    s.provideService<Probe<9>>(std::make_unique<Probe<9>>(&c.navigation));
    s.provideService<Probe<11>>(std::make_unique<Probe<11>>(&c.navigation));
}

const char* causeOf(const FrameCost& c) {
    const std::pair<double, const char*> parts[] = {{c.navigation, "navigation"},
                                                    {c.physics, "physics"},
                                                    {c.load, "scene load"},
                                                    {c.ahead, "the next load built ahead"},
                                                    {c.game(), "game"}};
    return std::max_element(std::begin(parts), std::end(parts),
                            [](const auto& a, const auto& b) { return a.first < b.first; })
        ->second;
}

// One ten-minute run, frame by frame.
struct LongRun {
    FrameCost worst;
    int worstFrame = -1;
    double worstNavigation = 0, worstAhead = 0, mean = 0, p99 = 0;
    int navigationOver4ms = 0;
};

LongRun runLong(Runtime& rt) {
    constexpr int kLongFrames = 600 * 60;
    LongRun r;
    std::vector<double> totals;
    totals.reserve(kLongFrames);
    FrameCost cost;
    int loads = rt.scenesLoaded();
    probe(*rt.scene(), cost);
    // The game's own building ahead, timed.
    const Runtime::ScenePreparer prepare = rt.scenePreparer();
    rt.setScenePreparer([&cost, prepare](Runtime& r, int index) {
        const auto t0 = Clock::now();
        prepare(r, index);
        cost.ahead += std::chrono::duration<double>(Clock::now() - t0).count();
    });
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
        totals.push_back(cost.total);
        r.mean += cost.total / kLongFrames;
        if (cost.navigation > 0.004) ++r.navigationOver4ms;
        r.worstNavigation = std::max(r.worstNavigation, cost.navigation);
        r.worstAhead = std::max(r.worstAhead, cost.ahead);
        if (cost.total > r.worst.total) {
            r.worst = cost;
            r.worstFrame = i;
        }
    }
    std::nth_element(totals.begin(), totals.begin() + kLongFrames * 99 / 100, totals.end());
    r.p99 = totals[kLongFrames * 99 / 100];
    return r;
}

void BM_City_FirstSeconds_Paced60Hz(benchmark::State& state) {
    constexpr int kPacedFrames = 3 * 60;
    FrameCost worst;
    int worstFrame = -1;
    for (auto _ : state) {
        auto session = openCity(state);
        if (!session) return;
        FrameCost cost;
        probe(session->scene(), cost);
        auto next = Clock::now();
        for (int i = 0; i < kPacedFrames; ++i) {
            cost = FrameCost{};
            session->runtime().frame(kDt);
            if (cost.navigation > worst.navigation) worst = cost, worstFrame = i;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    state.counters["worst_nav_ms"] = worst.navigation * 1e3;
    state.counters["worst_nav_at_s"] = worstFrame * kDt;
    state.counters["meshes_built"] = NavWorld::meshesBuilt();
}

// Two runs in one process: the first builds the meshes, the second finds them kept (as every later
// load in a game does).
void runTwice(benchmark::State& state, const SessionOptions& o) {
    std::vector<LongRun> runs;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto session = openSession(o, &error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        runs.push_back(runLong(session->runtime()));
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    const auto ms = [](double s) { return s * 1e3; };
    std::string label;
    for (size_t i = 0; i < runs.size(); ++i) {
        const LongRun& r = runs[i];
        char line[200];
        std::snprintf(
            line, sizeof line,
            "%srun %zu: worst %.2f ms at %.2f s, %s (nav %.2f, physics %.2f, load %.2f, ahead %.2f, "
            "game %.2f)",
            i ? "; " : "", i + 1, ms(r.worst.total), r.worstFrame * kDt, causeOf(r.worst),
            ms(r.worst.navigation), ms(r.worst.physics), ms(r.worst.load), ms(r.worst.ahead),
            ms(r.worst.game()));
        label += line;
    }
    state.SetLabel(label);
    const LongRun& first = runs.front();
    const LongRun& last = runs.back();
    state.counters["first_worst_ms"] = ms(first.worst.total);
    state.counters["first_worst_nav_ms"] = ms(first.worstNavigation);
    state.counters["mean_ms"] = ms(last.mean);
    state.counters["p99_ms"] = ms(last.p99);
    state.counters["worst_ms"] = ms(last.worst.total);
    state.counters["worst_nav_ms"] = ms(last.worstNavigation);
    state.counters["worst_ahead_ms"] = ms(last.worstAhead);
    state.counters["nav_over_4ms"] = last.navigationOver4ms;
    state.counters["meshes_built"] = NavWorld::meshesBuilt();
}

void BM_City_600s_WorstFrame_Day12(benchmark::State& state) {
    SessionOptions o;
    o.sets = {{"day", 11}, {"tut", 6}};
    runTwice(state, o);
}
BENCHMARK(BM_City_600s_WorstFrame_Day12)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_City_600s_WorstFrame_FreshGame(benchmark::State& state) { runTwice(state, SessionOptions{}); }
BENCHMARK(BM_City_600s_WorstFrame_FreshGame)->Unit(benchmark::kMillisecond)->Iterations(2);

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
