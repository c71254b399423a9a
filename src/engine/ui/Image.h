#pragma once
// An image: a coloured shape, optionally filled part way. Fill images clamp fillAmount to 0..1.
// `enabled` is the image's enabled flag (hidden when false).

#include <string>

#include "engine/math/Color.h"
#include "engine/ui/UIElement.h"

namespace holdout {

class Image : public UIElement {
    HOLDOUT_COMPONENT(Image)
public:
    Color color = Color::white();
    // "rect", "circle", "ring", "arrow", "roundrect"; "vignette" tints the edges of the whole screen
    // (whatever the image's size) and leaves its middle clear
    std::string shape = "rect";
    // "none", "horizontal" (fills from the left), "vertical" (from the bottom), "radial" (clockwise from the
    // top)
    std::string fillMethod = "none";

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);

    void Awake() override;

private:
    float fillAmount_ = 1;
};

}  // namespace holdout
