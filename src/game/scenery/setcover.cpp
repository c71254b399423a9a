#include "game/scenery/setcover.h"

#include "engine/physics/Collider.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(setcover) { t.triggersFrom({"Player"}); }

void setcover::OnTriggerEnter(Collider& other) { cover(other, true); }

void setcover::OnTriggerExit(Collider& other) { cover(other, false); }

// The player's reach volumes are tagged "Player" too, but only its body counts. A tagged body
// without a Player has no cover to set.
void setcover::cover(Collider& other, bool on) {
    if (!other.gameObject().compareTag("Player") || other.isTrigger) return;
    if (auto* p = other.gameObject().getComponent<Player>()) p->oncover = on;
}

}  // namespace holdout
