#pragma once
// The player's car: a physics body that seats the player who walks into it, provided some gasoline
// has been collected, and shows its no-fuel sign otherwise (see Vehicle.h). The joystick drives the
// car, spins and steers its wheels and drains its tank while the player sits in it.
//
// The component, the rigid body, the solid collider and the "vehicle" tag share one object:
// contacts reach only the collider's own object, and zombies look for the tag there.

#include "game/movement/Vehicle.h"

namespace holdout {

class car : public Vehicle {
    HOLDOUT_COMPONENT(car)
public:
    // All four spin while driving; rw and lw also steer.
    GameObject* rw = nullptr;
    GameObject* lw = nullptr;
    GameObject* rw1 = nullptr;
    GameObject* lw1 = nullptr;

    void OnCollisionEnter(Collider& other) override;
};

}  // namespace holdout
