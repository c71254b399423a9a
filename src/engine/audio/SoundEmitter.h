#pragma once
// What every sound component shares: the clip it plays and how. The components that derive from it
// say when (SoundOnEnable, SoundOnEffect, SoundOnState, SoundOnButton, SoundLoop); they read the
// game's state and never write it, and their variation comes from the mixer's own random source, so
// a run sounds or not and stays the same run.
//
// clip            a clip of content/sounds/ by name (an unknown name plays nothing)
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

protected:
    // Plays the clip once from the object's position.
    VoiceId playClip(bool loop = false);
    Mixer& mixer();

    // The shared fields and their checks, for each deriving type's table.
    template <class T>
    static void describeEmitter(TypeBuilder<T>& t) {
        t.field("clip", &SoundEmitter::clip);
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
