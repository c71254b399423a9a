/*
 * Polls the name of the layer's current state and plays the clip when it changes to `state`. A
 * state that restarts between two polls keeps its name and makes no sound.
 */
#include "engine/audio/SoundOnState.h"

namespace holdout {

HOLDOUT_REGISTER(SoundOnState) {
    describeEmitter(t);
    t.field("animator", &SoundOnState::animator);
    t.field("state", &SoundOnState::state);
    t.field("layer", &SoundOnState::layer);
    t.required("animator");
    t.notNegative("layer");
    t.check([](SoundOnState& s, ContentCheck& cc) {
        if (s.state.empty()) cc.fail("state", "expected the name of a state");
    });
}

void SoundOnState::listen() {
    const std::string& now = animator->currentStateName(layer);
    if (now == heard_) return;
    heard_ = now;
    if (now == state) playClip();
}

}  // namespace holdout
