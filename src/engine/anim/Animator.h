#pragma once
// An animation controller: bool, float and trigger parameters by name, layers with weights, states
// with durations, transitions on parameters, "play state by name", and events at times within states
// that call a named operation on the components of the controller's object.
//
// The controller's definition is a content file (`controller`, a path in the content folder; see
// docs/scene-format.md). A trigger stays set until a transition consumes it; while a transition runs,
// the current state is still the state being left. On reactivation the controller is reset to its
// entry states and default parameters; parameters set while its object is inactive are dropped.
// States may carry a simple procedural motion (scale, bob, swing of a child) that the front end shows.
//
// Timing: the animation service advances every active and enabled Animator once per frame, after the
// delayed calls and routines, in scene order (Scene.h, phase 6). In one advance a layer first moves its
// states on by dt and fires the events passed (an event at time t fires once in each pass through t,
// calling the operation on every component of this object that has one), then takes at most one
// transition: the first whose conditions and exit time hold, any-state transitions before the current
// state's, each group in file order, none while a blend runs; it clears the triggers it tested.
// Layers of weight 0 fire no events and show no motion. A disabled Animator is frozen: no advance, no
// events; enabling it again starts it afresh. The reset of a reactivated object happens as it goes
// inactive, so a partner's OnEnable that sets a parameter is kept whatever the component order.
//
// Motion: the looks of a state (bob, pulse, swing of a child, tilt) are only shown: motionPose() gives
// them to the front end, which multiplies them in when drawing; the game's transforms never see them.
// A state's "scaleFrom"/"scaleTo" is the one motion that is real: it writes the object's local scale
// (as multiples of its scale when the Animator first woke), so that raised objects grow from zero and
// looted boxes shrink to zero where the game can see it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

struct AnimatorController;  // the parsed definition (AnimatorController.h)

// What the front end adds to an animated object when drawing it, blended over transitions and
// weighted by layer. Identity when nothing moves.
struct MotionPose {
    Vec3 offset;               // added to the local position, in the object's local axes (metres)
    Vec3 scale = Vec3::one();  // multiplies the local scale
    Quat rotation;             // applied after the local rotation (local rotation * rotation)
    struct Child {
        const GameObject* object;  // a descendant of the animated object
        Quat rotation;             // applied after that child's local rotation
    };
    std::vector<Child> children;
};

// Hears the events an Animator fires (a sound on a footstep). It only looks: it must not change the
// controller or switch objects while it is told.
class AnimationListener {
public:
    virtual void onAnimationEvent(std::string_view event) = 0;

protected:
    ~AnimationListener() = default;
};

class Animator : public Component {
    HOLDOUT_COMPONENT(Animator)
public:
    Animator();
    ~Animator() override;

    std::string controller;  // content path of the controller definition

    // Parameters by name; unknown names and parameters of another type are ignored (getters give
    // false / 0). getBool of a trigger says whether it is set.
    void setBool(std::string_view name, bool v);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setLayerWeight(int layer, float weight);
    float layerWeight(int layer) const;
    // Starts the named state on a layer at once (no transition), from its beginning. A state that is
    // already playing (and not being left) goes on undisturbed, so playing it every frame keeps one
    // pass running and its events firing. Unknown states are ignored.
    void play(std::string_view state, int layer = 0);
    // Name of the current state of a layer ("" when the layer does not exist).
    const std::string& currentStateName(int layer = 0) const;
    // Seconds spent in the current state of a layer.
    float stateTime(int layer = 0) const;
    // Seconds per pass of the current state of a layer (0 when the layer does not exist).
    float stateDuration(int layer = 0) const;
    // True while a layer blends from its current state into the next.
    bool inTransition(int layer = 0) const;
    // Name of the state a layer is blending into ("" when no blend runs).
    const std::string& nextStateName(int layer = 0) const;
    int layerCount() const;

    // Uses this definition instead of loading `controller` (the content check hands over the file it
    // read; tests build one with AnimatorController::parse). Takes effect when the Animator wakes.
    void setController(std::shared_ptr<const AnimatorController> definition);
    MotionPose motionPose() const;
    // Listeners hear each event as it fires, before the operations it calls. A listener leaves
    // before it goes away; the Animator never owns it.
    void addListener(AnimationListener* l);
    void removeListener(AnimationListener* l);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    struct State;  // runtime state (Animator.cpp)
    const State& runtime() const { return *state_; }
    // Advances by dt: transitions, state time, events. Called by the animation service.
    void advance(float dt);

private:
    void ensureReady();
    void reset();
    bool accepts() const;
    void advanceLayer(size_t layer, float dt);
    bool tryTransition(size_t layer);
    void enter(size_t layer, int state);
    bool fireEvents(size_t layer, int state, double from, double to);
    void writeScale(size_t layer);

    std::unique_ptr<State> state_;
    std::string stateName_;  // current state of layer 0, kept for the state dump
    std::vector<AnimationListener*> listeners_;
};

}  // namespace holdout
