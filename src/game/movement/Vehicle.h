#pragma once
// What the car and the bike share: their own progress record (for "gasoline"), the fuel gauge, the
// no-fuel sign and boarding on contact. Each is a component of its own (car.h, bike.h); this base
// is not one.

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Image;
class Player;

class Vehicle : public Component {
public:
    LevelLoader levelLoader{this};
    // The fuel gauge's panel, shown from the first boarding on.
    GameObject* fuel = nullptr;
    // The tank: 1 is full. Drained by the joystick.
    Image* fill = nullptr;
    GameObject* nofuel = nullptr;

    // The no-fuel sign for 2 seconds; a second call does not cancel the first hide.
    void nofuelon();
    void nofueloff();

    static constexpr float kSignSeconds = 2;

protected:
    // The boarding step on contact with `other`: only the player's own object seats (a stray
    // collider tagged "Player" seats nobody); a player already in this seat, or without gasoline,
    // is refused with the sign. Boarding fills the tank and spends no gasoline. True when `seat`
    // (the player's seat operation) was taken.
    bool board(const Collider& other, bool Player::*seated, void (Player::*seat)());
};

}  // namespace holdout
