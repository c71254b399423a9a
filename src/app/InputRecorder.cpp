/*
 * Turns the input that reaches a running game into script lines that InputScript::parse can read
 * back. fed() and click() each build an InputEvent without a time and hand it to take(), which
 * queues it in pending_; frameStarts() then stamps the queue with the frame's start, writes it
 * through scriptLine() and empties it. begin() has to come before the first frameStarts(), since
 * it writes the header and sets the screen size that later sizes are compared with. finish()
 * closes the file and reports a failed write.
 */
#include "app/InputRecorder.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace holdout {

namespace {

// A word of a shell command line, quoted where the shell would read it otherwise.
std::string shellWord(const std::string& s) {
    // An empty word counts as not plain, since it would vanish from the command line unless
    // written as ''.
    const bool plain = !s.empty() && s.find_first_not_of(
                                         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789_./=:,+-@%") == std::string::npos;
    if (plain) return s;
    std::string out = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A key that `--set KEY=VALUE` can carry on one line of the file: text without '=' or line breaks.
bool settable(const std::string& key) {
    if (key.empty() || key.find('=') != std::string::npos) return false;
    // Read as unsigned, so that the bytes of UTF-8 text from 0x80 up do not turn negative and fall
    // below 0x20.
    for (unsigned char c : key)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string screenSize(Vec2 s) {
    return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
}

}  // namespace

std::string InputRecorder::replayCommand(const Start& start, const std::string& file) {
    std::string cmd = "holdout sim";
    if (!start.scene.empty()) cmd += " --scene " + shellWord(start.scene);
    cmd += " --seed " + std::to_string(start.seed) + " --screen " + screenSize(start.screen);
    // Keys that --set cannot carry are left out of the command; begin() names them in the header
    // instead.
    for (const auto& [key, value] : start.values)
        if (settable(key)) cmd += " --set " + shellWord(key + "=" + std::to_string(value));
    return cmd + " --input " + shellWord(file);
}

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& file, std::string* error) {
    std::unique_ptr<InputRecorder> r(new InputRecorder());
    r->file_ = file;
    r->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!r->out_) {
        if (error) *error = file + ": cannot be written";
        return nullptr;
    }
    return r;
}

void InputRecorder::begin(const Start& start) {
    screen_ = start.screen;
    char frame[64];
    // Nine significant digits identify a float exactly: 1/60 is written as 0.0166666675.
    std::snprintf(frame, sizeof frame, "%.9g", static_cast<double>(start.frameTime));
    out_ << "# holdout play --record: the input of a game, to be replayed by holdout sim\n"
         << "# seed " << start.seed << ", screen " << screenSize(start.screen) << ", every frame " << frame
         << " s of game time\n"
         << "# scene: " << (start.scene.empty() ? "the built-in city" : start.scene) << "\n"
         << "# the store as the game began: " << nlohmann::json(start.values).dump() << "\n"
         << "# replay: " << replayCommand(start, file_) << "\n";
    for (const auto& [key, value] : start.values)
        if (!settable(key))
            out_ << "#   (the key " << nlohmann::json(key).dump()
                 << " cannot be given with --set: put the values above into a save file and add --save)\n";
    out_.flush();
}

// The time stays 0 until frameStarts() sets it. There is no tap here: InputPlayer plays one as a
// pointer down and, a frame later, an up.
void InputRecorder::fed(const Input::Feed& f) {
    InputEvent e;
    e.fingerId = f.fingerId;
    e.position = f.position;
    switch (f.kind) {
        case Input::Feed::Kind::PointerDown:
            e.kind = InputEvent::Kind::Down;
            break;
        case Input::Feed::Kind::PointerMove:
            e.kind = InputEvent::Kind::Move;
            break;
        case Input::Feed::Kind::PointerUp:
            e.kind = InputEvent::Kind::Up;
            break;
        case Input::Feed::Kind::TouchDown:
            e.kind = InputEvent::Kind::TouchDown;
            break;
        case Input::Feed::Kind::TouchMove:
            e.kind = InputEvent::Kind::TouchMove;
            break;
        case Input::Feed::Kind::TouchUp:
            e.kind = InputEvent::Kind::TouchUp;
            break;
        case Input::Feed::Kind::KeyDown:
            e.kind = InputEvent::Kind::Key;
            e.key = f.key;
            break;
    }
    take(std::move(e));
}

void InputRecorder::click(const std::string& path) {
    InputEvent e;
    e.kind = InputEvent::Kind::Click;
    e.path = path;
    take(std::move(e));
}

void InputRecorder::take(InputEvent e) {
    // A move only sets where the pointer (or that finger) is: the last one before a frame is all it sees.
    const bool move = e.kind == InputEvent::Kind::Move || e.kind == InputEvent::Kind::TouchMove;
    // Only the newest queued event may be overwritten, which keeps the order around other events:
    // moves to (10, 10) and (20, 20) leave one at (20, 20), but move, down, move stays three
    // events.
    if (move && !pending_.empty() && pending_.back().kind == e.kind &&
        pending_.back().fingerId == e.fingerId) {
        pending_.back().position = e.position;
        return;
    }
    pending_.push_back(std::move(e));
}

void InputRecorder::frameStarts(double frameStart, Vec2 screen) {
    if (screen != screen_) {
        InputEvent e;
        e.kind = InputEvent::Kind::Screen;
        e.position = screen;
        // Put first, so that a replay sets the size before it plays the frame's other events,
        // which carry the same time.
        pending_.insert(pending_.begin(), std::move(e));
        screen_ = screen;
    }
    if (pending_.empty()) return;
    for (InputEvent& e : pending_) {
        e.time = frameStart;
        out_ << scriptLine(e) << "\n";
    }
    pending_.clear();
    out_.flush();
}

bool InputRecorder::finish(int64_t frames, double gameTime, std::string* error) {
    char time[64];
    std::snprintf(time, sizeof time, "%.6f", gameTime);
    out_ << "# the game ended after " << frames << " frames (" << time << " s of game time): add --frames "
         << frames << " to the replay to stop where it stopped\n";
    out_.flush();
    out_.close();
    // A stream's error state stays set once a write fails, so this one test after close() covers
    // the header, the events and the last flush.
    if (!out_) {
        if (error) *error = file_ + ": could not be written to its end";
        return false;
    }
    return true;
}

}  // namespace holdout
