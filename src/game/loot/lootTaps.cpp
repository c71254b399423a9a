#include "game/loot/lootTaps.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(lootTaps) {
    t.field("player", &lootTaps::player);
    t.required("player");
    t.needs<Text>();
}

void lootTaps::Update() {
    // The panel stays up for a moment after the last tap has emptied the box.
    const int done = player->looting ? std::clamp(player->TapLoot, 0, kTaps) : kTaps;
    getComponent<Text>()->text = std::to_string(done) + "/" + std::to_string(kTaps);

    const double now = scene().clock().time;
    if (swallowed()) pulseAt_ = now;
    const float left =
        pulseAt_ < 0 ? 0 : std::max(0.0f, 1 - static_cast<float>(now - pulseAt_) / kPulseSeconds);
    const float s = 1 + kPulseGrowth * left;
    const Vec3 scale{s, s, 1};
    // Only on change: a pose set by code counts as the game moving the object.
    if (!approxEqual(gameObject().localScale(), scale)) gameObject().setLocalScale(scale);
}

// The same test the player makes before it asks for a swing: a tap while one runs or blends in.
bool lootTaps::swallowed() const {
    if (!player->looting || !player->animator || !scene().input().pointerWentDown()) return false;
    return player->animator->currentStateName(0) == "loot" || player->animator->nextStateName(0) == "loot";
}

}  // namespace holdout
