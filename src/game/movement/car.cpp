/*
 * Declares the car's content fields and, on contact, passes the boarding attempt the seat flag and
 * seating call that belong to cars.
 */
#include "game/movement/car.h"

#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(car) {
    t.field("rw", &car::rw);
    t.field("lw", &car::lw);
    t.field("rw1", &car::rw1);
    t.field("lw1", &car::lw1);
    t.field("fuel", &car::fuel);
    t.field("fill", &car::fill);
    t.field("nofuel", &car::nofuel);
    t.required("rw", "lw", "rw1", "lw1", "fuel", "fill", "nofuel");
    // The joystick pushes and turns this body; without it driveCar returns at once.
    t.needs<Rigidbody>();
    t.op("nofuelon", &car::nofuelon);
    t.op("nofueloff", &car::nofueloff);
}

void car::OnCollisionEnter(Collider& other) {
    // A refused boarding leaves the fuel object's active state untouched here.
    if (board(other, &Player::cardrive, &Player::caron)) fuel->setActive(true);
}

}  // namespace holdout
