#pragma once
// The physics of a scene, on Bullet. One per scene (scene.service<PhysicsWorld>()), created when the
// first collider or body wakes.
//
// Each fixed step: push the poses of static and kinematic colliders into Bullet, step the simulation,
// write dynamic bodies back to their objects, then gather exact shape overlaps and deliver events:
//   trigger events, for every overlapping pair of which at least one is a trigger, to both objects'
//   components with the other collider: enter on the first step of overlap, stay on every step of
//   overlap (the enter step included), exit when the overlap ends. A collider switched off or whose
//   object is deactivated ends its pairs without an exit. Then contact events: once when two solid
//   colliders start touching and at least one has a rigid body, to both objects. Two kinematic
//   bodies never report a contact to each other; a kinematic body still reports contacts with
//   static colliders and dynamic bodies.
//   Trigger events are delivered before contact events; no event reaches a component whose object was
//   deactivated earlier in the same delivery.
//
// Details the rules above leave open:
//   - Deliveries run in the order the colliders joined the world (a collider switched on again joins
//     anew): exits, then enters, then stays, then contacts; within a pair, the earlier collider first.
//     A stay reaches a component only while it listens for stays (Component::listensForTriggerStay,
//     asked at each one).
//   - Two colliders without a body that have never been moved by code are level geometry: they never
//     meet each other (a pick-up volume resting on the ground raises nothing). Moving one by code
//     makes it a moving collider for good.
//   - Colliders of one body never meet each other.
//   - A solid pair with a dynamic body starts touching within 5 mm and stays touching until Bullet
//     drops its contact (2 cm apart), so a resting body reports its contact once.

#include <memory>

#include "engine/math/Vec3.h"
#include "engine/scene/Scene.h"

namespace holdout {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;          // world position of the hit
    Vec3 normal;         // unit surface normal there
    float distance = 0;  // metres from the ray's origin
};

class PhysicsWorld : public SceneService {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    int order() const override { return 0; }
    void fixedStep(float dt) override;

    // Metres per second squared; (0, -9.81, 0) unless set.
    Vec3 gravity() const;
    void setGravity(const Vec3& g);
    // Closest solid collider hit by the ray (triggers ignored); false when nothing is hit, or for a
    // zero direction or a distance of 0 or less. `direction` need not be of unit length; distances are
    // metres. Allowed at any time, event handlers included: colliders are first brought up to date
    // with their objects' poses. `hit` may be null.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit) const;

    // Engine internal: colliders and bodies join while active and enabled.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace holdout
