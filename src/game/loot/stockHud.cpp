/*
 * Rewrites three labels each frame from the progress record and the player, so no other code has
 * to announce a change.
 */
#include "game/loot/stockHud.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(stockHud) {
    t.field("player", &stockHud::player);
    t.field("wood", &stockHud::wood);
    t.field("metal", &stockHud::metal);
    t.field("load", &stockHud::load);
    t.required("player", "wood", "metal", "load");
}

void stockHud::Update() {
    using Key = LevelLoader::Key;
    wood->text = std::to_string(levelLoader.load(Key::wood));
    metal->text = std::to_string(levelLoader.load(Key::metal));
    // Carrying 2 with a stored capacity of 5 reads "2/5".
    load->text = std::to_string(player->cap) + "/" + std::to_string(levelLoader.load(Key::capacity));
}

}  // namespace holdout
