/*
 * Collects pointer, touch and key events as they arrive and turns them into a state that stays
 * fixed for a whole frame. The feed calls first tell the watcher, then change only the pending
 * fields. beginFrame() copies those into the fields the components read and resets the one-shot
 * ones.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace holdout {

namespace {
// Indexed by the value of Key, so the order here must match the enum.
constexpr std::string_view kKeyNames[kKeyCount] = {"escape", "back"};
}  // namespace

std::string_view keyName(Key key) { return kKeyNames[static_cast<int>(key)]; }

std::optional<Key> keyNamed(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

void Input::keyDown(Key key) {
    if (watcher_) {
        // Filled in by hand because tell() has no parameter for a key.
        Feed f;
        f.kind = Feed::Kind::KeyDown;
        f.key = key;
        watcher_(f);
    }
    pendingKeys_[static_cast<int>(key)] = true;
}

void Input::pointerDown(Vec2 p) {
    tell(Feed::Kind::PointerDown, 0, p);
    pendingDown_ = true;
    down_ = true;
    pendingPosition_ = p;
}

void Input::pointerMove(Vec2 p) {
    tell(Feed::Kind::PointerMove, 0, p);
    pendingPosition_ = p;
}

void Input::pointerUp() {
    tell(Feed::Kind::PointerUp);
    // The watcher has already heard of this release, but one with no press behind it changes no
    // state.
    if (!down_ && !pendingDown_) return;
    pendingUp_ = true;
    down_ = false;
}

void Input::touchDown(int fingerId, Vec2 p) {
    tell(Feed::Kind::TouchDown, fingerId, p);
    // A repeated down for the same finger replaces the old entry, so a finger has at most one.
    std::erase_if(pendingTouches_, [&](const PendingTouch& t) { return t.touch.fingerId == fingerId; });
    pendingTouches_.push_back({{fingerId, p}});
}

void Input::touchMove(int fingerId, Vec2 p) {
    tell(Feed::Kind::TouchMove, fingerId, p);
    for (auto& t : pendingTouches_)
        if (t.touch.fingerId == fingerId) t.touch.position = p;
}

void Input::touchUp(int fingerId) {
    tell(Feed::Kind::TouchUp, fingerId);
    for (auto it = pendingTouches_.begin(); it != pendingTouches_.end(); ++it) {
        if (it->touch.fingerId != fingerId) continue;
        // A touch that began and ended between two frames still shows for one frame.
        if (it->seen)
            pendingTouches_.erase(it);
        else
            it->ended = true;
        return;
    }
}

void Input::beginFrame() {
    wentDown_ = pendingDown_;
    // A press and release between two frames still shows as a press in this frame and a
    // release in the next, so that a tap is never lost.
    if (pendingDown_ && pendingUp_ && !down_) {
        wentUp_ = false;
        held_ = true;
        pendingDown_ = false;
        // Leaving this set holds the release back. For a quick tap, this frame shows went-down and
        // held; the next takes the other branch and shows went-up and not held.
        pendingUp_ = true;
    } else {
        wentUp_ = pendingUp_;
        held_ = down_;
        pendingDown_ = false;
        pendingUp_ = false;
    }
    position_ = pendingPosition_;
    for (int i = 0; i < kKeyCount; ++i) {
        keys_[i] = pendingKeys_[i];
        pendingKeys_[i] = false;
    }
    touches_.clear();
    for (auto& t : pendingTouches_) {
        touches_.push_back(t.touch);
        t.seen = true;
    }
    // Runs after the copy into touches_, so a touch that has ended is still visible during this
    // frame.
    std::erase_if(pendingTouches_, [](const PendingTouch& t) { return t.ended; });
}

}  // namespace holdout
