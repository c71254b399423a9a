/*
 * Ties the scaffold point base class to one saved chain counter, and ends the tutorial by
 * switching on the gauge's parent object and the loot hint, provided the body carries a Player.
 */
#include "game/building/UnlockScaffold.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(UnlockScaffold) { describeFields(t); }

int32_t& UnlockScaffold::loadChain() {
    levelLoader.LoadScaffold();
    return levelLoader.scaffold;
}

void UnlockScaffold::saveChain() { levelLoader.SaveScaffold(); }

void UnlockScaffold::finishTutorial(const GameObject& body) {
    auto* p = body.getComponent<Player>();
    if (!p) return;
    if (p->dayCounter) p->dayCounter->gameObject().parent()->setActive(true);
    if (p->loothint) p->loothint->setActive(true);
}

}  // namespace holdout
