#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace holdout {

Rigidbody* Collider::attachedRigidbody() const { return getComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { scene().service<PhysicsWorld>().addCollider(*this); }

void Collider::OnDisable() {
    if (auto* w = scene().findService<PhysicsWorld>()) w->removeCollider(*this);
}

namespace {
template <class T>
void commonFields(TypeBuilder<T>& t) {
    t.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
    t.field("center", static_cast<Vec3 T::*>(&Collider::center));
}
}  // namespace

HOLDOUT_REGISTER(BoxCollider) {
    commonFields(t);
    t.field("size", &BoxCollider::size);
}

HOLDOUT_REGISTER(SphereCollider) {
    commonFields(t);
    t.field("radius", &SphereCollider::radius);
}

HOLDOUT_REGISTER(CapsuleCollider) {
    commonFields(t);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
}

}  // namespace holdout
