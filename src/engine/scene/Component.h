#pragma once
// Base of every component: engine services (colliders, agents, animators, UI elements) and the
// game's behaviours alike.
//
// Hooks, called by the scene on the main thread (see Scene.h for the order within a frame):
//   Awake        once, when the object is first active in the hierarchy
//   OnEnable     each time the component becomes active and enabled (after Awake the first time)
//   OnDisable    each time it stops being active and enabled
//   Start        once, before its first Update (and before its first FixedUpdate)
//   Update       every frame, while active and enabled
//   FixedUpdate  every physics step, while active and enabled
//   OnTrigger*   trigger volumes meeting (physics); OnCollisionEnter: contact with a solid body
//   PausedUpdate every frame in which game time stands still (Runtime::paused()), while active and
//                enabled, whether started or not; nothing else of the game runs in such a frame
//
// Named operations (declared with HOLDOUT_REGISTER) serve delayed calls, buttons and animation events.

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/ComponentType.h"

namespace holdout {

class Collider;
class GameObject;
class Scene;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual const ComponentType& type() const = 0;

    GameObject& gameObject() const { return *object_; }
    Scene& scene() const;

    // The enabled flag. Switching it runs OnEnable / OnDisable when the object is active.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // ---- hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void PausedUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    // Asked before each OnTriggerStay: false while a stay would change nothing (the gun holder while
    // it is engaged), so that the world calls it only while it listens. It must change nothing itself.
    virtual bool listensForTriggerStay() const { return true; }
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collider&) {}

    // ---- time (shorthands for the scene's clock)
    float deltaTime() const;
    float fixedDeltaTime() const;
    double time() const;

    // ---- named operations
    // Code names them by member function (`invoke(&Player::offwaveTxt, 1.5f)`), so the compiler checks
    // the name; the function must be declared with t.op / t.routine. A string or member function that
    // names nothing of this type is misuse (HOLDOUT_CHECK, engine/scene/Check.h).
    //
    // Runs the operation of this component later: once, between frames, `delay` seconds from now.
    // A second call does not cancel the first. The call runs even if the object has been deactivated.
    template <class C>
    void invoke(void (C::*fn)(), float delay) {
        invokeOperation(type().operationOf(fn), delay);
    }
    void invoke(std::string_view operation, float delay);
    // Runs the named operation now. Returns false when the type has no such operation (content
    // calls, which the loader has checked, and animation events, which go to every component).
    bool call(std::string_view operation);
    // Starts the routine; it runs at once up to its first wait.
    template <class C>
    void startRoutine(Routine (C::*fn)()) {
        if (const RoutineOp* r = declared(type().routineOf(fn), "startRoutine")) startRoutineOp(*r);
    }
    void startRoutine(std::string_view routine);
    template <class C>
    void stopRoutine(Routine (C::*fn)()) {
        if (const RoutineOp* r = declared(type().routineOf(fn), "stopRoutine")) stopRoutineOp(*r);
    }
    void stopRoutine(std::string_view routine);
    void stopAllRoutines();

    // ---- lookup (see GameObject for the rules)
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

private:
    friend class GameObject;
    void invokeOperation(const Operation* op, float delay);
    // The routine asked for, or null after a failed check naming the call (`use`).
    const RoutineOp* declared(const RoutineOp* r, const char* use) const;
    const RoutineOp* named(std::string_view routine, const char* use) const;
    void startRoutineOp(const RoutineOp& r);
    void stopRoutineOp(const RoutineOp& r);

    friend class Scene;

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not since
};

}  // namespace holdout

#include "engine/scene/GameObject.h"
