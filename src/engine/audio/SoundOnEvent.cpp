/*
 * Listens to the animator while enabled and plays the clip when a fired event's name equals
 * `event`. The check at load searches the controller's layers and states for that name, so a
 * misspelt one is reported instead of staying silent.
 */
#include "engine/audio/SoundOnEvent.h"

#include "engine/anim/AnimatorController.h"

namespace holdout {

namespace {
bool fires(const AnimatorController& def, const std::string& event) {
    for (const auto& layer : def.layers)
        for (const auto& state : layer.states)
            for (const auto& e : state.events)
                if (e.call == event) return true;
    return false;
}
}  // namespace

HOLDOUT_REGISTER(SoundOnEvent) {
    describeEmitter(t);
    t.field("animator", &SoundOnEvent::animator);
    t.field("event", &SoundOnEvent::event);
    t.required("animator");
    t.check([](SoundOnEvent& s, ContentCheck& cc) {
        if (s.event.empty()) {
            cc.fail("event", "expected the name of an animation event");
            return;
        }
        // The controller's own faults are the Animator's to report.
        if (s.animator->controller.empty()) return;
        std::string error;
        auto def = AnimatorController::load(cc.resolvePath(s.animator->controller), error);
        // A null `def` means the controller did not load; the error text is dropped here and the
        // event goes unchecked.
        if (def && !fires(*def, s.event))
            cc.fail("event", "no state of " + s.animator->controller + " fires \"" + s.event + "\"");
    });
}

void SoundOnEvent::OnEnable() {
    SoundEmitter::OnEnable();
    animator->addListener(this);
}

void SoundOnEvent::OnDisable() {
    // Undoes OnEnable in reverse order, so no event arrives once the base class is disabled.
    animator->removeListener(this);
    SoundEmitter::OnDisable();
}

void SoundOnEvent::onAnimationEvent(std::string_view fired) {
    if (fired == event) playClip();
}

}  // namespace holdout
