#include "game/weapons/GunHold.h"

#include <string>

#include "engine/ui/Text.h"

namespace holdout {

HOLDOUT_REGISTER(GunHold) {
    t.field("gonholding", &GunHold::gonholding, false);
    t.field("shooting", &GunHold::shooting, false);
    t.field("killnum", &GunHold::killnum);
}

void GunHold::Start() { updateKill(); }

void GunHold::updateKill() {
    levelLoader.LoadKill();
    if (killnum) killnum->text = std::to_string(levelLoader.kill);
}

}  // namespace holdout
