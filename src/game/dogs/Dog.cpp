#include "game/dogs/Dog.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/math/Saturating.h"

namespace holdout {

HOLDOUT_REGISTER(Dog) {
    t.field("dognum", &Dog::dognum);
    t.field("animator", &Dog::animator, false);
    t.field("player", &Dog::player);
    t.field("follow", &Dog::follow);
    t.field("first", &Dog::first);
    t.field("ifirst", &Dog::ifirst, false);
    t.field("happy", &Dog::happy);
    t.field("health", &Dog::health);
    t.op("freedog", &Dog::freedog);
}

void Dog::Awake() { animator = getComponent<Animator>(); }

void Dog::Start() {
    // The first dog waits in its defensive pose until its guards are dead.
    if (first && animator) animator->setBool("defend", true);
}

void Dog::freedog() {
    ifirst += 1;
    if (ifirst != kGuards) return;
    follow = true;
    first = false;
    if (animator) animator->setBool("defend", false);
    if (happy) happy->play();
    levelLoader.LoadTut();
    levelLoader.tut = saturatingAdd(levelLoader.tut, 1);
    levelLoader.SaveTut();
    levelLoader.Loaddog1();
    levelLoader.dog1 = 1;
    levelLoader.Savedog1();
}

}  // namespace holdout
