/*
 * Brings the stored resource counts onto the screen. updateResources does the whole job on each
 * call: it loads six counts from the progress record, then writes each into its label. Start finds
 * the player first, because the refresh that it triggers ends by passing the update on to that
 * player.
 */
#include "game/loot/loadItems.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/movement/cameramovement.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(loadItems) {
    t.field("wood", &loadItems::wood);
    t.field("metal", &loadItems::metal);
    t.field("gasoline", &loadItems::gasoline);
    t.field("glass", &loadItems::glass);
    t.field("aid", &loadItems::aid);
    t.field("shield", &loadItems::shield);
    t.field("player", &loadItems::player, false);
    t.required("wood", "metal", "gasoline", "glass", "aid", "shield");
    // The player is found through the rig's target.
    t.needs<cameramovement>();
    t.op("updateResources", &loadItems::updateResources);
}

void loadItems::Start() {
    // The rig is used without a null check because the registration demands one; a rig without a
    // target leaves `player` null.
    const GameObject* target = getComponent<cameramovement>()->target;
    player = target ? target->getComponent<Player>() : nullptr;
    updateResources();
}

void loadItems::updateResources() {
    // All loads come before the labels are written, since the labels read the record's members and
    // not the store.
    levelLoader.LoadWood();
    levelLoader.LoadMetal();
    levelLoader.Loadglass();
    levelLoader.Loadgasoline();
    levelLoader.Loadaid();
    levelLoader.Loadshield();
    wood->text = std::to_string(levelLoader.wood);
    metal->text = std::to_string(levelLoader.metal);
    gasoline->text = std::to_string(levelLoader.gasoline);
    glass->text = std::to_string(levelLoader.glass);
    aid->text = std::to_string(levelLoader.aid);
    shield->text = std::to_string(levelLoader.shield);
    if (player) player->updateAmmo();
}

}  // namespace holdout
