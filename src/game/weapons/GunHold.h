#pragma once
// The player's gun holder. For now only what the zombies and the joystick use of it: the kill label
// and the engagement flags. Target choice, firing and the melee blow come with the weapons.

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Text;

class GunHold : public Component {
    HOLDOUT_COMPONENT(GunHold)
public:
    LevelLoader levelLoader{this};
    // A gun is out for an engagement.
    bool gonholding = false;
    // An engagement is running.
    bool shooting = false;
    Text* killnum = nullptr;

    void Start() override;

    // Shows the stored kill count.
    void updateKill();
};

}  // namespace holdout
