#pragma once
// A sign or label that turns to face the main camera. Its first child (the label) shows only while
// the camera is nearer than 25 m, and the sign turns only then; farther off it keeps its last
// facing. With `noff` the sign always turns and its first child is left alone.

#include "engine/scene/Component.h"

namespace holdout {

class Camera;

class cameralook : public Component {
    HOLDOUT_COMPONENT(cameralook)
public:
    Camera* camera = nullptr;
    bool noff = false;

    void Start() override;
    void Update() override;

    static constexpr float kNear = 25;
};

}  // namespace holdout
