/*
 * Plays the clip when the effect's start time differs from the last one noted, provided the effect
 * is still playing.
 */
#include "engine/audio/SoundOnEffect.h"

namespace holdout {

HOLDOUT_REGISTER(SoundOnEffect) {
    describeEmitter(t);
    t.field("effect", &SoundOnEffect::effect);
    t.required("effect");
}

void SoundOnEffect::listen() {
    if (!effect || effect->startTime() == heardStart_) return;
    heardStart_ = effect->startTime();
    if (effect->isPlaying()) playClip();
}

}  // namespace holdout
