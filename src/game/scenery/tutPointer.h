#pragma once
// A small arrow at the edge of the screen towards the tutorial's current goal while the goal is out
// of view: the guide point of the stage, and at stage 1 (when the guide line is hidden) the dog pen.
// Gone while the goal is in view and once the tutorial is complete. It only reads the stage.
//
// Content: an Image (shape "arrow", pointing up) on the same object, under a screen canvas.

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class linerendTut;

class tutPointer : public Component {
    HOLDOUT_COMPONENT(tutPointer)
public:
    LevelLoader levelLoader{this};
    linerendTut* guide = nullptr;
    GameObject* pen = nullptr;
    // How far the arrow keeps from the screen's edge, in reference pixels.
    float margin = 60;
    // The band along the top kept clear for the HUD's bars, in reference pixels.
    float top = 140;

    void Update() override;

private:
    GameObject* goal(int stage) const;
    // Where the goal lies, seen from the main camera: (x, y) on the screen plane in units of the
    // half screen and z its depth. False when there is no camera.
    bool view(const Vec3& goal, Vec3* out) const;
};

}  // namespace holdout
