#pragma once
// A looped clip that plays while its object is active, its pitch and gain following a number of the
// game: the value of `field` of the `component` on `source` (a car's speed), mapped from
// valueFrom..valueTo onto pitchFrom..pitchTo and gainFrom..gainTo (clamped; the value's size counts,
// not its sign; a flag is 0 or 1). Without a source it plays at pitchFrom and gainFrom. With a
// `gate` it sounds only while the gate's value (`gateField` of `gateComponent` there, read the same
// way) is on: a parked car's engine is silent and holds no voice.

#include <string>

#include "engine/audio/FieldWatch.h"
#include "engine/audio/SoundEmitter.h"

namespace holdout {

class SoundLoop : public SoundEmitter {
    HOLDOUT_COMPONENT(SoundLoop)
public:
    GameObject* source = nullptr;
    std::string component;
    std::string field;
    float valueFrom = 0, valueTo = 1;
    float pitchFrom = 1, pitchTo = 1;
    float gainFrom = 1, gainTo = 1;
    GameObject* gate = nullptr;
    std::string gateComponent;
    std::string gateField;

    void OnEnable() override;
    void OnDisable() override;
    void listen() override;

private:
    float followed();  // 0..1 along valueFrom..valueTo

    VoiceId voice_ = kNoVoice;
    FieldWatch value_;
    FieldWatch gateValue_;
};

}  // namespace holdout
