#pragma once
// A slider: a value kept within [minValue, maxValue], drawn as a bar. Child objects are not needed.

#include "engine/math/Color.h"
#include "engine/ui/UIElement.h"

namespace holdout {

class Slider : public UIElement {
    HOLDOUT_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    Color fillColor{0.3f, 0.85f, 0.35f, 1};
    Color backColor{0, 0, 0, 0.5f};

    float value() const { return value_; }
    void setValue(float v);  // clamped to the range
    // Fraction 0..1 of the range.
    float normalizedValue() const;

    void Awake() override;

private:
    friend struct SliderAccess;
    float value_ = 0;
};

}  // namespace holdout
