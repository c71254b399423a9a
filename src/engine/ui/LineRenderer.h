#pragma once
// A line in the world through indexed points (world positions), drawn when enabled.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class LineRenderer : public Component {
    HOLDOUT_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> points;
    float width = 0.3f;
    Color color{1, 0.9f, 0.2f, 1};

    int positionCount() const { return static_cast<int>(points.size()); }
    void setPositionCount(int n);
    void setPosition(int index, const Vec3& p);  // ignored outside the count
    Vec3 getPosition(int index) const;
};

}  // namespace holdout
