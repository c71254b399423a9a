#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/ComponentType.h"

namespace holdout {

namespace {

// Still the collider that joined the pair as `id`: one switched off and on again since has joined
// anew, and its old pairs have ended.
bool live(const Collider& c, uint64_t id) {
    return c.handle && static_cast<const Proxy*>(c.handle)->id == id && c.isActiveAndEnabled();
}

enum class Event { Enter, Stay, Exit, Contact };

constexpr ComponentType::PhysicsEvent hookOf(Event e) {
    switch (e) {
        case Event::Enter:
            return ComponentType::TriggerEnter;
        case Event::Stay:
            return ComponentType::TriggerStay;
        case Event::Exit:
            return ComponentType::TriggerExit;
        case Event::Contact:
            break;
    }
    return ComponentType::CollisionEnter;
}

void deliver(Event e, Collider& self, uint64_t selfId, Collider& other, uint64_t otherId) {
    const ComponentType::PhysicsEvent hook = hookOf(e);
    GameObject& o = self.gameObject();
    const auto& comps = o.components();
    // No component there has the hook (the components are those the record was made with: none is
    // ever taken away, so the same count is the same components).
    const auto* p = static_cast<const Proxy*>(self.handle);
    if (p && p->componentCount == comps.size() && !(p->hooks & hook)) return;
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // A component whose class has no such hook would do nothing with the event.
        if (!c->type().handles(hook)) continue;
        // Anything delivered before may have switched either side off.
        if (!live(self, selfId) || !live(other, otherId)) return;
        if (!c->isActiveAndEnabled()) continue;
        switch (e) {
            case Event::Enter:
                c->OnTriggerEnter(other);
                break;
            case Event::Stay:
                if (c->listensForTriggerStay()) c->OnTriggerStay(other);
                break;
            case Event::Exit:
                c->OnTriggerExit(other);
                break;
            case Event::Contact:
                c->OnCollisionEnter(other);
                break;
        }
    }
}

void deliverPair(Event e, const PairKey& k) {
    deliver(e, *k.ca, k.a, *k.cb, k.b);
    deliver(e, *k.cb, k.b, *k.ca, k.a);
}

}  // namespace

// Into `pairs`: the trigger pairs overlapping now, in order, with those that began and ended, and the
// near solids and contact points of pairs with a dynamic body.
void PhysicsWorld::Impl::gather() {
    auto& [overlaps, contactsNear, contactsTouching, entered, exited, began, stillTouching] = pairs;
    // The pairs the step did not find again have ended; those it found anew join the rest in order.
    entered.swap(stepEntered);
    std::sort(entered.begin(), entered.end());
    exited.clear();
    overlaps.clear();
    auto in = entered.begin();
    for (const PairKey& k : triggerPairs) {
        if (triggerMarks.markOf(k.a, k.b) != stepMark) {
            exited.push_back(k);
            triggerMarks.erase(k.a, k.b);
            continue;
        }
        for (; in != entered.end() && *in < k; ++in) overlaps.push_back(*in);
        overlaps.push_back(k);
    }
    overlaps.insert(overlaps.end(), in, entered.end());
    // A copy: delivering the events may forget pairs of colliders switched off. Grown by doubling,
    // as assign() alone would grow it to the exact size at every new high.
    if (overlaps.size() > triggerPairs.capacity()) triggerPairs.reserve(2 * overlaps.size());
    triggerPairs.assign(overlaps.begin(), overlaps.end());

    contactsNear.swap(stepNear);
    contactsTouching.swap(stepTouching);
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || c0->isTrigger || c1->isTrigger || !mayTouch(c0, c1)) continue;
            const PairKey k = keyOf(c0, c1);
            contactsNear.push_back(k);
            if (pt.getDistance() <= kTouchSlop) contactsTouching.push_back(k);
        }
    }
    for (auto* v : {&contactsNear, &contactsTouching}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
}

// Which solid pairs began touching.
void PhysicsWorld::Impl::comparePairs() {
    auto& [overlaps, near, touchNow, entered, exited, began, stillTouching] = pairs;
    began.clear();
    stillTouching.clear();
    // Touching pairs stay so while Bullet keeps points for them; new ones need a real touch.
    std::set_intersection(near.begin(), near.end(), touching.begin(), touching.end(),
                          std::back_inserter(stillTouching));
    std::set_difference(touchNow.begin(), touchNow.end(), touching.begin(), touching.end(),
                        std::back_inserter(began));
    touching.clear();
    std::merge(stillTouching.begin(), stillTouching.end(), began.begin(), began.end(),
               std::back_inserter(touching));
}

// ---- the marks of overlapping pairs

size_t PairMarks::home(uint64_t a, uint64_t b) const {
    uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<size_t>(h) & (slots_.size() - 1);
}

void PairMarks::reserve(size_t pairs) {
    size_t slots = std::max<size_t>(64, slots_.size());
    while (slots < 2 * pairs) slots *= 2;
    if (slots > slots_.size()) grow(slots);
}

void PairMarks::grow(size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(slots_);
    count_ = 0;
    bool added = false;
    for (const Slot& s : old)
        if (s.a) mark(s.a, s.b, added) = s.mark;
}

uint32_t& PairMarks::mark(uint64_t a, uint64_t b, bool& added) {
    // At most half full, so that a probe ends soon.
    if (2 * (count_ + 1) > slots_.size()) grow(std::max<size_t>(64, slots_.size() * 2));
    const size_t mask = slots_.size() - 1;
    for (size_t i = home(a, b);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.a == a && s.b == b) {
            added = false;
            return s.mark;
        }
        if (!s.a) {
            s = {a, b, 0};
            ++count_;
            added = true;
            return s.mark;
        }
    }
}

uint32_t PairMarks::markOf(uint64_t a, uint64_t b) const {
    if (slots_.empty()) return 0;
    const size_t mask = slots_.size() - 1;
    for (size_t i = home(a, b);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.a == a && s.b == b) return s.mark;
        if (!s.a) return 0;
    }
}

void PairMarks::erase(uint64_t a, uint64_t b) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    size_t i = home(a, b);
    for (;; i = (i + 1) & mask) {
        if (slots_[i].a == a && slots_[i].b == b) break;
        if (!slots_[i].a) return;
    }
    // The slots after it that probed past it move back, so that no probe stops short at the gap.
    for (size_t j = (i + 1) & mask; slots_[j].a; j = (j + 1) & mask) {
        const size_t h = home(slots_[j].a, slots_[j].b);
        // Slot j may fill the gap at i when its home does not lie cyclically within (i, j].
        if (((j - h) & mask) >= ((j - i) & mask)) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = Slot{};
    --count_;
}

void PhysicsWorld::Impl::reservePairRoom() {
    const size_t n = proxies.size();
    for (auto* v : {&triggerPairs, &stepEntered, &pairs.overlaps, &pairs.entered, &pairs.exited})
        if (v->capacity() < n) v->reserve(2 * n);
    triggerMarks.reserve(n);
}

void PhysicsWorld::Impl::events() {
    gather();
    comparePairs();
    for (const PairKey& k : pairs.exited) deliverPair(Event::Exit, k);
    for (const PairKey& k : pairs.entered) deliverPair(Event::Enter, k);
    for (const PairKey& k : pairs.overlaps) deliverPair(Event::Stay, k);
    for (const PairKey& k : pairs.began) deliverPair(Event::Contact, k);
}

}  // namespace holdout
