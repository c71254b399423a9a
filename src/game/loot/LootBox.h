#pragma once
// A loot box. Walking into a full box by day hands it to the player's looting taps (Looting.cpp),
// which open the lid, reveal the items of `Loots` one tap at a time and mark the box `Empty` after
// the last. A box the player may not loot now (night, or the loads carried already at the capacity)
// only plays the player's `max` effect in the second case.
//
// Content: a trigger volume on the box, the lid as its first child, the items among its
// descendants, and the box's animation controller on the box or an ancestor.

#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class LootBox : public Component {
    HOLDOUT_COMPONENT(LootBox)
public:
    LevelLoader levelLoader{this};
    // The items, in reveal order.
    std::vector<GameObject*> Loots;
    // Looted; never cleared.
    bool Empty = false;
    // The player that started looting this box: where its items fly.
    GameObject* player = nullptr;
    // Euler angles of the opened lid, degrees.
    float x = 0;
    float y = 0;
    float z = 0;
    // Local scale before the first frame.
    Vec3 fscale;
    // May be looted while the player may not scavenge (the tutorial's boxes).
    bool first = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // Opens the lid, if it is shown.
    void open();

    // Looting pays the first items on taps 1 and 2 and the rest on tap 3, so fewer than two would
    // never reach the closing tap.
    static constexpr size_t kMinItems = 2;
};

}  // namespace holdout
