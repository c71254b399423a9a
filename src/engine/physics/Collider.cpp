/*
 * Ties colliders to the scene's PhysicsWorld and describes the three shapes to the component
 * registry. Enabling a collider joins it to the world and disabling takes it out, so the physics
 * only holds colliders that are switched on. Each registration adds the shared fields first, then
 * its own dimensions and a check on them.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace holdout {

Rigidbody* Collider::attachedRigidbody() const { return getComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { scene().service<PhysicsWorld>().addCollider(*this); }

void Collider::OnDisable() {
    // Looked up rather than demanded as in OnEnable: without a world there is nothing to leave.
    if (auto* w = scene().findService<PhysicsWorld>()) w->removeCollider(*this);
}

namespace {
template <class T>
void commonFields(TypeBuilder<T>& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
    // The colliders of one body make one compound shape.
    t.repeatable();
}
}  // namespace

HOLDOUT_REGISTER(BoxCollider) {
    commonFields(t);
    t.field("size", &BoxCollider::size);
    t.check([](BoxCollider& b, ContentCheck& cc) {
        // Zero passes: (1, 0, 1) is accepted, (1, -1, 1) fails.
        if (b.size.x < 0 || b.size.y < 0 || b.size.z < 0) cc.fail("size", "must not be negative");
    });
}

HOLDOUT_REGISTER(SphereCollider) {
    commonFields(t);
    t.field("radius", &SphereCollider::radius);
    t.check([](SphereCollider& s, ContentCheck& cc) {
        if (s.radius < 0) cc.fail("radius", "must not be negative");
    });
}

HOLDOUT_REGISTER(CapsuleCollider) {
    commonFields(t);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.check([](CapsuleCollider& c, ContentCheck& cc) {
        if (c.radius < 0) cc.fail("radius", "must not be negative");
        if (c.height < 0) cc.fail("height", "must not be negative");
    });
}

}  // namespace holdout
