#pragma once
// Colliders: shapes on an object, solid or trigger, with an enabled flag (the component's own).
// A collider belongs to the object that carries it; its body is the Rigidbody on that object or its
// nearest ancestor, or none (static). Events (see PhysicsWorld.h) go to the collider's own object.

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center;  // offset in the object's local space

    // The body this collider moves with (own object or nearest ancestor), or null for a static one.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine internal: the Bullet object, owned by the physics world.
    void* handle = nullptr;
};

class BoxCollider final : public Collider {
    HOLDOUT_COMPONENT(BoxCollider)
public:
    Vec3 size = Vec3::one();
};

class SphereCollider final : public Collider {
    HOLDOUT_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
};

// Capsule along the local y axis: `height` is the total height including both caps.
class CapsuleCollider final : public Collider {
    HOLDOUT_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
};

}  // namespace holdout
