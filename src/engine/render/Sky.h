#pragma once
// How the day's end and the night are drawn; one per scene. Drawing only: it reads the scene's light
// (a light colour bluer than it is red is the night's) and the day gauge, and writes nothing.
//
// Over the last `duskShare` of the gauge's fill the view darkens and warms into a dusk; when the
// light turns back to the day's, a dawn brightens it over `dawnSeconds`. Beyond `fogStart` metres
// from the eye the world fades into the horizon colour of the hour, which is also what lies beyond
// the city's edge.

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace holdout {

class Sky : public Component {
    HOLDOUT_COMPONENT(Sky)
public:
    // The day gauge's fill image (an Image); its panel hidden, there is no dusk.
    GameObject* gauge = nullptr;
    float duskShare = 0.25f;
    float dawnSeconds = 4;
    Color horizon{0.63f, 0.66f, 0.66f, 1};
    Color duskHorizon{0.62f, 0.4f, 0.36f, 1};
    Color nightHorizon{0.035f, 0.04f, 0.075f, 1};
    float fogStart = 45, fogEnd = 115;  // metres from the eye
};

}  // namespace holdout
