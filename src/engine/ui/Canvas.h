#pragma once
// The root of a user interface. A screen canvas lays its children out in pixels for a reference
// resolution of 1280 x 720: every frame it sets its own scale to the canvas scale factor and places
// the reference frame in the middle of the screen's safe area (the screen less its insets, see
// Runtime::safeInsets). The factor is the largest at which the whole frame fits the safe area, so on
// a 16:9 screen or a wider one it is the safe height / 720, on a narrower one (4:3) the safe width /
// 1280; the x scale of the canvas object is the factor. A child element's world position (x, y) is
// then its screen position in pixels (origin bottom-left, y up). Where the safe area reaches beyond
// the frame, an Anchor takes an element with its corner or edge (engine/ui/Anchor.h).
// A world canvas (worldSpace) is placed in the world instead (labels over forts and unlock points);
// it is drawn facing the camera and takes no input.

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

// Where a screen canvas puts the reference frame: `scale` screen pixels per reference pixel, the
// frame's bottom-left corner at `origin` (screen pixels), and `spare`: how far the safe area reaches
// beyond the frame on each side, in reference pixels (the same left and right, the same top and
// bottom, since the frame sits in the middle).
struct CanvasFrame {
    float scale = 1;
    Vec2 origin{0, 0};
    Vec2 spare{0, 0};
};

class Canvas : public Component {
    HOLDOUT_COMPONENT(Canvas)
public:
    bool worldSpace = false;
    // World canvases: metres per reference pixel.
    float worldScale = 0.01f;
    int sortOrder = 0;

    float scaleFactor() const;
    // The screen layout for the current screen size and insets (a world canvas: scale 1, nothing spare).
    CanvasFrame frame() const;
    void Awake() override;
    void Update() override;
    // Applies the screen layout now.
    void layout();
};

}  // namespace holdout
