#pragma once
// Marks what the player must always see (the survivor). Drawing only: whatever stands between the
// main camera and this object, or between the camera and what lies within `radius` metres of it
// (the box being looted beside the survivor), is drawn see-through while it hides them.

#include "engine/scene/Component.h"

namespace holdout {

class KeepInView : public Component {
    HOLDOUT_COMPONENT(KeepInView)
public:
    float radius = 1.6f;  // metres around the object's feet that stay in view too
};

}  // namespace holdout
