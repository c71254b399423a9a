#pragma once
// Keeps an object of a screen canvas at its side of the screen. The canvas centres its 1280 x 720
// reference frame in the screen's safe area; where the safe area is wider or taller than the frame
// (a 19.5:9 phone, a 4:3 tablet), an anchored object moves with the corner, edge or centre it names,
// so a health bar laid out at the frame's top-left sits at the safe area's top-left. On a 16:9
// screen nothing moves: the content's positions mean what they always meant.
// `to`: "topLeft", "top", "topRight", "left", "centre", "right", "bottomLeft", "bottom",
// "bottomRight", or "fill": an element (a backdrop, a screen-wide glow) that grows, about its own
// centre, until it covers the whole screen (the insets too).
// The object sits under the canvas directly or under plain groups (scale 1); its content position
// is the one at load, so code that moves an anchored object moves it against its anchor.

#include <string>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class Canvas;

class Anchor : public Component {
    HOLDOUT_COMPONENT(Anchor)
public:
    std::string to = "centre";

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // Applies the anchor for the current screen now.
    void apply();

private:
    void place(const Canvas& canvas, float x, float y);
    void fill(Canvas& canvas);

    Vec3 base_{0, 0, 0};      // the local position from the content
    Vec3 baseSize_{0, 0, 0};  // "fill": the element's size from the content
};

}  // namespace holdout
