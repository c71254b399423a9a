// The player's looting of a box, defined here beside the boxes and their items (declared with the
// player's record, player/Player.h). A box walked into by day hands itself over (beginLooting); while
// looting, the player turns to the box and each tap on the screen plays the "loot" animation, whose
// event (lootanim) reveals the box's items one tap at a time; the last tap empties the box and counts
// a load carried, and a second later the panel closes and the box shrinks.

#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/math/Saturating.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Slider.h"
#include "game/loot/ItemDrop.h"
#include "game/loot/LootBox.h"
#include "game/loot/resources.h"
#include "game/player/Player.h"

namespace holdout {

namespace {

// Slider gain per loot tap: three taps fill it.
constexpr float kLootStep = 0.34f;
constexpr float kLootPanelSeconds = 1;
constexpr float kTurnRate = 5;

void reveal(GameObject& item, bool detachPlain) {
    item.setActive(true);
    if (auto* drop = item.getComponent<ItemDrop>())
        drop->drop();
    else if (detachPlain)
        item.setParent(nullptr, true);
}

}  // namespace

void Player::beginLooting(GameObject& box) {
    looting = true;
    lootbox = &box;
    if (lootUI) lootUI->setActive(true);
}

void Player::faceLootBox() {
    if (!looting) return;
    if (lootbox) {
        const Quat q = Quat::lookRotation(lootbox->position() - gameObject().position());
        const Quat facing = headingOnly(q, gameObject().rotation());
        gameObject().setRotation(slerp(gameObject().rotation(), facing, deltaTime() * kTurnRate));
    }
    // Nor while blending into it: the trigger would wait for the pass to end and play it again.
    if (animator && scene().input().pointerWentDown() && animator->currentStateName(0) != "loot" &&
        animator->nextStateName(0) != "loot")
        animator->setTrigger("loot");
}

void Player::lootanim() {
    // A late event of the animation must not reopen an emptied box and pay its first item again.
    LootBox* box = looting && lootbox ? lootbox->getComponent<LootBox>() : nullptr;
    if (!box) return;
    if (Slider* slider = lootUI ? lootUI->getComponentInChildren<Slider>(true) : nullptr)
        slider->setValue(slider->value() + kLootStep);
    if (auto* boxAnimator = lootbox->getComponentInParent<Animator>()) boxAnimator->setTrigger("loot");
    if (smokeExpl) smokeExpl->play();
    const int32_t items = static_cast<int32_t>(box->Loots.size());
    if (TapLoot == 0 || TapLoot == 1) {
        if (TapLoot == 0) box->open();
        if (TapLoot >= items) return;
        reveal(*box->Loots[static_cast<size_t>(TapLoot)], false);
        ++TapLoot;
        return;
    }
    for (int32_t i = TapLoot; i < items; ++i) reveal(*box->Loots[static_cast<size_t>(i)], true);
    looting = false;
    TapLoot = 0;
    box->Empty = true;
    emptied_.push_back(lootbox);
    invoke(&Player::offlootUI, kLootPanelSeconds);
    cap = saturatingAdd(cap, 1);
    levelLoader.LoadCap();
    if (levelLoader.capacity < cap) return;
    if (max) max->play();
    if (!lineRenderer || !lineRenderer->enabled()) return;
    levelLoader.LoadTut();
    if (levelLoader.tut > 5) return;
    levelLoader.tut = saturatingAdd(levelLoader.tut, 1);
    levelLoader.SaveTut();
    if (GameObject* cam = scene().mainCamera())
        if (auto* panel = cam->getComponentInChildren<resources>(true)) panel->itembtn->setActive(true);
}

void Player::offlootUI() {
    GameObject* box = emptied_.empty() ? lootbox : emptied_.front();
    if (!emptied_.empty()) emptied_.pop_front();
    // A box entered within the second keeps the panel for its own taps.
    if (lootUI && !looting) {
        lootUI->setActive(false);
        if (auto* slider = lootUI->getComponentInChildren<Slider>(true)) slider->setValue(0);
    }
    if (box)
        if (auto* boxAnimator = box->getComponentInParent<Animator>()) boxAnimator->setBool("offscale", true);
}

}  // namespace holdout
