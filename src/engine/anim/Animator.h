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

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace holdout {

struct AnimatorController;  // the parsed definition (AnimatorController.h)

class Animator : public Component {
    HOLDOUT_COMPONENT(Animator)
public:
    Animator();
    ~Animator() override;

    std::string controller;  // content path of the controller definition

    void setBool(std::string_view name, bool v);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setLayerWeight(int layer, float weight);
    float layerWeight(int layer) const;
    // Starts the named state on a layer at once (no transition).
    void play(std::string_view state, int layer = 0);
    // Name of the current state of a layer ("" when the layer does not exist).
    const std::string& currentStateName(int layer = 0) const;
    // Seconds spent in the current state of a layer.
    float stateTime(int layer = 0) const;

    void Awake() override;
    void OnEnable() override;

    struct State;  // runtime state (Animator.cpp)
    const State& runtime() const { return *state_; }
    // Advances by dt: transitions, state time, events. Called by the animation service.
    void advance(float dt);

private:
    std::unique_ptr<State> state_;
};

}  // namespace holdout
