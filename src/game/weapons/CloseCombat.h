#pragma once
// The player's melee stance, on the melee weapon (or another object under the player) with its own
// trigger volume as the melee reach. While a live zombie stays within reach the player's strike
// layer (layer 1) takes full weight and "hit" is set, so the swing plays; its hit event calls
// `bathit` of the gun holder, which strikes the zombie remembered here. A zombie leaving drops the
// stance at once; the remembered zombie's death puts the melee weapon away 0.2 s later unless
// another zombie has come within reach.

#include "engine/scene/Component.h"

namespace holdout {

class Animator;
class Zombie;

class CloseCombat : public Component {
    HOLDOUT_COMPONENT(CloseCombat)
public:
    // The player's animation controller: on this object or its nearest ancestor.
    Animator* animator = nullptr;
    // The live zombie within reach.
    Zombie* zombie = nullptr;
    // Where the blending routines start from; 1 whenever the stance is dropped.
    float weight = 0;

    void Awake() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Drops the strike layer's weight (the gun holder, when a zombie leaves its reach).
    void weightzero();

    static constexpr int kStrikeLayer = 1;
    static constexpr float kPutAwaySeconds = 0.2f;
    static constexpr float kBlendUp = 0.05f;
    static constexpr float kBlendDown = 0.01f;

private:
    void checkzombie();
    Routine DoCheck();
    Routine DoCheck1();
    void stance(bool on);
};

}  // namespace holdout
