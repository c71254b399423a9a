#pragma once
// The walls of this object's own meshes are drawn with rows of windows: dark glass by day and, as
// night falls, `share` of them lit. Drawing only.

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace holdout {

class LitWindows : public Component {
    HOLDOUT_COMPONENT(LitWindows)
public:
    Color color{1, 0.8f, 0.45f, 1};
    float share = 0.4f;  // 0..1 of the windows lit at night
};

}  // namespace holdout
