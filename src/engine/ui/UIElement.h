#pragma once
// Base of the visible UI elements: a rectangle of `size` reference pixels centred on the object's
// position, scaled by the object's world scale. Elements take input (the hit test) only where marked.
// `size` is (width, height, unused): a vector so that content can set it as one field, [w, h, 0].

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class Canvas;

class UIElement : public Component {
public:
    Vec3 size{100, 100, 0};
    bool raycastTarget = false;

    // Screen rectangle in pixels (min corner, max corner): centred on the world position's (x, y),
    // half the size times the world scale each way. Under a world canvas it means nothing (no input).
    void screenRect(Vec2* min, Vec2* max) const;
    bool contains(Vec2 screenPoint) const;
    // The nearest canvas at or above this element's object, or null.
    Canvas* canvas() const;
    // Visible and taking part in the hit test: active, enabled, under an enabled screen canvas.
    bool onScreen() const;
};

}  // namespace holdout
