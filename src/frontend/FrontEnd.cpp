#include "frontend/FrontEnd.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/scene/Runtime.h"
#include "frontend/Font.h"
#include "frontend/Renderer.h"
#include "frontend/SceneDraw.h"

namespace holdout::frontend {

namespace {
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr double kNoticeSeconds = 12;

std::string format(const char* fmt, double a, double b = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}
}  // namespace

float playedFrameTime(double measured, float maxFrameTime) {
    if (!(measured > 0)) return 0;
    return static_cast<float>(std::min(measured, static_cast<double>(maxFrameTime)));
}

int runLoop(Window& window, Runtime& runtime, const LoopOptions& options, std::string* error) {
    Font font;
    std::string fontError;
    // Without the font the game still runs; its labels are simply not drawn.
    if (!font.load(kFontRegular, kFontBold, &fontError))
        std::fprintf(stderr, "holdout play: %s\n", fontError.c_str());
    Renderer renderer;
    if (!renderer.init(window.gl(), font, error)) return 1;

    PointerInput pointer(runtime.input());
    DrawList list;
    Overlay overlay;
    bool showStats = options.showStats;
    double gameTime = 0, wall = 0;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = 1.0f / 60.0f;
    // Frame-time readout, averaged over half a second.
    double statAccum = 0, statWorst = 0, statShown = 0, statWorstShown = 0;
    int statFrames = 0;

    for (;;) {
        const Window::Events ev = window.poll(pointer);
        if (ev.quit) break;
        if (ev.toggleStats) showStats = !showStats;

        const WindowGeometry g = window.geometry();
        if (g.drawableWidth <= 0 || g.drawableHeight <= 0) {  // minimised: nothing to draw, the game waits
            SDL_Delay(50);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        runtime.setScreenSize({static_cast<float>(g.drawableWidth), static_cast<float>(g.drawableHeight)});
        if (options.beforeFrame) options.beforeFrame(gameTime);
        const float played = options.fixedFrameTime > 0 ? options.fixedFrameTime : dt;
        runtime.frame(played);
        gameTime += played;

        Scene* scene = runtime.scene();
        overlay.stats.clear();
        if (showStats) {
            overlay.stats.push_back(
                format("frame %.1f ms (worst %.1f ms)", statShown * 1000, statWorstShown * 1000));
            overlay.stats.push_back(format("%.0f frames per second", statShown > 0 ? 1 / statShown : 0));
            overlay.stats.push_back(format("%.0f shapes, %.0f draw calls",
                                           static_cast<double>(list.meshCount()), renderer.drawCalls()));
            overlay.stats.push_back(format("game time %.1f s", gameTime));
            overlay.stats.push_back(window.glVersion());
        }
        overlay.notice = options.liveNotice ? options.liveNotice() : std::string();
        if (overlay.notice.empty() && wall < kNoticeSeconds) overlay.notice = options.notice;
        if (scene)
            buildDrawList(*scene, {static_cast<float>(g.drawableWidth), static_cast<float>(g.drawableHeight)},
                          font, overlay, list);
        else
            list.clear();
        renderer.draw(list, g.drawableWidth, g.drawableHeight);

        if (options.quitAfter >= 0 && gameTime + 1e-9 >= options.quitAfter) {
            if (!options.screenshot.empty()) {
                int w = 0, h = 0;
                const auto pixels = window.readPixels(&w, &h);
                if (!writePng(options.screenshot, pixels, w, h, error)) return 1;
            }
            break;
        }
        window.present();

        if (options.maxFramesPerSecond > 0) {
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - last) / static_cast<double>(freq);
            const double room = 1.0 / options.maxFramesPerSecond - spent;
            if (room > 0.001) SDL_Delay(static_cast<Uint32>(room * 1000));
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double measured = static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        wall += measured;
        dt = playedFrameTime(measured, options.maxFrameTime);
        statAccum += measured;
        statWorst = std::max(statWorst, measured);
        ++statFrames;
        if (statAccum >= 0.5) {
            statShown = statAccum / statFrames;
            statWorstShown = statWorst;
            statAccum = statWorst = 0;
            statFrames = 0;
        }
    }
    return 0;
}

}  // namespace holdout::frontend
