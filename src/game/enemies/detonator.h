#pragma once
// A detonator trap: the player walking into its trigger volume plays the player's "detonate"
// animation and shows the detonator, and a second later the explosion effects play. The blast is
// only seen: nothing is damaged by it. Every entry sets it off again.

#include <vector>

#include "engine/scene/Component.h"

namespace holdout {

class ParticleEffect;

class detonator : public Component {
    HOLDOUT_COMPONENT(detonator)
public:
    std::vector<ParticleEffect*> expl;
    GameObject* detonatorO = nullptr;

    void OnTriggerEnter(Collider& other) override;

    static constexpr float kFuse = 1;

private:
    void explode();
};

}  // namespace holdout
