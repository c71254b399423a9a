/*
 * Feeds mouse and finger events into one Input, with a single source at a time driving the primary
 * pointer. A press takes the pointer when no rival holds it and the matching lift gives it back,
 * while fingers report their own touches whoever holds it.
 */
#include "frontend/PointerInput.h"

#include <algorithm>

namespace holdout::frontend {

// On a 2x screen with an 800 x 600 window, (400, 0) becomes (800, 1199). The floor of 1 avoids
// dividing by zero for an empty window.
Vec2 mouseToScreen(int x, int y, const WindowGeometry& g) {
    const float sx = static_cast<float>(g.drawableWidth) / static_cast<float>(std::max(1, g.windowWidth));
    const float sy = static_cast<float>(g.drawableHeight) / static_cast<float>(std::max(1, g.windowHeight));
    return {static_cast<float>(x) * sx,
            static_cast<float>(g.drawableHeight - 1) - static_cast<float>(y) * sy};
}

Vec2 fingerToScreen(float nx, float ny, const WindowGeometry& g) {
    nx = std::clamp(nx, 0.0f, 1.0f);
    ny = std::clamp(ny, 0.0f, 1.0f);
    return {nx * static_cast<float>(g.drawableWidth - 1),
            (1 - ny) * static_cast<float>(g.drawableHeight - 1)};
}

void PointerInput::mouseDown(Vec2 p) {
    if (owner_ == Owner::Finger) return;
    owner_ = Owner::Mouse;
    input_.pointerDown(p);
}

void PointerInput::mouseMove(Vec2 p) {
    // A mouse that hovers still moves the pointer, so that the position is current at the next press.
    if (owner_ != Owner::Finger) input_.pointerMove(p);
}

void PointerInput::mouseUp() {
    if (owner_ != Owner::Mouse) return;
    owner_ = Owner::None;
    input_.pointerUp();
}

int PointerInput::fingerId(int64_t platformId) const {
    for (const auto& f : fingers_)
        if (f.platformId == platformId) return f.id;
    return -1;
}

void PointerInput::fingerDown(int64_t platformId, Vec2 p) {
    if (fingerId(platformId) >= 0) fingerUp(platformId);  // a lost lift: start over
    // With ids 0 and 2 down, the next finger gets 1.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back({platformId, id});
    input_.touchDown(id, p);
    // A later finger stays a plain touch: it does not inherit the pointer when the owner lifts.
    if (owner_ == Owner::None) {
        owner_ = Owner::Finger;
        ownerFinger_ = platformId;
        input_.pointerDown(p);
    }
}

void PointerInput::fingerMove(int64_t platformId, Vec2 p) {
    int id = fingerId(platformId);
    if (id < 0) return;
    input_.touchMove(id, p);
    if (owner_ == Owner::Finger && ownerFinger_ == platformId) input_.pointerMove(p);
}

void PointerInput::fingerUp(int64_t platformId) {
    int id = fingerId(platformId);
    if (id < 0) return;
    input_.touchUp(id);
    std::erase_if(fingers_, [&](const Finger& f) { return f.platformId == platformId; });
    if (owner_ == Owner::Finger && ownerFinger_ == platformId) {
        owner_ = Owner::None;
        input_.pointerUp();
    }
}

// Each fingerUp erases its entry, which ends the loop; mouseUp does nothing unless the mouse holds
// the pointer.
void PointerInput::releaseAll() {
    while (!fingers_.empty()) fingerUp(fingers_.back().platformId);
    mouseUp();
}

}  // namespace holdout::frontend
