#pragma once
// The loot pointer: on demand (a button), an arrow on the player turns towards a randomly chosen
// box of the current city that has not been looted yet (a looted box has shrunk to zero scale),
// until the day ends or the player starts looting any box.

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Player;

class lootFinder : public Component {
    HOLDOUT_COMPONENT(lootFinder)
public:
    LevelLoader levelLoader{this};
    // The Player on this object, found before the first frame.
    Player* player = nullptr;
    GameObject* arrow = nullptr;
    bool show = false;
    // Containers whose children are the boxes of city 0 and of city 1.
    GameObject* loots1 = nullptr;
    GameObject* loots2 = nullptr;
    // The box the arrow points at.
    GameObject* showOBJ = nullptr;

    void Start() override;
    void Update() override;

    void showOn();

private:
    GameObject* pickBox(const GameObject& container);
};

}  // namespace holdout
