/*
 * Carries out a component's own side of its life: the enabled switch with its hooks, and delayed
 * calls and routines. Names are looked up in the component's type, and the work is handed to the
 * scene's scheduler under this component and the operation's name. Time comes from the scene's
 * clock, so these calls need an owning object.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Check.h"
#include "engine/scene/Scene.h"

namespace holdout {

Scene& Component::scene() const { return object_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

// The flag changes before any hook runs, so a hook that asks sees the new value. Before the scene
// has begun, or under an inactive object, only the flag changes.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || !scene().begun() || !object_->activeInHierarchy()) return;
    if (on) {
        // Awake precedes the first OnEnable. Each mark is set before its hook, so a nested call
        // cannot run that hook twice.
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        if (!enabledCalled_) {
            enabledCalled_ = true;
            OnEnable();
            if (!started_) scene().queueStart(*this);
        }
    } else if (enabledCalled_) {
        // OnDisable runs only to match an earlier OnEnable.
        enabledCalled_ = false;
        OnDisable();
    }
}

float Component::deltaTime() const { return scene().clock().deltaTime; }
float Component::fixedDeltaTime() const { return scene().clock().fixedDeltaTime; }
double Component::time() const { return scene().clock().time; }

void Component::invoke(std::string_view operation, float delay) {
    const Operation* op = type().operation(operation);
    if (!HOLDOUT_CHECK(op, type().name + " has no operation \"" + std::string(operation) + "\" to invoke"))
        return;
    invokeOperation(op, delay);
}

void Component::invokeOperation(const Operation* op, float delay) {
    if (!HOLDOUT_CHECK(op, type().name + ": invoke() names a member function not declared with t.op")) return;
    // The operation lives in the class's type as long as the program: holding it by address keeps the
    // call small enough to be scheduled without an allocation.
    scene().scheduler().schedule(this, op->name, time() + delay, [this, op] { op->call(*this); });
}

bool Component::call(std::string_view operation) {
    const Operation* op = type().operation(operation);
    // An unknown name is an ordinary answer here, not a failed check.
    if (!op) return false;
    op->call(*this);
    return true;
}

const RoutineOp* Component::declared(const RoutineOp* r, const char* use) const {
    // The check's result is dropped on purpose: if it returns after failing, r is null and the
    // caller skips its work.
    HOLDOUT_CHECK(r, type().name + ": " + use + "() names a member function not declared with t.routine");
    return r;
}

const RoutineOp* Component::named(std::string_view routine, const char* use) const {
    const RoutineOp* r = type().routine(routine);
    HOLDOUT_CHECK(r, type().name + " has no routine \"" + std::string(routine) + "\" to " + use);
    return r;
}

void Component::startRoutine(std::string_view routine) {
    if (const RoutineOp* r = named(routine, "start")) startRoutineOp(*r);
}
void Component::stopRoutine(std::string_view routine) {
    if (const RoutineOp* r = named(routine, "stop")) stopRoutineOp(*r);
}

void Component::startRoutineOp(const RoutineOp& r) {
    // Stopping uses the same pair of component and name.
    scene().scheduler().start(this, r.name, r.make(*this), time());
}
void Component::stopRoutineOp(const RoutineOp& r) { scene().scheduler().stop(this, r.name); }

void Component::stopAllRoutines() { scene().scheduler().stopAll(this); }

}  // namespace holdout
