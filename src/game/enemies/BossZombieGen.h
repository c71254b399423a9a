#pragma once
// A boss spawn group: behaves exactly as a ZombieGenerator, kept apart so the spawner can tell them.

#include <cstdint>

#include "engine/scene/Component.h"

namespace holdout {

class BossZombieGen : public Component {
    HOLDOUT_COMPONENT(BossZombieGen)
public:
    int32_t numtoactivate = 0;

    void Generate();
};

}  // namespace holdout
