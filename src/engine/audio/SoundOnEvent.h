#pragma once
// Plays its clip each time an animation controller fires the named event (a bat's swing and its
// blow, a dog's bite): the events of content/anim/*.json, heard as they fire, so a looping strike
// sounds at each pass. An event name that the controller never fires is refused at load.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/SoundEmitter.h"

namespace holdout {

class SoundOnEvent : public SoundEmitter, private AnimationListener {
    HOLDOUT_COMPONENT(SoundOnEvent)
public:
    Animator* animator = nullptr;  // required
    std::string event;

    void OnEnable() override;
    void OnDisable() override;

private:
    void onAnimationEvent(std::string_view fired) override;
};

}  // namespace holdout
