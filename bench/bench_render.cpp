// The front end's drawing cost: the built-in city at night on day 12, the wave awake around a player
// who does not fall, drawn as `holdout play` draws it (draw list built from the scene, the renderer's
// draws, the buffers swapped and the GL queue drained with glFinish so the time is the GPU's too).
// The scene stands still while frames are timed, so every frame draws the same picture.
//
// It needs a display with OpenGL 3.3 (or ES 3.0); without one the GL benchmarks skip with the reason,
// and the draw list build, which needs no GL, still runs. On a machine without a GPU, pinned to two
// cores with Mesa's software rasteriser (the figure to compare between changes):
//
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench/bench_render
//
// or, without X, SDL_VIDEODRIVER=offscreen (where SDL's offscreen driver has EGL). Arguments of
// Google Benchmark apply, e.g. --benchmark_filter=1280 for the 1280x720 figure only.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "app/Game.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Zombie.h"
#include "game/enemies/health.h"

#ifdef HOLDOUT_HAVE_FRONTEND
#include <SDL2/SDL.h>

#include "frontend/Font.h"
#include "frontend/Renderer.h"
#include "frontend/SceneDraw.h"
#include "frontend/Shapes.h"
#include "frontend/Window.h"
#endif

namespace holdout {
namespace {

#ifdef HOLDOUT_HAVE_FRONTEND

constexpr float kDt = 1.0f / 60.0f;
// Day 12 ends after some 33 s; by 45 s the night's groups have reached the player.
constexpr float kSettleSeconds = 45;

constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

int activeZombies(Scene& scene) {
    int n = 0;
    for (Component* c : scene.components())
        if (dynamic_cast<Zombie*>(c) && c->gameObject().activeInHierarchy()) ++n;
    return n;
}

// The city at night, the wave around the player; made once and shared by every benchmark.
struct NightCity {
    std::unique_ptr<Session> session;
    std::string error;
    int zombies = 0;
};

NightCity& nightCity(Vec2 screen) {
    static NightCity city = [] {
        NightCity c;
        SessionOptions o;
        o.sets = {{"day", 11}, {"tut", 6}};
        c.session = openSession(o, &c.error);
        if (!c.session) return c;
        GameObject* player = c.session->scene().find("Player");
        health* h = player ? player->getComponent<health>() : nullptr;
        if (!h) {
            c.error = "the city has no Player with a health component";
            c.session.reset();
            return c;
        }
        h->HP = 1000000;
        for (int i = 0; i < static_cast<int>(kSettleSeconds / kDt); ++i) c.session->runtime().frame(kDt);
        c.zombies = activeZombies(c.session->scene());
        return c;
    }();
    if (city.session) city.session->runtime().setScreenSize(screen);
    return city;
}

const frontend::Font& font() {
    static frontend::Font f = [] {
        frontend::Font f;
        std::string error;
        f.load(kFontRegular, kFontBold, &error);  // without it labels are not drawn, as in the game
        return f;
    }();
    return f;
}

// Triangles a draw list sends: every instance of a shape (shadow casters too), and the loose ones.
double trianglesOf(const frontend::DrawList& list) {
    static const auto perShape = [] {
        std::array<size_t, static_cast<size_t>(frontend::Shape::Count)> n{};
        for (size_t s = 0; s < n.size(); ++s)
            n[s] = frontend::buildShape(static_cast<frontend::Shape>(s)).size() / 3;
        return n;
    }();
    size_t tris = 0;
    for (size_t s = 0; s < perShape.size(); ++s)
        tris += perShape[s] * (list.opaque[s].size() + list.mirrored[s].size() + list.casters[s].size());
    for (const frontend::SeeThroughShape& t : list.transparent)
        tris += perShape[static_cast<size_t>(t.shape)];
    tris += (list.shadows.size() + list.effects.size() + list.glow.size() + list.hud.size()) / 3;
    return static_cast<double>(tris);
}

// Building the draw list alone: the CPU side of a frame, no GL needed.
void BM_Render_DrawListBuild(benchmark::State& state) {
    const Vec2 screen{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    NightCity& city = nightCity(screen);
    if (!city.session) {
        state.SkipWithError(city.error.c_str());
        return;
    }
    frontend::DrawList list;
    const frontend::Overlay overlay;
    for (auto _ : state) {
        frontend::buildDrawList(city.session->scene(), screen, font(), overlay, list);
        benchmark::DoNotOptimize(list.hud.data());
    }
    state.counters["objects_drawn"] = static_cast<double>(list.meshCount());
    state.counters["triangles"] = trianglesOf(list);
    state.counters["zombies"] = city.zombies;
}
BENCHMARK(BM_Render_DrawListBuild)->Args({1280, 720})->Unit(benchmark::kMillisecond);

// A whole frame: draw list, renderer, swap, glFinish.
void BM_Render_Frame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    frontend::WindowOptions wo;
    wo.title = "holdout bench";
    wo.width = width;
    wo.height = height;
    wo.vsync = false;  // paced by the display the time would be its refresh, not the drawing
    frontend::Window::Failure failure = frontend::Window::Failure::None;
    std::string reason;
    auto window = frontend::Window::open(wo, &failure, &reason);
    if (!window) {
        const std::string why =
            failure == frontend::Window::Failure::NoDisplay
                ? "no display (" + reason + "); run under xvfb-run or SDL_VIDEODRIVER=offscreen"
                : "no OpenGL 3.3 / ES 3.0 context (" + reason + ")";
        state.SkipWithError(why.c_str());
        return;
    }
    using FinishFn = void(GLAPIENTRY*)();
    auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    if (!finish) {
        state.SkipWithError("the GL driver has no glFinish");
        return;
    }
    const frontend::WindowGeometry g = window->geometry();
    if (g.drawableWidth != width || g.drawableHeight != height) {
        const std::string why = "the window's drawable is " + std::to_string(g.drawableWidth) + "x" +
                                std::to_string(g.drawableHeight) + ", not " + std::to_string(width) + "x" +
                                std::to_string(height) +
                                " (a larger virtual screen: xvfb-run -s \"-screen 0 " + "1920x1080x24\")";
        state.SkipWithError(why.c_str());
        return;
    }
    const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    NightCity& city = nightCity(screen);
    if (!city.session) {
        state.SkipWithError(city.error.c_str());
        return;
    }
    {
        frontend::Renderer renderer;
        std::string error;
        if (!renderer.init(window->gl(), font(), &error)) {
            state.SkipWithError(("the renderer does not start: " + error).c_str());
            return;
        }
        frontend::DrawList list;
        const frontend::Overlay overlay;
        auto drawFrame = [&] {
            frontend::buildDrawList(city.session->scene(), screen, font(), overlay, list);
            renderer.draw(list, width, height);
            window->present();
            finish();
        };
        // The first frames upload buffers and compile what the driver compiles lazily.
        for (int i = 0; i < 5; ++i) drawFrame();
        for (auto _ : state) drawFrame();
        state.counters["draw_calls"] = renderer.drawCalls();
        state.counters["triangles"] = static_cast<double>(renderer.triangles());
        state.counters["objects_drawn"] = static_cast<double>(list.meshCount());
        state.counters["zombies"] = city.zombies;
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.SetLabel(window->glVersion());
    }
}
// Software rendering varies from frame to frame; two seconds of frames give a steady figure.
BENCHMARK(BM_Render_Frame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

#else

void BM_Render_Frame(benchmark::State& state) {
    state.SkipWithError("built without the front end (HOLDOUT_FRONTEND=OFF)");
}
BENCHMARK(BM_Render_Frame);

#endif

}  // namespace
}  // namespace holdout

BENCHMARK_MAIN();
