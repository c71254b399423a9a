#pragma once
// On the main camera: a short shake each time `cue` becomes active (the hit glow shown when the
// player is hurt). Drawing only: an offset added to the eye as the frame is drawn; the camera's pose
// stays the rules'.

#include "engine/scene/Component.h"

namespace holdout {

class CameraShake : public Component {
    HOLDOUT_COMPONENT(CameraShake)
public:
    GameObject* cue = nullptr;
    float strength = 0.28f;  // metres at the shake's start
    float seconds = 0.32f;
};

}  // namespace holdout
