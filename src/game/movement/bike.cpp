/*
 * Boards the player on collision through the shared vehicle step, then shows the rider and the
 * fuel gauge. Both appear only after a successful boarding, so a refused contact changes neither.
 */
#include "game/movement/bike.h"

#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(bike) {
    t.field("handle", &bike::handle);
    t.field("handle1", &bike::handle1);
    t.field("fuel", &bike::fuel);
    t.field("fill", &bike::fill);
    t.field("nofuel", &bike::nofuel);
    t.required("handle", "handle1", "fuel", "fill", "nofuel");
    t.needs<Rigidbody>();
    t.op("nofuelon", &bike::nofuelon);
    t.op("nofueloff", &bike::nofueloff);
    // Boarding uses child 0 without a test, so content lacking one is reported here.
    t.check([](bike& b, ContentCheck& c) {
        if (b.gameObject().childCount() == 0)
            c.fail("", "the bike needs a first child object, shown while it is ridden");
    });
}

void bike::OnCollisionEnter(Collider& other) {
    if (!board(other, &Player::bikedrive, &Player::bikeon)) return;
    gameObject().child(0)->setActive(true);
    fuel->setActive(true);
}

}  // namespace holdout
