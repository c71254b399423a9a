#pragma once
// Plays its clip each time an animation controller enters a state (a death, a dog's bark) on one of
// its layers (the first by default).

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/SoundEmitter.h"

namespace holdout {

class SoundOnState : public SoundEmitter {
    HOLDOUT_COMPONENT(SoundOnState)
public:
    Animator* animator = nullptr;  // required
    std::string state;
    int layer = 0;

    void listen() override;

private:
    std::string heard_;
};

}  // namespace holdout
