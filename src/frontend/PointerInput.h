#pragma once
// Mouse and touch events of the window turned into the engine's input: pixels of the drawable, origin
// at the bottom-left, y up. The mouse and the first finger down both drive the primary pointer;
// every finger is also a touch, with a small finger id (the lowest free one, from 0) in place of the
// platform's large ones.

#include <cstdint>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Vec3.h"

namespace holdout::frontend {

// Sizes of the window in window units (mouse coordinates) and of its drawable in pixels (they differ
// on high-density screens).
struct WindowGeometry {
    int windowWidth = 1, windowHeight = 1;
    int drawableWidth = 1, drawableHeight = 1;
};

// A mouse position (window units, origin top-left, y down) as an engine screen position.
Vec2 mouseToScreen(int x, int y, const WindowGeometry& g);
// A finger position (0..1 of the window, origin top-left) as an engine screen position.
Vec2 fingerToScreen(float nx, float ny, const WindowGeometry& g);

class PointerInput {
public:
    explicit PointerInput(Input& input) : input_(input) {}

    void mouseDown(Vec2 p);
    void mouseMove(Vec2 p);
    void mouseUp();
    void fingerDown(int64_t platformId, Vec2 p);
    void fingerMove(int64_t platformId, Vec2 p);
    void fingerUp(int64_t platformId);
    // Lets go of everything (the window lost focus, or the touches were cancelled).
    void releaseAll();

    // The engine finger id of a finger now down, or -1.
    int fingerId(int64_t platformId) const;

private:
    enum class Owner { None, Mouse, Finger };
    struct Finger {
        int64_t platformId;
        int id;
    };

    Input& input_;
    std::vector<Finger> fingers_;
    Owner owner_ = Owner::None;
    int64_t ownerFinger_ = 0;  // platform id of the finger driving the pointer
};

}  // namespace holdout::frontend
