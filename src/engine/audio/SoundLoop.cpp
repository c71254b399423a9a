/*
 * Keeps one looped voice whose pitch and gain follow a field read through FieldWatch, and stops it
 * while a gate field reads 0. listen() does the work: it checks the gate, maps the followed value
 * to a share from 0 to 1, then starts the voice or updates the one playing.
 */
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
    t.field("gate", &SoundLoop::gate);
    t.field("gateComponent", &SoundLoop::gateComponent);
    t.field("gateField", &SoundLoop::gateField);
    t.check([](SoundLoop& s, ContentCheck& cc) {
        if (s.source && (s.component.empty() || s.field.empty()))
            cc.fail("field", "a source needs the component and the field to follow");
        if (s.gate && (s.gateComponent.empty() || s.gateField.empty()))
            cc.fail("gateField", "a gate needs the component and the field that open it");
        if (s.valueFrom == s.valueTo) cc.fail("valueTo", "expected a value other than valueFrom");
        if (std::min(s.pitchFrom, s.pitchTo) <= 0) cc.fail("pitchFrom", "expected pitches above 0");
        if (std::min(s.gainFrom, s.gainTo) < 0) cc.fail("gainFrom", "expected gains of at least 0");
    });
}

void SoundLoop::OnEnable() {
    SoundEmitter::OnEnable();
    // Starts the voice now, without waiting for the service's next call.
    listen();
}

void SoundLoop::OnDisable() {
    // A looped voice never runs out by itself, so it has to be stopped here.
    mixer().stop(voice_);
    voice_ = kNoVoice;
    SoundEmitter::OnDisable();
}

void SoundLoop::listen() {
    // No gate means open, unlike a gate whose field is not found, which reads as 0 and stays
    // closed.
    const bool open = !gate || gateValue_.read(gate, gateComponent, gateField) != 0;
    if (!open) {
        mixer().stop(voice_);
        voice_ = kNoVoice;
        return;
    }
    const float k = followed();
    const float pitchBy = pitchFrom + (pitchTo - pitchFrom) * k, gainBy = gainFrom + (gainTo - gainFrom) * k;
    Mixer& m = mixer();
    // Started where the value has it (not at full before it glides down); again when a voice of a
    // higher priority took its slot and one is free.
    if (!m.isPlaying(voice_)) {
        voice_ = playClip(/*loop=*/true, gainBy, pitchBy);
        return;
    }
    // The mixer's setters replace the voice's values, so the base pitch and gain are multiplied in
    // again each time.
    m.setPitch(voice_, pitch * pitchBy);
    m.setGain(voice_, gain * gainBy);
    m.setPosition(voice_, gameObject().position());
}

float SoundLoop::followed() {
    // The sign is dropped, so reversing sounds like going forward: -5 on a range of 0 to 20 gives
    // 0.25. A falling range works too: 4 on 10 to 0 gives 0.6. Equal ends would divide by zero,
    // hence the check at registration.
    float x = std::fabs(value_.read(source, component, field));
    return std::clamp((x - valueFrom) / (valueTo - valueFrom), 0.0f, 1.0f);
}

}  // namespace holdout
