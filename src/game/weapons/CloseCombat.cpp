#include "game/weapons/CloseCombat.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Zombie.h"
#include "game/weapons/GunHold.h"

namespace holdout {

HOLDOUT_REGISTER(CloseCombat) {
    t.triggersFrom({"zombie"});
    t.field("animator", &CloseCombat::animator, false);
    t.field("zombie", &CloseCombat::zombie, false);
    t.field("weight", &CloseCombat::weight, false);
    t.op("weightzero", &CloseCombat::weightzero);
    t.op("checkzombie", &CloseCombat::checkzombie);
    t.routine("DoCheck", &CloseCombat::DoCheck);
    t.routine("DoCheck1", &CloseCombat::DoCheck1);
}

// At the first activation, so the stance can be taken in the physics step that shows the weapon.
void CloseCombat::Awake() { animator = getComponentInParent<Animator>(); }

void CloseCombat::Update() {
    if (zombie && zombie->dead) {
        zombie = nullptr;
        invoke(&CloseCombat::checkzombie, kPutAwaySeconds);
    }
}

// The latest qualifying report wins when several zombies are within reach.
void CloseCombat::OnTriggerStay(Collider& other) {
    if (!other.gameObject().compareTag("zombie")) return;
    Zombie* z = other.gameObject().getComponent<Zombie>();
    if (!z || z->dead) return;
    zombie = z;
    stance(true);
}

// Any zombie leaving, dead or alive, drops the stance; the next report from one still inside
// takes it up again.
void CloseCombat::OnTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("zombie")) return;
    zombie = nullptr;
    weight = 1;
    stance(false);
}

void CloseCombat::weightzero() {
    weight = 1;
    if (animator) animator->setLayerWeight(kStrikeLayer, 0);
}

void CloseCombat::checkzombie() {
    if (zombie) return;
    if (GunHold* holder = getComponentInParent<GunHold>()) holder->guns[0]->setActive(false);
    stance(false);
}

Routine CloseCombat::DoCheck() {
    while (weight < 1) {
        weight += kBlendUp;
        if (animator) animator->setLayerWeight(kStrikeLayer, weight);
        co_await nextFrame();
    }
}

Routine CloseCombat::DoCheck1() {
    while (weight > 0) {
        weight -= kBlendDown;
        if (animator) animator->setLayerWeight(kStrikeLayer, weight);
        co_await nextFrame();
    }
}

void CloseCombat::stance(bool on) {
    if (!animator) return;
    animator->setLayerWeight(kStrikeLayer, on ? 1.0f : 0.0f);
    animator->setBool("hit", on);
}

}  // namespace holdout
