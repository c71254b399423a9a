#include "game/enemies/ZombieGenerator.h"

#include <algorithm>

#include "engine/nav/NavMeshAgent.h"

namespace holdout {

HOLDOUT_REGISTER(ZombieGenerator) {
    t.field("numtoactivate", &ZombieGenerator::numtoactivate);
    t.op("Generate", &ZombieGenerator::Generate);
}

void ZombieGenerator::Generate() { wakeChildren(gameObject(), numtoactivate); }

void wakeChildren(GameObject& group, int32_t count) {
    // The spawner's content check makes sure the groups are big enough; a short group wakes what it has.
    const int n = std::min<int>(count, group.childCount());
    for (int i = 0; i < n; ++i) {
        GameObject* zombie = group.child(i);
        zombie->setActive(true);
        if (auto* agent = zombie->getComponent<NavMeshAgent>()) {
            agent->setEnabled(true);
            agent->resume();
        }
    }
}

}  // namespace holdout
