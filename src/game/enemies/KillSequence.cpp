#include "game/enemies/KillSequence.h"

#include "engine/anim/Animator.h"
#include "engine/math/Random.h"
#include "engine/math/Saturating.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Zombie.h"
#include "game/player/Player.h"

namespace holdout {

namespace {

constexpr float kResetSeconds = 4;
// A vehicle throws its zombie this far straight away from it.
constexpr float kThrowBack = 3;

// "kill" raised in the store; the gun holder on `player` shows it, and the Player there counts it
// for the wave when `forWave`.
void countKill(Zombie& z, GameObject* player, bool forWave) {
    z.levelLoader.raise(LevelLoader::Key::kill, 1);
    if (!player) return;
    showKills(*player);
    if (!forWave) return;
    if (auto* p = player->getComponent<Player>()) p->zombiekilled = saturatingAdd(p->zombiekilled, 1);
}

}  // namespace

void killZombie(Zombie& z, Kill how) {
    switch (how) {
        case Kill::Shot: {
            const bool second = z.scene().random().range(0, 2) == 1;
            if (z.animator) z.animator->setBool(second ? "die1" : "die", true);
            z.death();
            z.dead = true;
            if (z.agent) z.agent->stop();
            return;
        }
        case Kill::Bite:
            // Found on the object: a zombie whose component has not started yet dies by a bite too.
            if (auto* a = z.getComponent<Animator>()) a->setBool("die", true);
            z.death();
            z.dead = true;
            z.getComponent<NavMeshAgent>()->stop();
            return;
        case Kill::Vehicle:
            z.dead = true;
            z.cardead = true;
            z.backpos = z.gameObject().position() - z.gameObject().forward() * kThrowBack;
            z.invoke(&Zombie::deathOn, kResetSeconds);
            if (z.animator) z.animator->play("cardeath");
            countKill(z, z.player, true);
            return;
    }
}

void Zombie::death() {
    if (dead) return;
    invoke(&Zombie::deathOn, kResetSeconds);
    // A guard of the first dog frees the dog, and its kill counts as money but not for the wave.
    if (first)
        countKill(*this, player ? guardDied(*player) : nullptr, false);
    else
        countKill(*this, player, true);
    if (capsule_) capsule_->setEnabled(false);
}

void Zombie::cardeath() {
    invoke(&Zombie::deathOn, kResetSeconds);
    if (first && player) guardDied(*player);
}

void Zombie::deathOn() {
    gameObject().setActive(false);
    if (capsule_) capsule_->setEnabled(true);
    gameObject().setLocalScale(fscale);
    gameObject().setLocalPosition(fpos);
    if (animator) animator->setTrigger("undie");
    dog = nullptr;
    dead = false;
    cardead = false;
    dogattack = false;
    HP = fhp;
}

}  // namespace holdout
