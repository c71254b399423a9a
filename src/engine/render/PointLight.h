#pragma once
// A light shining all around its object, fading to nothing at `range` metres. Drawing only: it
// lights the shapes near it and changes nothing of the game. It is drawn from the dusk on (by day
// the sun outshines it); a `night` light comes on only halfway into the dusk (street lamps,
// headlights); the meshes of its own object glow in its colour while it is lit (a lamp's head).
// With `onWhile`, it is lit only while that object is active (headlights while the vehicle's fuel
// gauge shows, that is while it is driven).

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace holdout {

class PointLight : public Component {
    HOLDOUT_COMPONENT(PointLight)
public:
    Color color{1, 0.85f, 0.6f, 1};
    float intensity = 1;
    float range = 8;  // metres
    bool night = false;
    GameObject* onWhile = nullptr;
};

}  // namespace holdout
