#pragma once
// Plays its clip each time an animation controller enters a state (a swing, a bite, a dog's bark).

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/SoundEmitter.h"

namespace holdout {

class SoundOnState : public SoundEmitter {
    HOLDOUT_COMPONENT(SoundOnState)
public:
    Animator* animator = nullptr;  // required
    std::string state;             // of its first layer

    void Update() override;

private:
    std::string heard_;
};

}  // namespace holdout
