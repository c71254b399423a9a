#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace holdout {

namespace {

constexpr std::array<std::string_view, 6> kShapes{"rect", "circle", "ring", "arrow", "roundrect", "vignette"};
constexpr std::array<std::string_view, 4> kFillMethods{"none", "horizontal", "vertical", "radial"};

template <size_t N>
bool oneOf(const std::array<std::string_view, N>& names, const std::string& v) {
    return std::find(names.begin(), names.end(), v) != names.end();
}

}  // namespace

HOLDOUT_REGISTER(Image) {
    t.field("size", &UIElement::size);
    t.field("raycastTarget", &UIElement::raycastTarget);
    t.field("color", &Image::color);
    t.field("shape", &Image::shape);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillAmount", &Image::fillAmount_);
    t.check([](Image& im, ContentCheck& cc) {
        if (!oneOf(kShapes, im.shape))
            cc.fail("shape", "must be rect, circle, ring, arrow, roundrect or vignette");
        if (!oneOf(kFillMethods, im.fillMethod))
            cc.fail("fillMethod", "must be none, horizontal, vertical or radial");
    });
}

void Image::setFillAmount(float v) {
    // NaN lands on 0: a fill computed from 0 / 0 shows as empty rather than poisoning the bar.
    fillAmount_ = v >= 0 ? std::min(v, 1.0f) : 0.0f;
}

// Content may set any number; the clamp holds from the start.
void Image::Awake() { setFillAmount(fillAmount_); }

}  // namespace holdout
