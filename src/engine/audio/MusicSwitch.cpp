#include "engine/audio/MusicSwitch.h"

#include <algorithm>

#include "engine/audio/SoundService.h"

namespace holdout {

HOLDOUT_REGISTER(MusicSwitch) {
    t.field("source", &MusicSwitch::source);
    t.field("component", &MusicSwitch::component);
    t.field("field", &MusicSwitch::field);
    t.field("clipOff", &MusicSwitch::clipOff);
    t.field("clipOn", &MusicSwitch::clipOn);
    t.field("gain", &MusicSwitch::gain);
    t.field("fade", &MusicSwitch::fade);
    t.required("source");
    // A loop of content/music/ is named "music/" and its file's stem.
    t.namesFile("clipOff", "*.json", "music loop");
    t.namesFile("clipOn", "*.json", "music loop");
    t.check([](MusicSwitch& m, ContentCheck& cc) {
        if (m.component.empty() || m.field.empty())
            cc.fail("field", "expected the component and the field to follow");
        if (m.gain < 0 || m.gain > 4) cc.fail("gain", "expected a number from 0 to 4");
        if (m.fade < 0) cc.fail("fade", "expected seconds, 0 or more");
    });
}

Mixer& MusicSwitch::mixer() { return scene().service<SoundService>().mixer(); }

void MusicSwitch::OnEnable() {
    const std::string* clips[2] = {&clipOff, &clipOn};
    for (int i = 0; i < 2; ++i) {
        // Both loops run from the start, the silent one at no gain, so a crossfade keeps them in step.
        voices_[i] =
            mixer().play(*clips[i], PlayParams{.gain = 0, .priority = 100, .bus = Bus::Music, .loop = true});
        levels_[i] = 0;
    }
    on_ = -1;
    Update();
}

void MusicSwitch::OnDisable() {
    for (VoiceId& v : voices_) {
        mixer().stop(v);
        v = kNoVoice;
    }
}

void MusicSwitch::Update() {
    int on = value_.read(source, component, field) != 0 ? 1 : 0;
    if (on_ < 0) levels_[on] = 1;  // the first frame starts at full, no fade
    on_ = on;
    float step = fade > 0 ? deltaTime() / fade : 1;
    levels_[on] = std::min(1.0f, levels_[on] + step);
    levels_[1 - on] = std::max(0.0f, levels_[1 - on] - step);
    for (int i = 0; i < 2; ++i) mixer().setGain(voices_[i], gain * levels_[i]);
}

}  // namespace holdout
