/*
 * Decides whether a touching player may take a seat, and runs the sign that refuses. The member
 * pointers passed to board let one routine serve different seats.
 */
#include "game/movement/Vehicle.h"

#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/player/Player.h"

namespace holdout {

void Vehicle::nofuelon() {
    nofuel->setActive(true);
    invoke(&Vehicle::nofueloff, kSignSeconds);
}

void Vehicle::nofueloff() { nofuel->setActive(false); }

bool Vehicle::board(const Collider& other, bool Player::*seated, void (Player::*seat)()) {
    GameObject& o = other.gameObject();
    if (!o.compareTag("Player")) return false;
    Player* p = o.getComponent<Player>();
    if (!p) return false;
    levelLoader.Loadgasoline();
    // The count was loaded just above, so gasoline gathered since the last contact is included.
    if (p->*seated || levelLoader.gasoline < 1) {
        nofuelon();
        return false;
    }
    fill->setFillAmount(1);
    (p->*seat)();
    return true;
}

}  // namespace holdout
