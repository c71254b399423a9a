/*
 * Shows and hides one panel through two button operations, and at start reveals the button that
 * opens it, depending on the stored tutorial step.
 */
#include "game/loot/resources.h"

namespace holdout {

HOLDOUT_REGISTER(resources) {
    t.field("items", &resources::items);
    t.field("itembtn", &resources::itembtn);
    t.required("items", "itembtn");
    t.op("openitem", &resources::openitem);
    t.op("closeitems", &resources::closeitems);
}

void resources::Start() {
    levelLoader.LoadTut();
    // A stored step of 5 leaves the button as it was; 6 shows it.
    if (levelLoader.tut > 5) itembtn->setActive(true);
}

void resources::openitem() { items->setActive(true); }

void resources::closeitems() { items->setActive(false); }

}  // namespace holdout
