#include "engine/audio/SoundLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace holdout {

HOLDOUT_REGISTER(SoundLoop) {
    describeEmitter(t);
    t.field("source", &SoundLoop::source);
    t.field("component", &SoundLoop::component);
    t.field("field", &SoundLoop::field);
    t.field("valueFrom", &SoundLoop::valueFrom);
    t.field("valueTo", &SoundLoop::valueTo);
    t.field("pitchFrom", &SoundLoop::pitchFrom);
    t.field("pitchTo", &SoundLoop::pitchTo);
    t.field("gainFrom", &SoundLoop::gainFrom);
    t.field("gainTo", &SoundLoop::gainTo);
    t.check([](SoundLoop& s, ContentCheck& cc) {
        if (s.source && (s.component.empty() || s.field.empty()))
            cc.fail("field", "a source needs the component and the field to follow");
        if (s.valueFrom == s.valueTo) cc.fail("valueTo", "expected a value other than valueFrom");
        if (std::min(s.pitchFrom, s.pitchTo) <= 0) cc.fail("pitchFrom", "expected pitches above 0");
        if (std::min(s.gainFrom, s.gainTo) < 0) cc.fail("gainFrom", "expected gains of at least 0");
    });
}

void SoundLoop::OnEnable() {
    SoundEmitter::OnEnable();
    voice_ = playClip(/*loop=*/true);
    listen();
}

void SoundLoop::OnDisable() {
    mixer().stop(voice_);
    voice_ = kNoVoice;
    SoundEmitter::OnDisable();
}

void SoundLoop::listen() {
    if (voice_ == kNoVoice) return;
    float k = followed();
    Mixer& m = mixer();
    m.setPitch(voice_, pitch * (pitchFrom + (pitchTo - pitchFrom) * k));
    m.setGain(voice_, gain * (gainFrom + (gainTo - gainFrom) * k));
    m.setPosition(voice_, gameObject().position());
}

float SoundLoop::followed() {
    float x = std::fabs(value_.read(source, component, field));
    return std::clamp((x - valueFrom) / (valueTo - valueFrom), 0.0f, 1.0f);
}

}  // namespace holdout
