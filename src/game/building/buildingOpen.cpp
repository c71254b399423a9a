#include "game/building/buildingOpen.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/building/BuildingClose.h"

namespace holdout {

HOLDOUT_REGISTER(buildingOpen) {
    t.triggersFrom({"Player"});
    t.field("open", &buildingOpen::open, false);
    t.field("roofs", &buildingOpen::roofs);
    t.field("fscale", &buildingOpen::fscale, false);
    t.field("building", &buildingOpen::building);
    t.field("door", &buildingOpen::door);
    t.required("roofs");
    t.minEntries("roofs", 1, "roof piece");
    // The exit volume, which closes the roofs again.
    t.needsInChildren<BuildingClose>();
}

// The partner before any trigger event can come; the load check makes sure there is one.
void buildingOpen::Awake() { close_ = getComponentInChildren<BuildingClose>(true); }

void buildingOpen::Start() { fscale = roofs[0]->localScale(); }

void buildingOpen::Update() {
    if (open) scaleRoofs(roofs, Vec3::zero(), clamp01(deltaTime() * kRoofRate));
}

void buildingOpen::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player") || other.isTrigger || open) return;
    open = true;
    close_->close = false;
    if (building && door) door->setActive(false);
}

void scaleRoofs(std::vector<GameObject*>& roofs, const Vec3& target, float fraction) {
    for (GameObject* roof : roofs) roof->setLocalScale(lerp(roof->localScale(), target, fraction));
}

}  // namespace holdout
