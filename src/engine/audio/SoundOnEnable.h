#pragma once
// Plays its clip each time its object is switched on (an item popping out of a crate, a sign).

#include "engine/audio/SoundEmitter.h"

namespace holdout {

class SoundOnEnable : public SoundEmitter {
    HOLDOUT_COMPONENT(SoundOnEnable)
public:
    void OnEnable() override;
};

}  // namespace holdout
