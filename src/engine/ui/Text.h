#pragma once
// A text label (drawn with DejaVu Sans by the front end).

#include <string>

#include "engine/math/Color.h"
#include "engine/ui/UIElement.h"

namespace holdout {

class Text : public UIElement {
    HOLDOUT_COMPONENT(Text)
public:
    std::string text;
    float fontSize = 32;  // reference pixels
    Color color = Color::white();
    std::string align = "center";  // "left", "center", "right"
    bool bold = false;
};

}  // namespace holdout
