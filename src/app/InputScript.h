#pragma once
// Input scripts: scripted input for a headless run, one event per line, times in seconds since the
// run began (game time, until a pause stops game time while the script's clock goes on), `#` starts
// a comment:
//
//   0.50 down 640 200         the primary pointer goes down at pixel (640, 200)
//   0.60 move 700 260         the held pointer moves
//   1.50 up                   the pointer is released
//   2.00 tap 900 500          down now, up one frame later
//   3.00 click Canvas/ItemBtn press the UI button at that object path, as a tap on it would
//   4.00 key escape           press a key the game binds: escape, or back (a phone's Back action)
//
// and, as a recording of live play writes them (app/InputRecorder.h), the touches besides the
// primary pointer and a change of the screen's size:
//
//   0.50 touchdown 0 640 200  finger 0 touches the screen at pixel (640, 200)
//   0.60 touchmove 0 700 260  and moves
//   1.50 touchup 0            and lifts
//   4.00 screen 1920 1080     the screen is 1920 x 1080 pixels from this frame on
//
// An event happens in the first frame whose start time is at or after its time. Times must not go
// backwards. Faults are reported as "FILE:LINE: ...".

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Vec3.h"

namespace holdout {

class Runtime;
class Scene;

struct InputEvent {
    enum class Kind { Down, Move, Up, Tap, Click, Key, TouchDown, TouchMove, TouchUp, Screen };
    double time = 0;
    Kind kind = Kind::Down;
    Vec2 position;     // for Screen: the size in pixels
    int fingerId = 0;  // for the touches
    std::string path;  // for Click
    Key key = Key::Escape;
    int line = 0;
};

struct InputScript {
    std::string name;  // the file, for messages
    std::vector<InputEvent> events;

    static bool parse(std::string_view text, const std::string& name, InputScript& out, std::string* error);
    static bool load(const std::filesystem::path& file, InputScript& out, std::string* error);
    // Every `click` names an object that carries a Button in this scene.
    bool checkAgainst(const Scene& scene, std::string* error) const;
};

// The line that parse() reads back as `e`: pixels exactly, the time to the microsecond (well within
// the slack by which a time at a frame's start belongs to that frame).
std::string scriptLine(const InputEvent& e);

class InputRecorder;

// Plays a script into a runtime: call feed() before each frame with that frame's start time.
class InputPlayer {
public:
    // Where the screen's size comes from: the script's `screen` events, or (in a window) the window.
    enum class Screen { FromScript, FromWindow };
    explicit InputPlayer(const InputScript& script, Screen screen = Screen::FromScript)
        : script_(&script), screen_(screen) {}
    // The clicks played are also told to this recording (the pointer and the touches reach it
    // through the input itself).
    void recordInto(InputRecorder* recorder) { recorder_ = recorder; }
    void feed(double frameStart, Runtime& runtime);

private:
    const InputScript* script_;
    Screen screen_;
    InputRecorder* recorder_ = nullptr;
    size_t next_ = 0;
    bool tapUpDue_ = false;
};

}  // namespace holdout
