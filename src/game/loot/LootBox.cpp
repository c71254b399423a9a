#include "game/loot/LootBox.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/movement/cameramovement.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(LootBox) {
    t.triggersFrom({"Player"});
    t.field("Loots", &LootBox::Loots);
    t.field("Empty", &LootBox::Empty);
    t.field("player", &LootBox::player, false);
    t.field("x", &LootBox::x);
    t.field("y", &LootBox::y);
    t.field("z", &LootBox::z);
    t.field("fscale", &LootBox::fscale, false);
    t.field("first", &LootBox::first);
    t.required("Loots");
    t.minEntries("Loots", kMinItems, "items");
    // An item flies home into the box it was revealed from.
    t.inside("Loots");
    // The looting taps shake the box and shrink it when it is emptied.
    t.needsInParent<Animator>();
}

void LootBox::Start() { fscale = gameObject().localScale(); }

void LootBox::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player") || Empty || other.isTrigger) return;
    auto* p = other.gameObject().getComponent<Player>();
    // One box at a time: a box entered mid-loot would take the taps over and strand the first box
    // half revealed.
    if (!p || p->looting) return;
    levelLoader.LoadCap();
    if (!p->scavenge && !first) return;
    if (p->cap >= levelLoader.capacity) {
        if (p->max) p->max->play();
        return;
    }
    player = &other.gameObject();
    p->beginLooting(gameObject());
    if (GameObject* cam = scene().mainCamera())
        if (auto* rig = cam->getComponent<cameramovement>()) rig->running = false;
}

void LootBox::open() {
    GameObject* lid = gameObject().child(0);
    if (lid && lid->activeSelf()) lid->setLocalRotation(Quat::euler(x, y, z));
}

}  // namespace holdout
