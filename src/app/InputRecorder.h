#pragma once
// A recording of live play (`holdout play --record FILE`) as an input script: everything that reached
// the game's input, each event stamped with the start time of the frame that took it in, so that
// `holdout sim --input FILE` with the same seed, save and screen plays the same frames. The game runs
// every frame at the same fixed frame time while it records (sim's default --dt), so the frame starts
// of play and sim are the same sums.
//
//   auto rec = InputRecorder::open("play.txt", &error); // before anything runs
//   rec->begin(start);                                  // the header, once the game is set up
//   runtime.input().watchFeeds([&](const Input::Feed& f) { rec->fed(f); });
//   // before each frame, once everything for it was fed:
//   rec->frameStarts(gameTime, runtime.screenSize());   // the frame's events are written
//   // when the game ends:
//   rec->finish(frames, gameTime, &error);
//
// The file starts with comments naming the seed, the screen, the scene, the store's values as the game
// began and the `holdout sim` command that replays it; it ends with the number of frames played.
// Moves within one frame are written once, at their last position (the input keeps only that one).

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/input/Input.h"
#include "engine/math/Vec3.h"

namespace holdout {

class InputRecorder {
public:
    struct Start {
        std::string scene;  // the scene file as given; empty: the built-in city
        uint64_t seed = 1;
        Vec2 screen{1280, 720};
        float frameTime = 1.0f / 60.0f;
        std::map<std::string, int32_t, std::less<>> values;  // the store as the game began
    };

    // Opens (and empties) the file; null with "FILE: ..." when it cannot be written.
    static std::unique_ptr<InputRecorder> open(const std::string& file, std::string* error);
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Writes the header.
    void begin(const Start& start);
    // A pointer or touch event fed to the game's input (Input::watchFeeds).
    void fed(const Input::Feed& feed);
    // A button pressed by its path (a script's click played in the window).
    void click(const std::string& path);
    // Writes the events taken in since the last frame as happening at `frameStart`, after a `screen`
    // line when the screen's size changed; flushed, so that a crash keeps what was played.
    void frameStarts(double frameStart, Vec2 screen);
    // The closing line; false with "FILE: ..." when any of the file could not be written.
    bool finish(int64_t frames, double gameTime, std::string* error);

    // The `holdout sim` command line that replays the recording in `file` (without its length).
    static std::string replayCommand(const Start& start, const std::string& file);

private:
    InputRecorder() = default;
    void take(InputEvent e);

    std::string file_;  // as given: the replay's --input
    std::ofstream out_;
    std::vector<InputEvent> pending_;
    Vec2 screen_;
};

}  // namespace holdout
