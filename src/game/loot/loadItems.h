#pragma once
// The resource labels: the stored wood, metal, gasoline, glass, first-aid items and shields as
// plain numbers, refreshed before the first frame and after every resource an item brings. Each
// refresh also asks the player to refresh its ammunition labels. Lives on the main camera's object,
// beside the camera rig, where the items find it.

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Player;
class Text;

class loadItems : public Component {
    HOLDOUT_COMPONENT(loadItems)
public:
    LevelLoader levelLoader{this};
    Text* wood = nullptr;
    Text* metal = nullptr;
    Text* gasoline = nullptr;
    Text* glass = nullptr;
    Text* aid = nullptr;
    Text* shield = nullptr;
    // The Player on the camera rig's target, found before the first frame.
    Player* player = nullptr;

    void Start() override;

    void updateResources();
};

}  // namespace holdout
