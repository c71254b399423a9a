#pragma once
// What every sound component shares: the clip it plays and how. The components that derive from it
// say when (SoundOnEnable, SoundOnEffect, SoundOnState, SoundOnEvent, SoundOnButton, SoundOnChange,
// SoundLoop); they read the game's state and never write it, and their variation comes from the
// mixer's own random source, so a run sounds or not and stays the same run.
//
// While active, an emitter listens: the sound service calls listen() once a frame, after the game's
// updates, the animation and the effects, so what a watcher sees changed sounds in the frame it
// changed whatever the order of the components.
//
// clip            a clip of content/sounds/ by name (a name with no file there is refused at load)
// gain            0..4
// pitch           1: as rendered
// pitchVariation  each play's pitch is scaled by 1 ± up to this (0..0.5)
// gainVariation   each play's gain likewise
// priority        a higher priority wins a voice slot when all are taken
// positional      heard from the object's position (false: as is, for buttons and banners)

#include <string>

#include "engine/audio/Mixer.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"

namespace holdout {

class SoundEmitter : public Component {
public:
    std::string clip;
    float gain = 1;
    float pitch = 1;
    float pitchVariation = 0;
    float gainVariation = 0;
    int priority = 0;
    bool positional = true;

    void OnEnable() override;   // a deriving type's own calls this first
    void OnDisable() override;  // and this last
    // Once a frame while active, as the frame's sound is mixed.
    virtual void listen() {}

protected:
    // Plays the clip (once, or looped) from the object's position, its gain and pitch scaled.
    VoiceId playClip(bool loop = false, float gainBy = 1, float pitchBy = 1) {
        return playNamed(clip, loop, gainBy, pitchBy);
    }
    // The same with another clip of this emitter (SoundOnChange's clipOff).
    VoiceId playNamed(const std::string& name, bool loop, float gainBy, float pitchBy);
    Mixer& mixer();

    // The shared fields and their checks, for each deriving type's table.
    template <class T>
    static void describeEmitter(TypeBuilder<T>& t) {
        t.field("clip", &SoundEmitter::clip);
        t.namesFile("clip", "sounds/*.json", "sound");
        t.field("gain", &SoundEmitter::gain);
        t.field("pitch", &SoundEmitter::pitch);
        t.field("pitchVariation", &SoundEmitter::pitchVariation);
        t.field("gainVariation", &SoundEmitter::gainVariation);
        t.field("priority", &SoundEmitter::priority);
        t.field("positional", &SoundEmitter::positional);
        t.check([](T& e, ContentCheck& cc) { e.checkEmitter(cc); });
        // One object may sound for several of its events (a zombie's groan and its two deaths).
        t.repeatable();
    }
    void checkEmitter(ContentCheck& cc) const;
};

}  // namespace holdout
