#pragma once
// The player's bike: boarded like the car (see car.h), steered by the joystick, which spins its
// handles. Its first child object is what shows while the bike is ridden (the rider): shown on
// boarding, hidden by the player's `close`.

#include "game/movement/Vehicle.h"

namespace holdout {

class bike : public Vehicle {
    HOLDOUT_COMPONENT(bike)
public:
    // Spin about their x axis while riding; back to zero angles when the stick is near its centre.
    GameObject* handle = nullptr;
    GameObject* handle1 = nullptr;

    void OnCollisionEnter(Collider& other) override;
};

}  // namespace holdout
