/*
 * Closes a building behind the player by working on the open flag of the buildingOpen above it.
 * The trigger clears that flag and sets close, Update then scales the roofs each frame, and a
 * delayed scaleup finishes the job.
 */
#include "game/building/BuildingClose.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/building/buildingOpen.h"

namespace holdout {

HOLDOUT_REGISTER(BuildingClose) {
    t.triggersFrom({"Player"});
    t.field("close", &BuildingClose::close, false);
    t.field("roofs", &BuildingClose::roofs);
    t.field("fscale", &BuildingClose::fscale, false);
    t.field("building", &BuildingClose::building);
    t.field("door", &BuildingClose::door);
    t.op("scaleup", &BuildingClose::scaleup);
    t.required("roofs");
    t.minEntries("roofs", 1, "roof piece");
    t.needsInParent<buildingOpen>();
}

void BuildingClose::Awake() { open_ = getComponentInParent<buildingOpen>(); }

// The first roof's scale serves for the whole list; the minimum of one entry set at registration
// is what makes index 0 valid.
void BuildingClose::Start() { fscale = roofs[0]->localScale(); }

void BuildingClose::Update() {
    // Clamped to 1, so a very long frame cannot give a step beyond the full one.
    if (close) scaleRoofs(roofs, fscale, clamp01(deltaTime() * buildingOpen::kRoofRate));
}

void BuildingClose::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player") || other.isTrigger || !open_->open) return;
    open_->open = false;
    close = true;
    invoke(&BuildingClose::scaleup, kSnapSeconds);
    if (building && door) door->setActive(true);
}

void BuildingClose::scaleup() {
    // The building was opened again during the delay: this late call must not put the roofs back.
    if (open_->open) return;
    for (GameObject* roof : roofs) roof->setLocalScale(fscale);
    close = false;
}

}  // namespace holdout
