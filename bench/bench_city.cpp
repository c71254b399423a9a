// The whole game on the built-in city at day 12: 60 s of game time at 60 frames per second. The day
// ends after about 33 s and a full wave (five groups of 15 and a boss) comes for the player, who
// stands still and, unarmed, falls some 20 s later; the scene then loads again. Measures what
// `holdout sim --set day=11 --set tut=6 --seconds 60` spends on the simulation, without the load,
// and, with a player who does not fall, a wave that lasts to the end of the run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/Game.h"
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
