#pragma once
// Base of the visible UI elements: a rectangle of `size` reference pixels centred on the object's
// position, scaled by the object's world scale. Elements take input (the hit test) only where marked.

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class Canvas;

class UIElement : public Component {
public:
    Vec2 size{100, 100};
    bool raycastTarget = false;

    // Screen rectangle in pixels (min corner, max corner); for world canvases, in the canvas plane.
    void screenRect(Vec2* min, Vec2* max) const;
    bool contains(Vec2 screenPoint) const;
    Canvas* canvas() const;
};

}  // namespace holdout
