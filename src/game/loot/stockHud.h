#pragma once
// The HUD's stock counters beside the health bar: wood and metal held, and the loads carried now
// (`cap` of the player) against how many may be carried (`capacity`). It only reads them.

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Player;
class Text;

class stockHud : public Component {
    HOLDOUT_COMPONENT(stockHud)
public:
    LevelLoader levelLoader{this};
    Player* player = nullptr;
    Text* wood = nullptr;
    Text* metal = nullptr;
    Text* load = nullptr;

    void Update() override;
};

}  // namespace holdout
