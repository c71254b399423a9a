#pragma once
// The root of a user interface. A screen canvas lays its children out in pixels for a reference
// resolution of 1280 x 720: every frame it sets its own scale to the canvas scale factor
// (screen height / 720, so the x scale of the canvas object is the factor) and centres the reference
// frame horizontally. A child element's world position (x, y) is then its screen position in pixels
// (origin bottom-left, y up). A world canvas (worldSpace) is placed in the world instead (labels over
// forts and unlock points); it is drawn facing the camera and takes no input.

#include "engine/scene/Component.h"

namespace holdout {

class Canvas : public Component {
    HOLDOUT_COMPONENT(Canvas)
public:
    bool worldSpace = false;
    // World canvases: metres per reference pixel.
    float worldScale = 0.01f;
    int sortOrder = 0;

    float scaleFactor() const;
    void Awake() override;
    void Update() override;
    // Applies the screen layout now.
    void layout();
};

}  // namespace holdout
