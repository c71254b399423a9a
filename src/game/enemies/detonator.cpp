#include "game/enemies/detonator.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"

namespace holdout {

HOLDOUT_REGISTER(detonator) {
    t.triggersFrom({"Player"});
    t.field("expl", &detonator::expl);
    t.field("detonatorO", &detonator::detonatorO);
    t.op("explode", &detonator::explode);
    t.required("expl", "detonatorO");
}

void detonator::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player") || other.isTrigger) return;
    // A body without an animation controller only misses the pose; the blast still comes.
    if (auto* animator = other.gameObject().getComponent<Animator>()) animator->play("detonate");
    invoke(&detonator::explode, kFuse);
    detonatorO->setActive(true);
}

void detonator::explode() {
    for (ParticleEffect* e : expl) e->play();
}

}  // namespace holdout
