/*
 * Ties the scaffold point base class to its own saved counter, loaded afresh before a reference is
 * returned.
 */
#include "game/building/UnlockScaffold1.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace holdout {

HOLDOUT_REGISTER(UnlockScaffold1) { describeFields(t); }

int32_t& UnlockScaffold1::loadChain() {
    levelLoader.LoadScaffold1();
    return levelLoader.scaffold1;
}

void UnlockScaffold1::saveChain() { levelLoader.SaveScaffold1(); }

}  // namespace holdout
