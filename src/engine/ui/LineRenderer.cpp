/*
 * Registers the line's fields and keeps indexed access to its points within bounds.
 */
#include "engine/ui/LineRenderer.h"

#include <algorithm>

namespace holdout {

HOLDOUT_REGISTER(LineRenderer) {
    t.field("points", &LineRenderer::points);
    t.field("width", &LineRenderer::width);
    t.field("color", &LineRenderer::color);
    t.check([](LineRenderer& l, ContentCheck& cc) {
        if (l.width < 0) cc.fail("width", "must not be below 0");
    });
}

// A negative count empties the line; growing keeps the existing points and appends default ones.
void LineRenderer::setPositionCount(int n) { points.resize(static_cast<size_t>(std::max(n, 0))); }

void LineRenderer::setPosition(int index, const Vec3& p) {
    if (index >= 0 && index < positionCount()) points[static_cast<size_t>(index)] = p;
}

// An index outside the count gives zero, the same as a point at the origin.
Vec3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? points[static_cast<size_t>(index)] : Vec3::zero();
}

}  // namespace holdout
