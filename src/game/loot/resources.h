#pragma once
// The resource panel: opened by its button, closed by the panel's close button. The button that
// opens it shows from the start once the tutorial is over; during the tutorial the first emptied
// box shows it.

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class resources : public Component {
    HOLDOUT_COMPONENT(resources)
public:
    LevelLoader levelLoader{this};
    // The panel.
    GameObject* items = nullptr;
    // The button that opens it.
    GameObject* itembtn = nullptr;

    void Start() override;

    void openitem();
    void closeitems();
};

}  // namespace holdout
