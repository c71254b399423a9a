/*
 * Reads the watched value on each listen() and plays a clip when its change from the previous
 * reading is of the kind `when` names. OnEnable discards that earlier reading, so the first
 * listen() afterwards only stores a baseline.
 */
#include "engine/audio/SoundOnChange.h"

namespace holdout {

HOLDOUT_REGISTER(SoundOnChange) {
    describeEmitter(t);
    t.field("source", &SoundOnChange::source);
    t.field("component", &SoundOnChange::component);
    t.field("field", &SoundOnChange::field);
    t.field("when", &SoundOnChange::when);
    t.field("clipOff", &SoundOnChange::clipOff);
    t.field("pitchBy", &SoundOnChange::pitchBy);
    t.required("source");
    t.oneOf("when", {"on", "off", "up", "down"});
    t.namesFile("clipOff", "sounds/*.json", "sound");
    t.check([](SoundOnChange& s, ContentCheck& cc) {
        if (s.component.empty() || s.field.empty())
            cc.fail("field", "expected the component and the field to watch");
        if (!s.clipOff.empty() && s.when != "on")
            cc.fail("clipOff", "only a change \"on\" has a clip for off");
        // The pitch factor is 1 + pitchBy × value, so at a value of 1 the lower bound still leaves
        // 1 - 0.9 = 0.1 of the pitch.
        if (s.pitchBy < -0.9f || s.pitchBy > 4) cc.fail("pitchBy", "expected a number from -0.9 to 4");
    });
}

void SoundOnChange::OnEnable() {
    SoundEmitter::OnEnable();
    heard_ = false;
}

void SoundOnChange::OnDisable() {
    // The last reading has to come before the base class ends the listening, or a change made
    // along with the switch-off would go unheard.
    listen();
    SoundEmitter::OnDisable();
}

void SoundOnChange::listen() {
    const float now = value_.read(source, component, field);
    const float before = last_;
    const bool heard = heard_;
    // Stored before any return, so each call compares with the one just before it.
    last_ = now;
    heard_ = true;
    if (!heard || now == before) return;
    const bool wasOn = before != 0, isOn = now != 0;
    if (when == "up") {
        if (now > before) play(clip, now);
    } else if (when == "down") {
        if (now < before) play(clip, now);
    } else if (wasOn != isOn) {
        if (when == "off") {
            if (!isOn) play(clip, now);
        } else if (isOn) {
            play(clip, now);
        } else if (!clipOff.empty()) {
            play(clipOff, now);
        }
    }
}

void SoundOnChange::play(const std::string& name, float value) {
    playNamed(name, /*loop=*/false, 1, 1 + pitchBy * value);
}

}  // namespace holdout
