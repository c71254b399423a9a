/*
 * Puts the object's Rigidbody to sleep at the start and again after each collision's delay,
 * through the pointer that Start stores.
 */
#include "game/scenery/sleep.h"

#include "engine/physics/Rigidbody.h"

namespace holdout {

HOLDOUT_REGISTER(sleep) {
    t.field("rigidbody", &sleep::rigidbody, false);
    t.op("sleepon", &sleep::sleepon);
    t.needs<Rigidbody>();
}

void sleep::Start() {
    rigidbody = getComponent<Rigidbody>();
    rigidbody->sleep();
}

void sleep::OnCollisionEnter(Collider&) { invoke(&sleep::sleepon, kSettle); }

void sleep::sleepon() { rigidbody->sleep(); }

}  // namespace holdout
