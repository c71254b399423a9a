/*
 * Shared steps for points that are paid in units. A point's trigger tests the body with qualifies
 * and starts a routine built on drain, which moves the counter, label and gauge and then calls
 * back into the point to complete or give up. The point's own active state doubles as the record
 * of completion within the scene.
 */
#include "game/building/UnlockPoint.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/building/moneysink.h"
#include "game/player/Player.h"

namespace holdout {

std::string UnlockPoint::counterText(int32_t count, int32_t need) {
    return std::to_string(count) + "/" + std::to_string(need);
}

moneysink* UnlockPoint::sinkOf(const GameObject& o) { return o.getComponentInParent<moneysink>(); }

void UnlockPoint::stopStream(moneysink* sink, Material m) {
    if (!sink) return;
    const bool wood = m == Material::Wood;
    (wood ? sink->Resourcego : sink->Resourcego1) = false;
    // Pieces in mid-flight go back to their start position before being hidden, ready for the next
    // stream.
    for (GameObject* piece : wood ? sink->woods : sink->metals) {
        piece->setLocalPosition(wood ? sink->fpos : sink->fpos1);
        piece->setActive(false);
    }
}

void UnlockPoint::setUpDone(bool done) {
    for (GameObject* o : appear) o->setActive(done);
    if (done) gameObject().setActive(false);
}

void UnlockPoint::resetCount(int32_t& counter, Text* label, int32_t need) {
    counter = 0;
    label->text = counterText(0, need);
}

bool UnlockPoint::qualifies(const Collider& other, int32_t held) {
    // Holding nothing disqualifies even when the need is 0, so such a point still waits for a body
    // with at least one unit.
    return other.gameObject().compareTag("Player") && held > 0 && !other.isTrigger;
}

void UnlockPoint::payLoad(const GameObject& body) {
    if (auto* p = body.getComponent<Player>(); p && p->cap > 0) --p->cap;
}

void UnlockPoint::beginStream(moneysink* sink, Material m) {
    if (!sink) return;
    sink->time = static_cast<float>(time());
    sink->goResourcepos = &gameObject();
    (m == Material::Wood ? sink->Resourcego : sink->Resourcego1) = true;
}

// A need of 0 or less is met from the start: the gauge shows full rather than 0 / 0 as empty.
void UnlockPoint::setGauge(int64_t count, int64_t need) {
    fill->setFillAmount(need <= 0 ? 1.0f : static_cast<float>(count) / static_cast<float>(need));
}

void UnlockPoint::raise() {
    for (GameObject* o : appear) {
        o->setActive(true);
        if (auto* anim = o->getComponent<Animator>()) {
            // Only objects with an Animator start from zero scale; one without would have no
            // animation to bring it back to size.
            o->setLocalScale(Vec3::zero());
            anim->setTrigger("appear");
        }
    }
}

// Works because each point's complete switches its object off.
bool UnlockPoint::completed() const { return !gameObject().activeSelf(); }

// The counter belongs to the point and outlives the routine. With 12 held and 30 needed it stops
// at 12/30 and calls exhausted; a later entry with 20 held goes on from 13 to 20. Completion thus
// needs the whole amount held at one entry.
Routine UnlockPoint::drain(Drain d) {
    while (*d.counter < d.held) {
        ++*d.counter;
        d.label->text = counterText(*d.counter, d.need);
        d.gauge();
        if (*d.counter >= d.need) {
            d.complete();
            co_return;
        }
        co_await waitSeconds(d.wait);
    }
    d.exhausted();
}

}  // namespace holdout
