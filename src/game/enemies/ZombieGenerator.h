#pragma once
// A spawn group: its children are pooled zombies; Generate wakes the first `numtoactivate`.

#include <cstdint>

#include "engine/scene/Component.h"

namespace holdout {

class ZombieGenerator : public Component {
    HOLDOUT_COMPONENT(ZombieGenerator)
public:
    int32_t numtoactivate = 0;

    void Generate();
};

// Wakes children 0 .. count-1 of `group` (object on, agent enabled and resumed). Active children
// are woken again the same way.
void wakeChildren(GameObject& group, int32_t count);

}  // namespace holdout
