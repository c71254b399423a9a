#pragma once
// The music: one looped clip while a value of the game is off (the day) and another while it is on
// (the night's wave), crossfading over `fade` seconds each time it changes. On the music bus, heard
// as is. The value is read as SoundLoop reads it.

#include <string>

#include "engine/audio/FieldWatch.h"
#include "engine/audio/Mixer.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"

namespace holdout {

class MusicSwitch : public Component {
    HOLDOUT_COMPONENT(MusicSwitch)
public:
    GameObject* source = nullptr;  // required
    std::string component;
    std::string field;
    std::string clipOff;  // e.g. "music/day"
    std::string clipOn;   // e.g. "music/night"
    float gain = 0.5f;
    float fade = 2;  // seconds

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Mixer& mixer();

    FieldWatch value_;
    int on_ = -1;
    VoiceId voices_[2] = {kNoVoice, kNoVoice};  // off, on
    float levels_[2] = {0, 0};                  // 0..1 of gain
};

}  // namespace holdout
