#pragma once
// The card over a dimmed view for the moments between the player's fall and the city loading
// again: which night it was and the zombies this life took down. It only reads: the player's
// `dead`, and the day and kill counts of the store (kills counted from when the scene started).
//
// Content: `card` a child object, switched off, holding the dimming image and the two texts.

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Player;
class Text;

class deathCard : public Component {
    HOLDOUT_COMPONENT(deathCard)
public:
    LevelLoader levelLoader{this};
    Player* player = nullptr;
    GameObject* card = nullptr;
    Text* title = nullptr;
    Text* kills = nullptr;

    void Start() override;
    void Update() override;

    // The words of the card for a fall after `day` days with `killed` zombies down this life.
    static std::string titleFor(int32_t day);
    static std::string killsFor(int32_t killed);

private:
    int32_t startKills_ = 0;
};

}  // namespace holdout
