#pragma once
// The dog shop zone: the player walking in opens the shop panel (refreshing its buttons), walking
// out closes it.

#include "engine/scene/Component.h"

namespace holdout {

class dogUI : public Component {
    HOLDOUT_COMPONENT(dogUI)
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace holdout
