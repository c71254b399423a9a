/*
 * Wakes the first numtoactivate children of its own object through wakeChildren, the helper that
 * ZombieGenerator also uses.
 */
#include "game/enemies/BossZombieGen.h"

#include "game/enemies/ZombieGenerator.h"

namespace holdout {

HOLDOUT_REGISTER(BossZombieGen) {
    t.field("numtoactivate", &BossZombieGen::numtoactivate);
    t.op("Generate", &BossZombieGen::Generate);
}

void BossZombieGen::Generate() { wakeChildren(gameObject(), numtoactivate); }

}  // namespace holdout
