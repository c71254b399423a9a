#pragma once
// The windowed frame loop: events in, a frame of the game at the real frame time, the scene drawn.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/Window.h"

namespace holdout {
class Runtime;
}

namespace holdout::frontend {

struct LoopOptions {
    std::string screenshot;  // PNG written after `quitAfter` seconds of game time, then the loop ends
    double quitAfter = -1;   // seconds of game time; < 0 runs until the window is closed
    std::string notice;      // shown across the top for a while (a save file moved aside, ...)
    // Asked every frame; shown across the top, in place of `notice`, for as long as it says something
    // (a save that cannot be written while the game tries again).
    std::function<std::string()> liveNotice;
    float maxFrameTime = 0.1f;  // a longer stall is played as this much time
    // The frame-time readout from the start, whatever the settings say (F3 switches the setting).
    bool showStats = false;
    bool damageNumbers = false;  // hits on figures show the damage as a rising number
    // Frames per second at most, where the display does not pace the frames itself; 0: no limit.
    int maxFramesPerSecond = 0;
    // Called before each frame with the game time at its start (scripted input is fed here).
    std::function<void(double gameTime)> beforeFrame;
    // > 0: every frame plays this much game time, whatever the clock says, so that a scripted run
    // plays as `holdout sim` would play it.
    float fixedFrameTime = 0;
    // Called after each frame of the game, before it is drawn (the app pauses the sound device while
    // the game is paused, and the page follows the settings and vibrates).
    std::function<void()> afterFrame;
    // The game pauses (its menu shows) when the window loses the focus.
    bool pauseOnFocusLoss = true;
};

// The wall times of the frames drawn, as the F3 readout measures them, counted in a histogram of a
// fixed size however long the game runs: 0.01 ms wide bins below 100 ms, 1 ms wide ones up to 10 s,
// and one for anything longer. Each bin keeps the longest time it was given, so that a rank falls
// on a time that was measured (the exact one where the frames of the bin took the same time).
class FrameTimes {
public:
    FrameTimes();
    void add(float seconds);
    int64_t count() const { return count_; }
    // The smallest time that at least `percent` of the frames take no longer than (nearest rank, up
    // to the bin's width); the worst is exact.
    float rank(int percent) const;
    float worst() const { return worst_; }

private:
    static size_t binOf(float seconds);
    std::vector<uint32_t> counts_;
    std::vector<float> longest_;
    int64_t count_ = 0;
    float worst_ = 0;
};

// What a loop played: the frames run and the time at the end of the last one (the clock of an input
// script), of those the frames in which game time ran and the game time they played, and the wall
// times of the frames drawn.
struct LoopPlayed {
    int64_t frames = 0;
    double gameTime = 0;
    int64_t unpausedFrames = 0;
    double unpausedTime = 0;
    FrameTimes frameTimes;
};

// "frames: 3600, median 16.7 ms, 99th percentile 18.2 ms, worst 41.0 ms" (nearest rank).
std::string frameTimeSummary(const FrameTimes& frameTimes);

// Runs until the window closes or `quitAfter` has passed. Returns 0, or 1 with `error` set when the
// renderer cannot start or the screenshot cannot be written; `played` (when given) says how much was
// played either way.
int runLoop(Window& window, Runtime& runtime, const LoopOptions& options, std::string* error,
            LoopPlayed* played = nullptr);

#ifdef __EMSCRIPTEN__
// The browser's frame loop: takes the window and `owner` (whatever `runtime` lives in) and hands the
// frames to the browser's animation frames. Returns only when the renderer cannot start (1, with
// `error`); otherwise it never returns. Each change of the store is passed on to the page's
// Module.holdoutPersist(), which copies the save into the browser's storage, as is each write of the
// settings. The page calls holdout_set_hidden(1) when it is hidden, loses the focus or is held
// upright: the game pauses, and stays paused on its menu until the player resumes it.
int runBrowserLoop(std::unique_ptr<Window> window, Runtime& runtime, const LoopOptions& options,
                   std::shared_ptr<void> owner, std::string* error);
#endif

// The frame time to play for a measured one: never negative, at most `maxFrameTime`.
float playedFrameTime(double measuredSeconds, float maxFrameTime);

}  // namespace holdout::frontend
