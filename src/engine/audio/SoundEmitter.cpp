/*
 * Joins the scene's sound service when enabled and leaves it when disabled, and turns the shared
 * fields into the mixer's PlayParams. The position is read once, as a voice starts, so a component
 * whose voice should follow its object must call setPosition() itself.
 */
#include "engine/audio/SoundEmitter.h"

#include "engine/audio/SoundService.h"
#include "engine/scene/GameObject.h"

namespace holdout {

void SoundEmitter::OnEnable() { scene().service<SoundService>().join(*this); }

void SoundEmitter::OnDisable() { scene().service<SoundService>().leave(*this); }

Mixer& SoundEmitter::mixer() { return scene().service<SoundService>().mixer(); }

VoiceId SoundEmitter::playNamed(const std::string& name, bool loop, float gainBy, float pitchBy) {
    PlayParams p;
    // The caller's factor scales the field: gain 2 with gainBy 0.5 asks for 1, before variation,
    // distance and bus volume.
    p.gain = gain * gainBy;
    p.pitch = pitch * pitchBy;
    p.pitchVariation = pitchVariation;
    p.gainVariation = gainVariation;
    p.priority = priority;
    p.positional = positional;
    p.position = gameObject().position();
    p.loop = loop;
    return mixer().play(name, p);
}

void SoundEmitter::checkEmitter(ContentCheck& cc) const {
    if (clip.empty()) cc.fail("clip", "expected the name of a sound");
    if (gain < 0 || gain > 4) cc.fail("gain", "expected a number from 0 to 4");
    if (pitch <= 0 || pitch > 4) cc.fail("pitch", "expected a number above 0, up to 4");
    if (pitchVariation < 0 || pitchVariation > 0.5f)
        cc.fail("pitchVariation", "expected a number from 0 to 0.5");
    if (gainVariation < 0 || gainVariation > 0.5f)
        cc.fail("gainVariation", "expected a number from 0 to 0.5");
}

}  // namespace holdout
