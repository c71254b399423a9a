/*
 * Works out an element's screen rectangle from its object's world position and scale, and from
 * that whether a point hits it.
 */
#include "engine/ui/UIElement.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace holdout {

void UIElement::screenRect(Vec2* min, Vec2* max) const {
    const GameObject& o = gameObject();
    const Vec3 c = o.position();
    const Vec3 s = o.lossyScale();
    // A mirrored element (negative scale) still covers the same rectangle.
    const float hx = std::fabs(size.x * s.x) / 2;
    const float hy = std::fabs(size.y * s.y) / 2;
    // Either corner may be null when the caller needs just the other.
    if (min) *min = {c.x - hx, c.y - hy};
    if (max) *max = {c.x + hx, c.y + hy};
}

// Tests the rectangle alone, edges included; whether the element is shown is for onScreen() to
// say.
bool UIElement::contains(Vec2 p) const {
    Vec2 lo, hi;
    screenRect(&lo, &hi);
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

Canvas* UIElement::canvas() const { return getComponentInParent<Canvas>(); }

bool UIElement::onScreen() const {
    if (!isActiveAndEnabled()) return false;
    const Canvas* c = canvas();
    return c && !c->worldSpace && c->isActiveAndEnabled();
}

}  // namespace holdout
