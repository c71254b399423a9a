#include "game/enemies/KillSequence.h"

#include "engine/anim/Animator.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Zombie.h"

namespace holdout {

void killZombie(Zombie& zombie) {
    const bool second = zombie.scene().random().range(0, 2) == 1;
    if (zombie.animator) zombie.animator->setBool(second ? "die1" : "die", true);
    zombie.death();
    zombie.dead = true;
    if (zombie.agent) zombie.agent->stop();
}

}  // namespace holdout
