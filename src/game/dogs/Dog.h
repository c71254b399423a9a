#pragma once
// A dog companion. For now only what the zombies use of it: its health, its player, and the freeing
// of the tutorial's first dog by its guards' deaths. Following, scavenging and fighting come with
// the dogs.

#include <cstdint>

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Animator;
class ParticleEffect;

class Dog : public Component {
    HOLDOUT_COMPONENT(Dog)
public:
    int32_t dognum = 0;
    LevelLoader levelLoader{this};
    Animator* animator = nullptr;
    GameObject* player = nullptr;
    bool follow = false;
    bool first = false;
    // Guards of the first dog that have died.
    int32_t ifirst = 0;
    ParticleEffect* happy = nullptr;
    int32_t health = 0;

    void Awake() override;
    void Start() override;

    // One guard of the first dog has died; the third frees it.
    void freedog();

    static constexpr int kGuards = 3;
};

}  // namespace holdout
