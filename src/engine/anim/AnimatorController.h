#pragma once
// The parsed, immutable definition of an animation controller: parameters with their defaults,
// and layers of states joined by transitions. Animators share one definition per file.
//
// The file format is documented in docs/scene-format.md ("Animation controllers"). Parsing either
// gives a definition or one message naming the JSON place at fault ("layers[0].states.attack.duration:
// expected a number greater than 0").

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.h"

namespace holdout {

struct AnimatorController {
    enum class ParamType { Bool, Float, Trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Bool;
        float initial = 0;  // bools and triggers: 0 or 1
    };

    // A simple procedural motion shown while a state plays. The phase runs once per pass of the
    // state, or `rate` times per second when rate > 0.
    struct Motion {
        Vec3 move;          // offset in the object's local axes at the top of the phase, metres
        float pulse = 0;    // scale multiplier swings between 1 - pulse and 1 + pulse
        std::string swing;  // child path (relative to the object) that swings about `axis`
        Vec3 axis{1, 0, 0};
        float angle = 0;  // swing amplitude, degrees
        Vec3 tilt;        // Euler degrees the whole object turns to over the first pass
        bool tilts = false;
        float rate = 0;
        // Written to the object's real local scale, as multiples of its scale when first loaded:
        // from `scaleFrom` to `scaleTo` over the first pass, then held.
        bool scales = false;
        Vec3 scaleFrom = Vec3::one();
        Vec3 scaleTo = Vec3::one();
    };
    struct Event {
        float time = 0;  // seconds into a pass of the state
        std::string call;
        size_t place = 0;  // its index in the file's "events", for messages
    };
    struct State {
        std::string name;
        float duration = 1;  // seconds per pass
        bool loop = false;
        std::vector<Event> events;  // sorted by time
        Motion motion;
    };
    enum class Test { IsTrue, IsFalse, Greater, Less, Trigger };
    struct Condition {
        int parameter = 0;
        Test test = Test::IsTrue;
        float value = 0;
    };
    struct Transition {
        int from = -1;  // -1: from any state
        int to = 0;
        bool toSelf = false;  // an any-state transition may enter the state it leaves
        std::vector<Condition> when;
        float duration = 0;  // seconds of blending
        bool hasExitTime = false;
        float exitTime = 0;  // normalised time of the state being left
    };
    struct Layer {
        std::string name;
        float weight = 1;
        int entry = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;  // any-state transitions first, then in file order
        int state(std::string_view name) const;
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    int parameter(std::string_view name) const;

    // Parses a definition from JSON text. On failure returns null and sets `error` to a message
    // that names the JSON place.
    static std::shared_ptr<const AnimatorController> parse(std::string_view json, std::string& error);
    // Loads a file once per process; later calls with the same path share the definition. On
    // failure returns null and sets `error` (the file name is left to the caller).
    static std::shared_ptr<const AnimatorController> load(const std::string& path, std::string& error);
    // The definition last loaded for a content path (as an Animator's `controller` names it),
    // remembered by the content check; null when none was.
    static std::shared_ptr<const AnimatorController> forContentPath(std::string_view contentPath);
    static void rememberContentPath(std::string_view contentPath,
                                    std::shared_ptr<const AnimatorController> c);
};

}  // namespace holdout
