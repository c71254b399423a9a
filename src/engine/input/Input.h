#pragma once
// Pointer and touch state for one frame. Positions are pixels, origin at the bottom-left, y up.
// Mouse and touch both feed the primary pointer. The front end (or an input script) feeds events
// between frames; beginFrame() turns them into this frame's state.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.h"

namespace holdout {

struct Touch {
    int fingerId = 0;
    Vec2 position;
};

// The keys the game binds: Escape, and a phone's Back action (SDL's AC_BACK).
enum class Key { Escape, Back };
constexpr int kKeyCount = 2;

// A key's name in input scripts ("escape", "back"), and the key of a name.
std::string_view keyName(Key key);
std::optional<Key> keyNamed(std::string_view name);

class Input {
public:
    // Pointer id of the mouse; with no touch at all, "the finger of touch 0" is this id.
    static constexpr int kMousePointerId = -1;

    // ---- read by components
    bool pointerWentDown() const { return wentDown_; }
    bool pointerHeld() const { return held_; }
    bool pointerWentUp() const { return wentUp_; }
    Vec2 pointerPosition() const { return position_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    // Finger id of touch 0, or the mouse's pointer id when there is no touch.
    int primaryPointerId() const { return touches_.empty() ? kMousePointerId : touches_[0].fingerId; }
    // The key was pressed since the last frame.
    bool keyWentDown(Key key) const { return keys_[static_cast<int>(key)]; }

    // ---- fed by the front end or an input script, between frames
    void pointerDown(Vec2 p);
    void pointerMove(Vec2 p);
    void pointerUp();
    void touchDown(int fingerId, Vec2 p);
    void touchMove(int fingerId, Vec2 p);
    void touchUp(int fingerId);
    void keyDown(Key key);

    // Latches the events fed since the last frame into this frame's state.
    void beginFrame();

    // ---- watched: each feed call above, as it is made (a recording of live play listens here)
    struct Feed {
        enum class Kind { PointerDown, PointerMove, PointerUp, TouchDown, TouchMove, TouchUp, KeyDown };
        Kind kind = Kind::PointerDown;
        int fingerId = 0;       // touches only
        Vec2 position;          // downs and moves
        Key key = Key::Escape;  // KeyDown only
    };
    // One watcher at most; an empty function stops the watching.
    void watchFeeds(std::function<void(const Feed&)> watcher) { watcher_ = std::move(watcher); }

private:
    // Current frame
    bool wentDown_ = false, held_ = false, wentUp_ = false;
    Vec2 position_;
    std::vector<Touch> touches_;
    bool keys_[kKeyCount] = {};
    // Fed since the last frame
    bool pendingDown_ = false, pendingUp_ = false, down_ = false;
    Vec2 pendingPosition_;
    struct PendingTouch {
        Touch touch;
        bool seen = false;   // latched into a frame already
        bool ended = false;  // lifted before any frame saw it: shown once, then dropped
    };
    std::vector<PendingTouch> pendingTouches_;
    bool pendingKeys_[kKeyCount] = {};
    std::function<void(const Feed&)> watcher_;
    void tell(Feed::Kind kind, int fingerId = 0, Vec2 p = {}) const {
        if (watcher_) watcher_({kind, fingerId, p});
    }
};

}  // namespace holdout
