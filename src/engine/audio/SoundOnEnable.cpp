/*
 * Plays the clip once the base class has enabled the emitter.
 */
#include "engine/audio/SoundOnEnable.h"

namespace holdout {

HOLDOUT_REGISTER(SoundOnEnable) { describeEmitter(t); }

void SoundOnEnable::OnEnable() {
    SoundEmitter::OnEnable();
    playClip();
}

}  // namespace holdout
