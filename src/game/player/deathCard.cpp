#include "game/player/deathCard.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(deathCard) {
    t.field("player", &deathCard::player);
    t.field("card", &deathCard::card);
    t.field("title", &deathCard::title);
    t.field("kills", &deathCard::kills);
    t.required("player", "card", "title", "kills");
    t.check([](deathCard& d, ContentCheck& c) {
        if (d.card == &d.gameObject())
            c.fail("card", "must be a child: this object runs while the card is off");
    });
}

void deathCard::Start() { startKills_ = levelLoader.load(LevelLoader::Key::kill); }

void deathCard::Update() {
    const bool shown = player->dead;
    if (card->activeSelf() != shown) {
        if (shown) {
            // Buying with kills lowers the count; the card never shows fewer than none.
            title->text = titleFor(levelLoader.load(LevelLoader::Key::day));
            kills->text = killsFor(std::max(0, levelLoader.load(LevelLoader::Key::kill) - startKills_));
        }
        card->setActive(shown);
    }
}

// The day count goes up as the night falls, so during night N it reads N.
std::string deathCard::titleFor(int32_t day) {
    return day < 1 ? "You fell before the first night" : "You fell on night " + std::to_string(day);
}

std::string deathCard::killsFor(int32_t killed) {
    return killed == 1 ? "1 zombie down this life" : std::to_string(killed) + " zombies down this life";
}

}  // namespace holdout
