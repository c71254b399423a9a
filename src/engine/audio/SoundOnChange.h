#pragma once
// Plays its clip when a value of the game changes, as `when` says:
//   "on"    it turns on (from 0 to anything else: a wave beginning); `clipOff`, if given, when it turns
//           off again (the wave cleared)
//   "off"   it turns off (an item's flight ending in the survivor's hands)
//   "up"    each time it rises (a unit paid into a point's gauge)
//   "down"  each time it falls (the survivor's health at a bite)
// `pitchBy` raises the pitch with the value: each play is at pitch × (1 + pitchBy × value), so a
// gauge going from 0 to 1 with pitchBy 1 ticks an octave higher as it fills.
//
// The value is read as SoundLoop reads it. What it is when the emitter starts listening (each time
// its object is switched on) is taken as it is, without a sound; a change made as its object is
// switched off is still heard.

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
    std::string when = "on";
    std::string clipOff;
    float pitchBy = 0;

    void OnEnable() override;
    void OnDisable() override;
    void listen() override;

private:
    void play(const std::string& clip, float value);

    FieldWatch value_;
    bool heard_ = false;  // false: nothing read since the emitter began listening
    float last_ = 0;
};

}  // namespace holdout
