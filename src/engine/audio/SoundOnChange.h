#pragma once
// Plays its clip when a value of the game turns on (from 0 to anything else: a wave beginning) and
// `clipOff`, if given, when it turns off again (the wave cleared). The value is read as SoundLoop
// reads it; its state as the first frame begins is taken as it is, without a sound.

#include <string>

#include "engine/audio/FieldWatch.h"
#include "engine/audio/SoundEmitter.h"

namespace holdout {

class SoundOnChange : public SoundEmitter {
    HOLDOUT_COMPONENT(SoundOnChange)
public:
    SoundOnChange() { positional = false; }

    GameObject* source = nullptr;  // required
    std::string component;
    std::string field;
    std::string clipOff;

    void Update() override;

private:
    FieldWatch value_;
    int heard_ = -1;  // -1: not read yet
};

}  // namespace holdout
