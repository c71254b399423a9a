#include "engine/ui/Slider.h"

#include <algorithm>

namespace holdout {

HOLDOUT_REGISTER(Slider) {
    t.field("size", &UIElement::size);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("value", &Slider::value_);
    t.field("fillColor", &Slider::fillColor);
    t.field("backColor", &Slider::backColor);
    t.check([](Slider& s, ContentCheck& cc) {
        if (s.maxValue < s.minValue) cc.fail("maxValue", "must not be below minValue");
    });
}

void Slider::setValue(float v) {
    // A range set upside down by code reads as the single value minValue.
    const float hi = std::max(minValue, maxValue);
    value_ = v >= minValue ? std::min(v, hi) : minValue;
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    return span > 0 ? (value_ - minValue) / span : 0.0f;
}

// Content may set any number; the clamp holds from the start.
void Slider::Awake() { setValue(value_); }

}  // namespace holdout
