// Loading the built-in city and writing its state dump.
//
//   BM_Load_OpenSession   what `holdout sim` and `holdout play` pay before the first frame: the scene
//                         list, content/city.json and its prefab files read, the objects built, begun
//   BM_Load_Scene0        the city built again by build index in a running session, from the plan its
//                         first load recorded, with no frame between (the scene before freed included)
//   BM_Load_Scene0_BuiltAhead
//                         the same as the game meets it when the player falls or a day is won: after the
//                         frames that built the next scene ahead (frames_ahead) and freed the one before,
//                         so that the load ends the old scene's services and begins the new one
//   BM_Dump_City*         the state dump of `holdout sim --dump`: the city as loaded, and at night
//                         with the wave awake (more objects active, more fields off their defaults)
//
//   build/bench/bench/bench_load

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "engine/content/Dump.h"
#include "engine/scene/Scene.h"
#include "game/enemies/health.h"

namespace holdout {
namespace {

constexpr float kDt = 1.0f / 60.0f;

SessionOptions cityOptions() {
    SessionOptions o;
    o.sets = {{"day", 11}, {"tut", 6}};
    return o;
}

void BM_Load_OpenSession(benchmark::State& state) {
    const SessionOptions o = cityOptions();
    size_t objects = 0;
    for (auto _ : state) {
        std::string error;
        auto session = openSession(o, &error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.PauseTiming();
        objects = session->scene().components().size();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["components"] = static_cast<double>(objects);
}
BENCHMARK(BM_Load_OpenSession)->Unit(benchmark::kMillisecond);

// The city loaded again in a running session. Built ahead: as a game meets it, after the frames that
// built it ahead (counted), so that the load only begins it; else from its plan, with no frame between.
void loadAgain(benchmark::State& state, bool builtAhead) {
    std::string error;
    auto session = openSession(cityOptions(), &error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    Runtime& runtime = session->runtime();
    int aheadFrames = 0;
    for (auto _ : state) {
        if (builtAhead) {
            state.PauseTiming();
            aheadFrames = 0;
            while (!session->library().prepared(0) && aheadFrames < 600) {
                runtime.frame(kDt);
                ++aheadFrames;
            }
            state.ResumeTiming();
        }
        runtime.loadScene(0);
        if (!session->loadError().empty()) {
            state.SkipWithError(session->loadError().c_str());
            return;
        }
    }
    if (builtAhead) state.counters["frames_ahead"] = aheadFrames;
}

void BM_Load_Scene0(benchmark::State& state) { loadAgain(state, false); }
BENCHMARK(BM_Load_Scene0)->Unit(benchmark::kMillisecond);
void BM_Load_Scene0_BuiltAhead(benchmark::State& state) { loadAgain(state, true); }
BENCHMARK(BM_Load_Scene0_BuiltAhead)->Unit(benchmark::kMillisecond);

void dumpCity(benchmark::State& state, float seconds) {
    std::string error;
    auto session = openSession(cityOptions(), &error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (seconds > 0) {
        if (GameObject* p = session->scene().find("Player"))
            if (auto* h = p->getComponent<health>()) h->HP = 1000000;
        const int frames = static_cast<int>(seconds / kDt);
        for (int i = 0; i < frames; ++i) session->runtime().frame(kDt);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string dump = dumpState(session->scene(), session->store(), seconds, 0);
        bytes = dump.size();
        benchmark::DoNotOptimize(dump.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * static_cast<int64_t>(state.iterations()));
}

void BM_Dump_CityLoaded(benchmark::State& state) { dumpCity(state, 0); }
BENCHMARK(BM_Dump_CityLoaded)->Unit(benchmark::kMillisecond);

void BM_Dump_CityAtNight(benchmark::State& state) { dumpCity(state, 45); }
BENCHMARK(BM_Dump_CityAtNight)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace holdout

BENCHMARK_MAIN();
