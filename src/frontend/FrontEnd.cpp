#include "frontend/FrontEnd.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <map>
#include <memory>

#include "engine/content/Dump.h"
#include "engine/nav/NavWorld.h"
#include "engine/prefs/Store.h"
#endif

#include "engine/scene/Runtime.h"
#include "frontend/Font.h"
#include "frontend/Page.h"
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

namespace {
constexpr size_t kFineBins = 10'000;   // 0.01 ms each, below 100 ms
constexpr size_t kCoarseBins = 9'900;  // 1 ms each, from 100 ms to 10 s
}  // namespace

FrameTimes::FrameTimes() : counts_(kFineBins + kCoarseBins + 1), longest_(counts_.size()) {}

size_t FrameTimes::binOf(float seconds) {
    const double ms = std::max(0.0, static_cast<double>(seconds) * 1000.0);
    if (ms < 100) return std::min(kFineBins - 1, static_cast<size_t>(ms * 100));
    return kFineBins + std::min(kCoarseBins, static_cast<size_t>(ms - 100));
}

void FrameTimes::add(float seconds) {
    const size_t bin = binOf(seconds);
    ++counts_[bin];
    longest_[bin] = std::max(longest_[bin], seconds);
    worst_ = std::max(worst_, seconds);
    ++count_;
}

float FrameTimes::rank(int percent) const {
    if (count_ == 0) return 0;
    const int64_t wanted = (count_ * percent + 99) / 100;
    int64_t seen = 0;
    for (size_t i = 0; i < counts_.size(); ++i)
        if ((seen += counts_[i]) >= wanted) return longest_[i];
    return worst_;
}

std::string frameTimeSummary(const FrameTimes& t) {
    if (t.count() == 0) return "frames: 0";
    char buf[160];
    std::snprintf(buf, sizeof buf, "frames: %lld, median %.1f ms, 99th percentile %.1f ms, worst %.1f ms",
                  static_cast<long long>(t.count()), t.rank(50) * 1000.0, t.rank(99) * 1000.0,
                  t.worst() * 1000.0);
    return buf;
}

float playedFrameTime(double measured, float maxFrameTime) {
    if (!(measured > 0)) return 0;
    return static_cast<float>(std::min(measured, static_cast<double>(maxFrameTime)));
}

// The state of the frame loop between frames: the desktop loop runs it in a loop of its own, the
// browser calls it once per animation frame.
class FrameLoop {
public:
    FrameLoop(Window& window, Runtime& runtime, const LoopOptions& options)
        : window_(window), runtime_(runtime), options_(options), pointer_(runtime.input()) {}

    // False with `error` set when the renderer cannot start.
    bool init(std::string* error) {
        std::string fontError;
        // Without the font the game still runs; its labels are simply not drawn.
        if (!font_.load(kFontRegular, kFontBold, &fontError))
            std::fprintf(stderr, "holdout play: %s\n", fontError.c_str());
        return renderer_.init(window_.gl(), font_, error);
    }

    enum class Step { Go, Wait, Done, Failed };

    // One frame: events, the game for the frame time `dt`, the drawing. Wait: nothing was drawn
    // (minimised); Done: the window closed or `quitAfter` passed; Failed: `error` says why.
    Step frame(float dt, std::string* error) {
        const Window::Events ev = window_.poll(pointer_);
        if (ev.quit) return Step::Done;
        Settings& settings = runtime_.settings();
        if (ev.toggleStats) settings.setShowFrameTime(!settings.showFrameTime());
        if (ev.escape) runtime_.input().keyDown(Key::Escape);
        if (ev.back) runtime_.input().keyDown(Key::Back);
        if (ev.focusLost && options_.pauseOnFocusLoss && !runtime_.paused())
            runtime_.setPause(Runtime::Pause::Menu);

        const WindowGeometry g = window_.geometry();
        if (g.drawableWidth <= 0 || g.drawableHeight <= 0) return Step::Wait;
        runtime_.setScreenSize({static_cast<float>(g.drawableWidth), static_cast<float>(g.drawableHeight)});
        runtime_.setSafeInsets(pageInsets());
        if (options_.beforeFrame) options_.beforeFrame(gameTime_);
        const float played = options_.fixedFrameTime > 0 ? options_.fixedFrameTime : dt;
        const bool paused = runtime_.paused();
        runtime_.frame(played);
        gameTime_ += played;
        ++frames_;
        if (!paused) {
            unpausedTime_ += played;
            ++unpausedFrames_;
        }
        if (options_.afterFrame) options_.afterFrame();
        if (runtime_.quitRequested()) {
#ifdef __EMSCRIPTEN__
            // A page is not closed by the game: its Quit goes back to the title.
            runtime_.requestQuit(false);
            runtime_.setPause(Runtime::Pause::Title);
#else
            return Step::Done;
#endif
        }

        Scene* scene = runtime_.scene();
        overlay_.stats.clear();
        if (options_.showStats || settings.showFrameTime()) {
            overlay_.stats.push_back(
                format("frame %.1f ms (worst %.1f ms)", statShown_ * 1000, statWorstShown_ * 1000));
            overlay_.stats.push_back(format("%.0f frames per second", statShown_ > 0 ? 1 / statShown_ : 0));
            overlay_.stats.push_back(format("%.0f shapes, %.0f draw calls",
                                            static_cast<double>(list_.meshCount()), renderer_.drawCalls()));
            overlay_.stats.push_back(format("game time %.1f s", gameTime_));
            overlay_.stats.push_back(window_.glVersion());
        }
        overlay_.notice = options_.liveNotice ? options_.liveNotice() : std::string();
        if (overlay_.notice.empty() && wall_ < kNoticeSeconds) overlay_.notice = options_.notice;
        overlay_.damageNumbers = options_.damageNumbers;
        if (scene)
            buildDrawList(*scene, {static_cast<float>(g.drawableWidth), static_cast<float>(g.drawableHeight)},
                          font_, overlay_, list_, &memory_);
        else
            list_.clear();
        renderer_.draw(list_, g.drawableWidth, g.drawableHeight);

        if (options_.quitAfter >= 0 && gameTime_ + 1e-9 >= options_.quitAfter) {
            if (!options_.screenshot.empty()) {
                int w = 0, h = 0;
                const auto pixels = window_.readPixels(&w, &h);
                if (!writePng(options_.screenshot, pixels, w, h, error)) return Step::Failed;
            }
            return Step::Done;
        }
        return Step::Go;
    }

    // Counts a frame's measured wall time into the notice's time and the frame-time readout.
    void measured(double seconds) {
        frameTimes_.add(static_cast<float>(seconds));
        wall_ += seconds;
        statAccum_ += seconds;
        statWorst_ = std::max(statWorst_, seconds);
        ++statFrames_;
        if (statAccum_ >= 0.5) {
            statShown_ = statAccum_ / statFrames_;
            statWorstShown_ = statWorst_;
            statAccum_ = statWorst_ = 0;
            statFrames_ = 0;
        }
    }

    LoopPlayed played() const { return {frames_, gameTime_, unpausedFrames_, unpausedTime_, frameTimes_}; }

private:
    Window& window_;
    Runtime& runtime_;
    LoopOptions options_;
    Font font_;
    Renderer renderer_;
    DrawMemory memory_;  // the drawing's own, from frame to frame
    PointerInput pointer_;
    DrawList list_;
    Overlay overlay_;
    double gameTime_ = 0, wall_ = 0, unpausedTime_ = 0;
    int64_t frames_ = 0, unpausedFrames_ = 0;
    FrameTimes frameTimes_;
    // Frame-time readout, averaged over half a second.
    double statAccum_ = 0, statWorst_ = 0, statShown_ = 0, statWorstShown_ = 0;
    int statFrames_ = 0;
};

int runLoop(Window& window, Runtime& runtime, const LoopOptions& options, std::string* error,
            LoopPlayed* played) {
    FrameLoop loop(window, runtime, options);
    if (!loop.init(error)) return 1;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = 1.0f / 60.0f;
    for (;;) {
        const FrameLoop::Step step = loop.frame(dt, error);
        if (step == FrameLoop::Step::Failed || step == FrameLoop::Step::Done) {
            if (played) *played = loop.played();
            return step == FrameLoop::Step::Failed ? 1 : 0;
        }
        if (step == FrameLoop::Step::Wait) {  // minimised: nothing to draw, the game waits
            SDL_Delay(50);
            last = SDL_GetPerformanceCounter();
            continue;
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
        loop.measured(measured);
        dt = playedFrameTime(measured, options.maxFrameTime);
    }
}

#ifdef __EMSCRIPTEN__

namespace {

// What the browser's frames run on; it lives as long as the page.
struct BrowserLoop {
    std::unique_ptr<Window> window;
    std::shared_ptr<void> owner;
    Runtime* runtime;
    FrameLoop loop;
    double last = 0;
    std::map<std::string, int32_t, std::less<>> persisted;
    int settingsWrites = 0;

    BrowserLoop(std::unique_ptr<Window> w, Runtime& rt, const LoopOptions& o, std::shared_ptr<void> keep)
        : window(std::move(w)),
          owner(std::move(keep)),
          runtime(&rt),
          loop(*window, rt, o),
          persisted(rt.prefs().values()) {}
};

BrowserLoop* browserLoop = nullptr;

void browserFrame(void* arg) {
    auto* b = static_cast<BrowserLoop*>(arg);
    const double now = emscripten_get_now() / 1000.0;
    const double measured = b->last > 0 ? now - b->last : 1.0 / 60.0;
    b->last = now;
    b->loop.measured(measured);
    std::string error;
    const float dt = playedFrameTime(measured, 0.1f);
    const FrameLoop::Step step = b->loop.frame(dt, &error);
    // The store has written its file when its values changed (and the settings theirs); the browser
    // keeps those files only once they are copied into its own storage.
    const int settingsWrites = b->runtime->settings().writes();
    if (b->runtime->prefs().values() != b->persisted || settingsWrites != b->settingsWrites) {
        b->persisted = b->runtime->prefs().values();
        b->settingsWrites = settingsWrites;
        EM_ASM({
            if (Module.holdoutPersist) Module.holdoutPersist();
        });
    }
    if (step == FrameLoop::Step::Failed) std::fprintf(stderr, "holdout play: %s\n", error.c_str());
}

}  // namespace

int runBrowserLoop(std::unique_ptr<Window> window, Runtime& runtime, const LoopOptions& options,
                   std::shared_ptr<void> owner, std::string* error) {
    auto* b = new BrowserLoop(std::move(window), runtime, options, std::move(owner));
    if (!b->loop.init(error)) {
        delete b;
        return 1;
    }
    browserLoop = b;
    // A bad save was moved aside before the game began: that move is kept too.
    if (!options.notice.empty())
        EM_ASM({
            if (Module.holdoutPersist) Module.holdoutPersist();
        });
    // Paced by the browser's animation frames; the game steps its physics at its fixed rate inside.
    emscripten_set_main_loop_arg(browserFrame, b, 0, 1);
    return 0;  // not reached: the browser owns the loop from here on
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* holdout_debug_state() {
    static std::string text;
    if (!browserLoop || !browserLoop->runtime->scene()) return "";
    const LoopPlayed played = browserLoop->loop.played();
    text = dumpState(*browserLoop->runtime->scene(), browserLoop->runtime->prefs(), played.unpausedTime,
                     played.unpausedFrames);
    return text.c_str();
}

// Meshes the page's navigation worker has built (the test's look at it).
extern "C" EMSCRIPTEN_KEEPALIVE int holdout_nav_built_away() { return NavWorld::meshesBuiltAway(); }

// The page is hidden, has lost the focus or is held upright (1): the game pauses on its menu. It is
// resumed by the player, from the menu, never by the page.
extern "C" EMSCRIPTEN_KEEPALIVE void holdout_set_hidden(int hidden) {
    if (hidden && browserLoop && !browserLoop->runtime->paused())
        browserLoop->runtime->setPause(Runtime::Pause::Menu);
}

#endif

}  // namespace holdout::frontend
