#include "game/dogs/dogUI.h"

#include "engine/physics/Collider.h"
#include "game/dogs/buyDog.h"
#include "game/player/Player.h"

namespace holdout {

namespace {

// The shop panel of the player whose body this is; none for a reach volume or another collider.
GameObject* panelOf(Collider& other) {
    if (!other.gameObject().compareTag("Player") || other.isTrigger) return nullptr;
    auto* p = other.gameObject().getComponent<Player>();
    return p ? p->dogUI : nullptr;
}

}  // namespace

HOLDOUT_REGISTER(dogUI) { t.triggersFrom({"Player"}); }

void dogUI::OnTriggerEnter(Collider& other) {
    GameObject* panel = panelOf(other);
    if (!panel) return;
    panel->setActive(true);
    if (auto* shop = panel->getComponentInParent<buyDog>()) shop->check();
}

void dogUI::OnTriggerExit(Collider& other) {
    if (GameObject* panel = panelOf(other)) panel->setActive(false);
}

// The panel's close button is bound to the player, whose record holds the panel (player/Player.h).
void Player::closedogUI() {
    if (dogUI) dogUI->setActive(false);
}

}  // namespace holdout
