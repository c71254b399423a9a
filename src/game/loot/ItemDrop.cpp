#include "game/loot/ItemDrop.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/loot/LootBox.h"
#include "game/loot/loadItems.h"

namespace holdout {

namespace {

using Key = LevelLoader::Key;

// What an item of each tag brings, in the order the tags are tried; each key is loaded, raised and
// saved before the next.
struct Gain {
    const char* tag;
    int32_t amount;
    Key keys[2];
    int count;
};

constexpr Gain kGains[] = {
    {"wood", 3, {Key::wood}, 1},
    {"metal", 3, {Key::metal}, 1},
    {"gasoline", 1, {Key::gasoline}, 1},
    {"glass", 1, {Key::glass}, 1},
    {"shield", 1, {Key::shield}, 1},
    {"aid", 1, {Key::aid}, 1},
    // Plain ammunition serves both the pistol and the assault rifle.
    {"ammo", 8, {Key::pistolAmmo, Key::assaultAmmo}, 2},
    {"assaultammo", 8, {Key::assaultAmmo}, 1},
    {"shotgunammo", 8, {Key::shotgunAmmo}, 1},
};

}  // namespace

HOLDOUT_REGISTER(ItemDrop) {
    t.field("rigidbody", &ItemDrop::rigidbody, false);
    t.field("collect", &ItemDrop::collect, false);
    t.field("target", &ItemDrop::target, false);
    t.field("fpos", &ItemDrop::fpos, false);
    t.field("fscale", &ItemDrop::fscale, false);
    t.field("parent", &ItemDrop::parent, false);
    t.field("sibling", &ItemDrop::sibling, false);
    t.needs<Rigidbody>();
    t.op("drop", &ItemDrop::drop);
    t.op("drop1", &ItemDrop::drop1);
    t.op("collecon", &ItemDrop::collecon);
    t.op("addresource", &ItemDrop::addresource);
}

void ItemDrop::OnEnable() {
    fpos = gameObject().localPosition();
    fscale = gameObject().localScale();
    parent = gameObject().parent();
    sibling = gameObject().siblingIndex();
}

void ItemDrop::Update() {
    if (collect) fly();
}

void ItemDrop::drop() {
    const auto* box = getComponentInParent<LootBox>();
    flyTo(box ? box->player : nullptr);
}

void ItemDrop::drop1() { flyTo(dogAbove(gameObject())); }

// An item with no one to fly to, or lying loose already, is left as it is: it keeps its flight.
void ItemDrop::flyTo(GameObject* to) {
    GameObject* from = gameObject().parent();
    if (!to || !from) return;
    target = to;
    rigidbody = getComponent<Rigidbody>();
    rigidbody->addExplosionForce(kPushForce, from->position(), kPushRadius, kPushLift);
    gameObject().setParent(nullptr, true);
    invoke(&ItemDrop::collecon, kHangSeconds);
}

void ItemDrop::collecon() {
    rigidbody->setKinematic(true);
    collect = true;
}

void ItemDrop::fly() {
    GameObject& self = gameObject();
    const float dt = deltaTime();
    const Vec3 goal = target->position() + Vec3(0, kAimHeight, 0);
    self.setLocalScale(self.localScale() + (Vec3() - self.localScale()) * clamp01(kShrinkRate * dt));
    self.setPosition(self.position() + (goal - self.position()) * clamp01(kFlightRate * dt));
    if (distance(self.position(), goal) < kArrival) arrive();
}

void ItemDrop::arrive() {
    GameObject& self = gameObject();
    collect = false;
    self.setActive(false);
    // The world rotation stays: only the place and the size are put back.
    self.setParent(parent, true);
    self.setLocalPosition(fpos);
    self.setLocalScale(fscale);
    rigidbody->setKinematic(false);
    self.setSiblingIndex(sibling);
    addresource();
}

void ItemDrop::addresource() {
    for (const Gain& g : kGains) {
        if (!gameObject().compareTag(g.tag)) continue;
        for (int i = 0; i < g.count; ++i) levelLoader.raise(g.keys[i], g.amount);
    }
    if (GameObject* cam = scene().mainCamera())
        if (auto* hud = cam->getComponent<loadItems>()) hud->updateResources();
}

int32_t ItemDrop::gainOf(const GameObject& item) {
    for (const Gain& g : kGains)
        if (item.compareTag(g.tag)) return g.amount;
    return 0;
}

}  // namespace holdout
