#pragma once
// Plays its clip each time a particle effect plays (a shot's flash, a blast, a hit's spark): it
// watches the effect's start, so the effect and whoever plays it know nothing of sound.

#include "engine/audio/SoundEmitter.h"
#include "engine/fx/ParticleEffect.h"

namespace holdout {

class SoundOnEffect : public SoundEmitter {
    HOLDOUT_COMPONENT(SoundOnEffect)
public:
    ParticleEffect* effect = nullptr;  // required

    void listen() override;

private:
    double heardStart_ = -1;
};

}  // namespace holdout
