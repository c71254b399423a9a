#include "game/loot/lootFinder.h"

#include <numeric>
#include <vector>

#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(lootFinder) {
    t.field("player", &lootFinder::player, false);
    t.field("arrow", &lootFinder::arrow);
    t.field("show", &lootFinder::show);
    t.field("loots1", &lootFinder::loots1);
    t.field("loots2", &lootFinder::loots2);
    t.field("showOBJ", &lootFinder::showOBJ);
    t.required("arrow", "loots1", "loots2");
    t.needs<Player>();
    t.op("showOn", &lootFinder::showOn);
}

void lootFinder::Start() { player = getComponent<Player>(); }

void lootFinder::Update() {
    if (!show) return;
    if (!player->scavenge || player->looting) {
        show = false;
        showOBJ = nullptr;
        arrow->setActive(false);
    }
    if (showOBJ) arrow->lookAt(showOBJ->position());
}

void lootFinder::showOn() {
    levelLoader.LoadCity();
    const GameObject* container = levelLoader.city == 0 ? loots1 : levelLoader.city == 1 ? loots2 : nullptr;
    if (!container) return;
    GameObject* box = pickBox(*container);
    if (!box) return;
    showOBJ = box;
    show = true;
    arrow->setActive(true);
}

// Uniform among the boxes that still have a size. Drawing without putting back a box already found
// shrunk ends even when every box has shrunk, and its first draw is a plain pick among all children.
GameObject* lootFinder::pickBox(const GameObject& container) {
    std::vector<int> left(static_cast<size_t>(container.childCount()));
    std::iota(left.begin(), left.end(), 0);
    while (!left.empty()) {
        const int k = scene().random().range(0, static_cast<int>(left.size()));
        GameObject* box = container.child(left[static_cast<size_t>(k)]);
        if (box->localScale().length() > 0) return box;
        left[static_cast<size_t>(k)] = left.back();
        left.pop_back();
    }
    return nullptr;
}

}  // namespace holdout
