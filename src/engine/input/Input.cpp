#include "engine/input/Input.h"

#include <algorithm>

namespace holdout {

void Input::pointerDown(Vec2 p) {
    pendingDown_ = true;
    down_ = true;
    pendingPosition_ = p;
}

void Input::pointerMove(Vec2 p) { pendingPosition_ = p; }

void Input::pointerUp() {
    if (!down_ && !pendingDown_) return;
    pendingUp_ = true;
    down_ = false;
}

void Input::touchDown(int fingerId, Vec2 p) {
    touchUp(fingerId);
    pendingTouches_.push_back({fingerId, p});
}

void Input::touchMove(int fingerId, Vec2 p) {
    for (auto& t : pendingTouches_)
        if (t.fingerId == fingerId) t.position = p;
}

void Input::touchUp(int fingerId) {
    std::erase_if(pendingTouches_, [&](const Touch& t) { return t.fingerId == fingerId; });
}

void Input::beginFrame() {
    wentDown_ = pendingDown_;
    // A press and release between two frames still shows as a press in this frame and a
    // release in the next, so that a tap is never lost.
    if (pendingDown_ && pendingUp_ && !down_) {
        wentUp_ = false;
        held_ = true;
        pendingDown_ = false;
        pendingUp_ = true;
    } else {
        wentUp_ = pendingUp_;
        held_ = down_;
        pendingDown_ = false;
        pendingUp_ = false;
    }
    position_ = pendingPosition_;
    touches_ = pendingTouches_;
}

}  // namespace holdout
