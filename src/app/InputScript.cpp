/*
 * Reads input scripts into lists of InputEvents, writes an event back as a script line, and plays
 * a list into a Runtime frame by frame. load() reads the file and passes its text to parse(),
 * which checks each line and stops at the first fault; checkAgainst() then tests the clicks
 * against a scene. InputPlayer::feed() walks the events with the index next_, which only moves
 * forward and so relies on parse() refusing times that go backwards. scriptLine() and parse() have
 * to agree on each event's words, or recordings no longer replay.
 */
#include "app/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/InputRecorder.h"
#include "engine/json/JsonFile.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace holdout {

namespace {

// Frame start times are sums of float frame times; an event written at a frame's start belongs to it.
constexpr double kTimeSlack = 1e-6;
// Far off any screen, yet small enough that the game's sums and squares of pointer offsets stay finite
// in floats.
constexpr double kMaxPixel = 1e6;
// As `--screen` allows.
constexpr int kMaxScreen = 16384;
// Listed in the messages for a missing and for an unknown event; a new kind needs a word here, a
// branch in parse() and a case in scriptLine() and feed().
constexpr const char* kKinds = "down, move, up, tap, click, key, touchdown, touchmove, touchup or screen";

// The words are views into the line, good only while the script's text lives. A '\r' counts as a
// blank, so files with Windows line ends read the same.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The number must fill the whole word: "12x" is refused because reading stops at the x, and a
// value too large for an int is refused through ec.
bool toInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool toDouble(std::string_view s, double& out) {
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no from_chars for floating point; its strtod reads the
    // same numbers (its locale is always "C"), and what strtod takes beyond them (a leading blank or
    // '+', hexadecimal) is refused here as from_chars refuses it.
    if (s.empty() || !(s[0] == '-' || s[0] == '.' || (s[0] >= '0' && s[0] <= '9')) ||
        s.find_first_of("xX") != std::string_view::npos)
        return false;
    // strtod needs a terminated string, which a view into the line is not.
    const std::string text(s);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
#else
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars takes "inf" and "nan" as numbers; the finite test keeps them out, so the
    // comparisons in parse() can rely on ordinary values.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
#endif
}

}  // namespace

// On a fault `out` keeps the events read before it, so use `out` only when this returns true.
// `error` may be null.
bool InputScript::parse(std::string_view text, const std::string& name, InputScript& out,
                        std::string* error) {
    out.name = name;
    out.events.clear();
    int lineNo = 0;
    double last = 0;
    while (!text.empty()) {
        ++lineNo;
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) continue;
        // Returns false so that a branch can report and leave in one statement; lineNo is counted
        // from 1, blank and comment lines included.
        auto fail = [&](const std::string& message) {
            if (error) *error = name + ":" + std::to_string(lineNo) + ": " + message;
            return false;
        };
        InputEvent e;
        e.line = lineNo;
        if (!toDouble(w[0], e.time) || e.time < 0)
            return fail("expected a time in seconds, got \"" + shortened(w[0]) + "\"");
        // Equal times are allowed: a recording gives the events of one frame the same time, and
        // they play in file order.
        if (e.time < last) return fail("time " + shortened(w[0]) + " is before the line above");
        last = e.time;
        if (w.size() < 2) return fail(std::string("expected an event: ") + kKinds);
        std::string_view kind = w[1];
        // The pixel at words `at` and `at + 1`, the last words of the line.
        auto point = [&](const char* usage, size_t at = 2) {
            double x = 0, y = 0;
            // The exact word count also refuses trailing words and makes w[at] and w[at + 1] valid
            // to read.
            if (w.size() != at + 2 || !toDouble(w[at], x) || !toDouble(w[at + 1], y))
                return fail(std::string("expected \"") + usage + "\"");
            if (!(std::fabs(x) <= kMaxPixel && std::fabs(y) <= kMaxPixel))
                return fail("pixel coordinates must lie within -1000000 to 1000000, got " + shortened(w[at]) +
                            " " + shortened(w[at + 1]));
            e.position = Vec2(static_cast<float>(x), static_cast<float>(y));
            return true;
        };
        auto finger = [&](const char* usage, size_t words) {
            if (w.size() != words) return fail(std::string("expected \"") + usage + "\"");
            if (!toInt(w[2], e.fingerId) || e.fingerId < 0)
                return fail("expected a finger id (a whole number from 0), got \"" + shortened(w[2]) + "\"");
            return true;
        };
        if (kind == "down") {
            e.kind = InputEvent::Kind::Down;
            if (!point("TIME down X Y")) return false;
        } else if (kind == "move") {
            e.kind = InputEvent::Kind::Move;
            if (!point("TIME move X Y")) return false;
        } else if (kind == "tap") {
            e.kind = InputEvent::Kind::Tap;
            if (!point("TIME tap X Y")) return false;
        } else if (kind == "up") {
            e.kind = InputEvent::Kind::Up;
            if (w.size() != 2) return fail("expected \"TIME up\"");
        } else if (kind == "click") {
            e.kind = InputEvent::Kind::Click;
            if (w.size() != 3) return fail("expected \"TIME click OBJECT/PATH\"");
            e.path = std::string(w[2]);
            // Only the path's form is tested here, as no scene is at hand; checkAgainst() looks
            // the object up.
            if (auto p = ObjectPath::parse(e.path); !p || p->relative())
                return fail("\"" + shortened(e.path) + "\" is not a path from the scene's roots");
        } else if (kind == "key") {
            e.kind = InputEvent::Kind::Key;
            if (w.size() != 3) return fail("expected \"TIME key NAME\"");
            auto key = keyNamed(w[2]);
            if (!key) return fail("unknown key \"" + shortened(w[2]) + "\" (escape or back)");
            e.key = *key;
        } else if (kind == "touchdown" || kind == "touchmove") {
            const bool down = kind == "touchdown";
            e.kind = down ? InputEvent::Kind::TouchDown : InputEvent::Kind::TouchMove;
            const char* usage = down ? "TIME touchdown FINGER X Y" : "TIME touchmove FINGER X Y";
            // point() starts at word 3, after the finger id, so both checks agree on five words.
            if (!finger(usage, 5) || !point(usage, 3)) return false;
        } else if (kind == "touchup") {
            e.kind = InputEvent::Kind::TouchUp;
            if (!finger("TIME touchup FINGER", 3)) return false;
        } else if (kind == "screen") {
            e.kind = InputEvent::Kind::Screen;
            int width = 0, height = 0;
            if (w.size() != 4 || !toInt(w[2], width) || !toInt(w[3], height))
                return fail("expected \"TIME screen WIDTH HEIGHT\"");
            if (width < 1 || height < 1 || width > kMaxScreen || height > kMaxScreen)
                return fail("a screen is 1 to 16384 pixels each way, got " + shortened(w[2]) + " " +
                            shortened(w[3]));
            e.position = Vec2(static_cast<float>(width), static_cast<float>(height));
        } else {
            return fail("unknown event \"" + shortened(kind) + "\" (" + kKinds + ")");
        }
        out.events.push_back(std::move(e));
    }
    return true;
}

std::string scriptLine(const InputEvent& e) {
    char buf[64];
    // Rounding moves a time by at most half a microsecond, under kTimeSlack: a frame at
    // 0.0166666675 is written as 0.016667, about 0.33 microseconds late, and feed() still plays it
    // in that frame.
    std::snprintf(buf, sizeof buf, "%.6f ", e.time);
    std::string line = buf;
    // Nine digits read back as the same float.
    auto pixel = [&](Vec2 p) {
        std::snprintf(buf, sizeof buf, " %.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
        return std::string(buf);
    };
    const std::string finger = std::to_string(e.fingerId);
    switch (e.kind) {
        case InputEvent::Kind::Down:
            return line + "down" + pixel(e.position);
        case InputEvent::Kind::Move:
            return line + "move" + pixel(e.position);
        case InputEvent::Kind::Up:
            return line + "up";
        case InputEvent::Kind::Tap:
            return line + "tap" + pixel(e.position);
        case InputEvent::Kind::Click:
            return line + "click " + e.path;
        case InputEvent::Kind::Key:
            return line + "key " + std::string(keyName(e.key));
        case InputEvent::Kind::TouchDown:
            return line + "touchdown " + finger + pixel(e.position);
        case InputEvent::Kind::TouchMove:
            return line + "touchmove " + finger + pixel(e.position);
        case InputEvent::Kind::TouchUp:
            return line + "touchup " + finger;
        case InputEvent::Kind::Screen:
            // %.9g writes a whole size without a decimal point, 1920 as 1920, which toInt() in
            // parse() requires.
            return line + "screen" + pixel(e.position);
    }
    return line;
}

bool InputScript::load(const std::filesystem::path& file, InputScript& out, std::string* error) {
    std::string text;
    // parse() runs only if the file could be read; its path becomes the name in messages.
    return readTextFile(file, text, error) && parse(text, file.string(), out, error);
}

bool InputScript::checkAgainst(const Scene& scene, std::string* error) const {
    for (const auto& e : events) {
        if (e.kind != InputEvent::Kind::Click) continue;
        // Looked up in the scene as it stands now; feed() looks the path up again when the click
        // is due, since the object may be gone by then.
        GameObject* o = scene.find(e.path);
        if (!o || !o->getComponent<Button>()) {
            if (error)
                *error = name + ":" + std::to_string(e.line) + ": " +
                         (o ? "\"" + shortened(e.path) + "\" carries no Button"
                            : "no object at \"" + shortened(e.path) + "\"");
            return false;
        }
    }
    return true;
}

void InputPlayer::feed(double frameStart, Runtime& runtime) {
    Input& input = runtime.input();
    // The up of a tap from the previous call goes out before this frame's events, so the game sees
    // the pointer held for one frame and a new down comes after the release.
    if (tapUpDue_) {
        input.pointerUp();
        tapUpDue_ = false;
    }
    const auto& events = script_->events;
    // Plays what has come due since the last call: with frames at 0 and 0.0167 s, an event at 0.01
    // waits for the second.
    for (; next_ < events.size() && events[next_].time <= frameStart + kTimeSlack; ++next_) {
        const InputEvent& e = events[next_];
        switch (e.kind) {
            case InputEvent::Kind::Down:
                input.pointerDown(e.position);
                break;
            case InputEvent::Kind::Move:
                input.pointerMove(e.position);
                break;
            case InputEvent::Kind::Up:
                input.pointerUp();
                break;
            case InputEvent::Kind::Tap:
                input.pointerDown(e.position);
                tapUpDue_ = true;
                break;
            case InputEvent::Kind::Click:
                // Told before the lookup, so the recording keeps the click even when no object or
                // Button is found; the press is then skipped.
                if (recorder_) recorder_->click(e.path);
                // An inactive or non-interactable button ignores the press, as it would a tap.
                if (Scene* scene = runtime.scene())
                    if (GameObject* o = scene->find(e.path))
                        if (auto* b = o->getComponent<Button>()) b->press();
                break;
            case InputEvent::Kind::Key:
                input.keyDown(e.key);
                break;
            case InputEvent::Kind::TouchDown:
                input.touchDown(e.fingerId, e.position);
                break;
            case InputEvent::Kind::TouchMove:
                input.touchMove(e.fingerId, e.position);
                break;
            case InputEvent::Kind::TouchUp:
                input.touchUp(e.fingerId);
                break;
            case InputEvent::Kind::Screen:
                // In a window the real size rules and the script's is passed over.
                if (screen_ == Screen::FromScript) runtime.setScreenSize(e.position);
                break;
        }
    }
}

}  // namespace holdout
