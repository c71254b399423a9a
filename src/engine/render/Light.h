#pragma once
// A directional light shining along its object's forward. Its colour carries day and night.

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace holdout {

class Light : public Component {
    HOLDOUT_COMPONENT(Light)
public:
    Color color = Color::white();
    float intensity = 1;
};

}  // namespace holdout
