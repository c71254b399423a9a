#pragma once
// A rigid body on an object; the colliders of the object and of its descendants (that carry no body
// of their own) move with it. Dynamic bodies are moved by the simulation and written back to their
// object after each step; kinematic bodies follow their object's pose.

#include <optional>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"

namespace holdout {

class Rigidbody final : public Component {
    HOLDOUT_COMPONENT(Rigidbody)
public:
    float mass = 1;             // kilograms, above 0 (collisions and explosions use it; addForce does not)
    float drag = 0;             // per second: each step divides the velocity by (1 + drag * step)
    float angularDrag = 0.05f;  // the same for the spin
    bool useGravity = true;
    bool isKinematic = false;
    // Constraints: an upright body freezes rotation about x and z.
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    // Takes effect at the next step: a kinematic body then follows its object, a dynamic one is simulated.
    void setKinematic(bool on);
    // Metres per second, as of the last step or as set since; a set velocity applies at the next step.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(const Vec3& v);
    // Radians per second about each world axis, likewise.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(const Vec3& w);
    // Force in acceleration mode: the velocity changes by a * step time at the next step (mass ignored).
    void addForce(const Vec3& acceleration);
    // Explosion force: centre lowered by `upwardsModifier` along y; pushes along (body - centre)
    // normalised with force * (1 - distance / radius) (nothing beyond radius), over one step.
    void addExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0);
    // Turns or puts the body at the next step, before it is simulated (kinematic or dynamic); the
    // last call before the step wins.
    void moveRotation(const Quat& rotation);
    void movePosition(const Vec3& position);
    void sleep();
    void wakeUp();
    bool isSleeping() const { return sleeping_; }

    void OnEnable() override;
    void OnDisable() override;

    // Engine internal: the Bullet body, owned by the physics world.
    void* handle = nullptr;

private:
    friend struct PhysicsWorld::Impl;

    // The body's state as of the last step, plus what the game asked for since (applied at the next step).
    Vec3 velocity_;
    Vec3 angularVelocity_;
    bool velocitySet_ = false;
    bool angularVelocitySet_ = false;
    Vec3 pendingAcceleration_;
    Vec3 pendingDeltaV_;  // explosions, already divided by mass
    std::optional<Quat> pendingRotation_;
    std::optional<Vec3> pendingPosition_;
    bool sleeping_ = false;
    enum class SleepRequest { None, Sleep, Wake } sleepRequest_ = SleepRequest::None;
};

}  // namespace holdout
