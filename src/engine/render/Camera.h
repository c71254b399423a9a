#pragma once
// A camera looking along its object's forward (+z). The main camera is the object tagged
// "MainCamera". Field of view is vertical, in degrees.

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace holdout {

class Camera : public Component {
    HOLDOUT_COMPONENT(Camera)
public:
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 500;
    Color background{0.45f, 0.6f, 0.75f, 1};
};

}  // namespace holdout
