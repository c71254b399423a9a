/*
 * Compares the button's running press count with the last one seen; the first count read only sets
 * the baseline.
 */
#include "engine/audio/SoundOnButton.h"

namespace holdout {

HOLDOUT_REGISTER(SoundOnButton) {
    describeEmitter(t);
    t.field("button", &SoundOnButton::button);
    t.required("button");
}

void SoundOnButton::listen() {
    if (!button) return;
    int presses = button->presses();
    if (heardPresses_ >= 0 && presses != heardPresses_) playClip();
    heardPresses_ = presses;
}

}  // namespace holdout
