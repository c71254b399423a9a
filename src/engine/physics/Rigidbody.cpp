/*
 * Gives a body component its registered fields and the calls by which a game moves it. Enabling
 * and disabling add it to and remove it from the physics world; the other calls touch no Bullet
 * object but store values and requests in the component. The world's next step picks these up,
 * applies them and clears them, then writes the new state back.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

namespace holdout {

HOLDOUT_REGISTER(Rigidbody) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("freezeRotationX", &Rigidbody::freezeRotationX);
    t.field("freezeRotationY", &Rigidbody::freezeRotationY);
    t.field("freezeRotationZ", &Rigidbody::freezeRotationZ);
    t.field("velocity", &Rigidbody::velocity_, false);
    t.field("sleeping", &Rigidbody::sleeping_, false);
    t.check([](Rigidbody& rb, ContentCheck& cc) {
        // Written as a negation so that a NaN mass fails too.
        if (!(rb.mass > 0)) cc.fail("mass", "must be greater than 0");
        if (rb.drag < 0) cc.fail("drag", "must not be negative");
        if (rb.angularDrag < 0) cc.fail("angularDrag", "must not be negative");
    });
}

void Rigidbody::OnEnable() { scene().service<PhysicsWorld>().addBody(*this); }

void Rigidbody::OnDisable() {
    if (auto* w = scene().findService<PhysicsWorld>()) w->removeBody(*this);
}

void Rigidbody::setKinematic(bool on) { isKinematic = on; }

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    velocitySet_ = true;
    // A zero velocity leaves a sleeping body asleep.
    if (!v.exactlyEquals(Vec3{})) wakeUp();
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    angularVelocitySet_ = true;
    if (!w.exactlyEquals(Vec3{})) wakeUp();
}

void Rigidbody::addForce(const Vec3& acceleration) {
    // Calls before the same step add up, unlike set velocities, where the last one wins.
    pendingAcceleration_ = pendingAcceleration_ + acceleration;
    wakeUp();
}

void Rigidbody::addExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier) {
    if (radius <= 0 || mass <= 0) return;
    Vec3 c = center - Vec3{0, upwardsModifier, 0};
    Vec3 d = gameObject().position() - c;
    float dist = d.length();
    if (dist > radius) return;
    // With force 100, radius 4 and distance 1 the strength is 75; a mass of 5 and a step of 0.02 s
    // then add 0.3 m/s.
    float strength = force * (1 - dist / radius);
    // A force held for one step: dv = F / m * dt.
    pendingDeltaV_ = pendingDeltaV_ + d.normalized() * (strength / mass * fixedDeltaTime());
    wakeUp();
}

void Rigidbody::moveRotation(const Quat& rotation) { pendingRotation_ = rotation; }
void Rigidbody::movePosition(const Vec3& position) { pendingPosition_ = position; }

void Rigidbody::sleep() {
    sleeping_ = true;
    sleepRequest_ = SleepRequest::Sleep;
    velocity_ = {};
    angularVelocity_ = {};
}

void Rigidbody::wakeUp() {
    // A wake request is needed only if the body sleeps or was just told to; it replaces a pending
    // sleep, so of the two calls the last one counts.
    if (sleeping_ || sleepRequest_ == SleepRequest::Sleep) sleepRequest_ = SleepRequest::Wake;
    sleeping_ = false;
}

}  // namespace holdout
