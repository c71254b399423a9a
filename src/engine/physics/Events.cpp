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
                c->OnTriggerStay(other);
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

// Into `pairs`: the overlaps and near solids the near callback found, and the contact points of
// pairs with a dynamic body.
void PhysicsWorld::Impl::gather() {
    std::vector<PairKey>& overlaps = pairs.overlaps;
    std::vector<PairKey>& contactsNear = pairs.near;
    std::vector<PairKey>& contactsTouching = pairs.touchNow;
    overlaps.swap(stepOverlaps);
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
            if (!c0 || !c1 || c0 == c1) continue;
            PairKey k = keyOf(c0, c1);
            float d = pt.getDistance();
            if (c0->isTrigger || c1->isTrigger) continue;
            if (mayTouch(c0, c1)) {
                contactsNear.push_back(k);
                if (d <= kTouchSlop) contactsTouching.push_back(k);
            }
        }
    }
    for (auto* v : {&overlaps, &contactsNear, &contactsTouching}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
}

// Which trigger pairs began and ended, and which solid pairs began touching.
void PhysicsWorld::Impl::comparePairs() {
    auto& [overlaps, near, touchNow, entered, exited, began, stillTouching] = pairs;
    for (auto* v : {&entered, &exited, &began, &stillTouching}) v->clear();
    std::set_difference(overlaps.begin(), overlaps.end(), triggerPairs.begin(), triggerPairs.end(),
                        std::back_inserter(entered));
    std::set_difference(triggerPairs.begin(), triggerPairs.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(exited));
    // Touching pairs stay so while Bullet keeps points for them; new ones need a real touch.
    std::set_intersection(near.begin(), near.end(), touching.begin(), touching.end(),
                          std::back_inserter(stillTouching));
    std::set_difference(touchNow.begin(), touchNow.end(), touching.begin(), touching.end(),
                        std::back_inserter(began));
    triggerPairs = overlaps;
    touching.clear();
    std::merge(stillTouching.begin(), stillTouching.end(), began.begin(), began.end(),
               std::back_inserter(touching));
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
