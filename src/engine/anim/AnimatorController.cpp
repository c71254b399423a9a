/*
 * Turns the JSON text of an animation controller into an immutable definition and keeps the
 * results shared. Parsing descends from the top level through parameters, layers, states and
 * transitions, with each step handing its place in the JSON down so that a fault can name it. A
 * fault is thrown as an exception from any depth and becomes an error string and a null result in
 * parse(). Order matters on the way: names are turned into indices at once, so parameters are read
 * before layers, and a layer's states before its entry and transitions. Two maps behind one mutex
 * hold finished definitions, one by file path and one by content path.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/json/JsonFile.h"

namespace holdout {

namespace {

using Json = nlohmann::ordered_json;

// A parse fault: the JSON place and what is wrong there.
struct Fault {
    std::string message;
};

// Never returns, so callers can use a value right after the check without an else branch. The
// throw unwinds the whole parse, so the first fault found is the one reported.
[[noreturn]] void fault(const std::string& place, const std::string& what) {
    throw Fault{place + ": " + what};
}

// An empty place yields the bare key, so a top-level key reads "layers" and not ".layers".
std::string at(const std::string& place, std::string_view key) {
    // Keys are the author's names; a hostile one must not make a message of a megabyte.
    return place.empty() ? shortened(key) : place + "." + shortened(key);
}
std::string at(const std::string& place, size_t index) { return place + "[" + std::to_string(index) + "]"; }

// Refuses keys outside the list, so a misspelt optional key is reported instead of silently
// leaving its default in force. The value must already be known to be an object, because key() is
// not valid on array elements.
void onlyKeys(const Json& j, const std::string& place, std::initializer_list<std::string_view> keys) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
            fault(at(place, it.key()), "unknown key");
}

// Gives back the same reference it was given, so the check can wrap an expression that goes on to
// be read.
const Json& object(const Json& j, const std::string& place) {
    if (!j.is_object()) fault(place, "expected an object");
    return j;
}

// Accepts integers as well as fractions. The range is tested on the double before narrowing,
// because converting a value outside float's range is undefined; the negated comparison also turns
// NaN away.
float number(const Json& j, const std::string& place) {
    if (!j.is_number()) fault(place, "expected a number");
    const double d = j.get<double>();
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        fault(place, "expected a number within float range");
    return static_cast<float>(d);
}

// The contains() test has to come first: operator[] on a const object must not be used with a
// missing key. The fallback is returned as it is, without a range check.
float numberAt(const Json& j, std::string_view key, const std::string& place, float fallback) {
    return j.contains(key) ? number(j[std::string(key)], at(place, key)) : fallback;
}

std::string text(const Json& j, const std::string& place) {
    if (!j.is_string()) fault(place, "expected a string");
    return j.get<std::string>();
}

// Exactly three elements are needed. Braced initialisation runs left to right, so with several bad
// elements the lowest index is the one named.
Vec3 vec3(const Json& j, const std::string& place) {
    if (!j.is_array() || j.size() != 3) fault(place, "expected [x, y, z]");
    return {number(j[0], at(place, 0)), number(j[1], at(place, 1)), number(j[2], at(place, 2))};
}

// Takes either the short form, a string that is the type, or an object with a type and an optional
// default. Without a default the initial value stays 0, which for a bool or trigger means false or
// not set.
AnimatorController::Parameter parseParameter(const std::string& name, const Json& j,
                                             const std::string& place) {
    AnimatorController::Parameter p;
    p.name = name;
    std::string type;
    const Json* initial = nullptr;
    if (j.is_string()) {
        type = j.get<std::string>();
    } else if (j.is_object()) {
        onlyKeys(j, place, {"type", "default"});
        if (!j.contains("type")) fault(place, "missing \"type\"");
        type = text(j["type"], at(place, "type"));
        if (j.contains("default")) initial = &j["default"];
    } else {
        fault(place, "expected \"bool\", \"float\", \"trigger\" or {\"type\": ..., \"default\": ...}");
    }
    if (type == "bool")
        p.type = AnimatorController::ParamType::Bool;
    else if (type == "float")
        p.type = AnimatorController::ParamType::Float;
    else if (type == "trigger")
        p.type = AnimatorController::ParamType::Trigger;
    else
        fault(j.is_string() ? place : at(place, "type"),
              "unknown parameter type \"" + shortened(type) + "\"");
    // Checked after the type is known, because the type decides what a default may be. Bools and
    // triggers share the float field, so true is stored as 1 and false as 0.
    if (initial) {
        std::string where = at(place, "default");
        if (p.type == AnimatorController::ParamType::Float)
            p.initial = number(*initial, where);
        else if (initial->is_boolean())
            p.initial = initial->get<bool>() ? 1.0f : 0.0f;
        else
            fault(where, "expected true or false");
    }
    return p;
}

AnimatorController::Motion parseMotion(const Json& j, const std::string& place) {
    object(j, place);
    onlyKeys(j, place,
             {"move", "bob", "pulse", "swing", "axis", "angle", "tilt", "rate", "scaleFrom", "scaleTo"});
    AnimatorController::Motion m;
    if (j.contains("move")) m.move = vec3(j["move"], at(place, "move"));
    // Read after "move" so that it replaces only the vertical part: a move of [1, 2, 3] with a bob
    // of 0.5 gives (1, 0.5, 3).
    if (j.contains("bob")) m.move.y = number(j["bob"], at(place, "bob"));
    m.pulse = numberAt(j, "pulse", place, 0);
    if (j.contains("swing")) {
        m.swing = text(j["swing"], at(place, "swing"));
        if (m.swing.empty()) fault(at(place, "swing"), "expected a child path");
        if (!j.contains("angle")) fault(place, "a swing needs an \"angle\"");
    }
    if (j.contains("axis")) {
        m.axis = vec3(j["axis"], at(place, "axis"));
        // The bound is on the squared length, so axes shorter than about 1e-6 are refused. This
        // must precede normalising, which has no direction to keep for a zero vector.
        if (m.axis.sqrLength() < 1e-12f) fault(at(place, "axis"), "expected a non-zero axis");
        m.axis = m.axis.normalized();
    }
    m.angle = numberAt(j, "angle", place, 0);
    if (j.contains("tilt")) {
        m.tilt = vec3(j["tilt"], at(place, "tilt"));
        // The flag records that a tilt was given at all, so a tilt of [0, 0, 0] stays distinct
        // from none.
        m.tilts = true;
    }
    m.rate = numberAt(j, "rate", place, 0);
    if (m.rate < 0) fault(at(place, "rate"), "expected a number of at least 0");
    // Either key alone turns scaling on, and the missing end keeps its default of one. Just
    // "scaleFrom": [0, 0, 0] therefore grows the object from nothing to its full scale.
    if (j.contains("scaleFrom") || j.contains("scaleTo")) {
        m.scales = true;
        if (j.contains("scaleFrom")) m.scaleFrom = vec3(j["scaleFrom"], at(place, "scaleFrom"));
        if (j.contains("scaleTo")) m.scaleTo = vec3(j["scaleTo"], at(place, "scaleTo"));
    }
    return m;
}

AnimatorController::State parseState(const std::string& name, const Json& j, const std::string& place) {
    object(j, place);
    onlyKeys(j, place, {"duration", "loop", "events", "motion"});
    AnimatorController::State s;
    s.name = name;
    // Read before the events, whose times are checked against it. Zero is refused too, so a pass
    // always has some length.
    s.duration = numberAt(j, "duration", place, 1);
    if (!(s.duration > 0)) fault(at(place, "duration"), "expected a number greater than 0");
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) fault(at(place, "loop"), "expected true or false");
        s.loop = j["loop"].get<bool>();
    }
    if (j.contains("events")) {
        const Json& evs = j["events"];
        std::string ep = at(place, "events");
        if (!evs.is_array()) fault(ep, "expected a list");
        for (size_t i = 0; i < evs.size(); ++i) {
            std::string p = at(ep, i);
            object(evs[i], p);
            onlyKeys(evs[i], p, {"time", "call"});
            if (!evs[i].contains("time") || !evs[i].contains("call"))
                fault(p, "an event needs \"time\" and \"call\"");
            AnimatorController::Event e{number(evs[i]["time"], at(p, "time")),
                                        text(evs[i]["call"], at(p, "call")), i};
            // Both ends are allowed: with a duration of 2, events at 0 and at 2 are valid.
            if (e.time < 0 || e.time > s.duration)
                fault(at(p, "time"), "expected a time from 0 to the state's duration");
            if (e.call.empty()) fault(at(p, "call"), "expected an operation name");
            s.events.push_back(std::move(e));
        }
        // Stable, so events at the same time keep their file order. Times 0.5, 0.2, 0.5 end up
        // with places 1, 0, 2; the stored place still leads back to the entry in the file.
        std::stable_sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
    if (j.contains("motion")) s.motion = parseMotion(j["motion"], at(place, "motion"));
    return s;
}

// Resolves the parameter's name to an index in c.parameters, which must be complete by now. The
// parameter's type then fixes the condition's shape: one element for a trigger, two for a bool,
// three for a float.
AnimatorController::Condition parseCondition(const AnimatorController& c, const Json& j,
                                             const std::string& place) {
    using PT = AnimatorController::ParamType;
    using T = AnimatorController::Test;
    if (!j.is_array() || j.empty() || !j[0].is_string())
        fault(place, "expected [\"bool\", true|false], [\"float\", \">\"|\"<\", number] or [\"trigger\"]");
    std::string name = j[0].get<std::string>();
    AnimatorController::Condition cond;
    cond.parameter = c.parameter(name);
    if (cond.parameter < 0) fault(at(place, 0), "unknown parameter \"" + shortened(name) + "\"");
    switch (c.parameters[static_cast<size_t>(cond.parameter)].type) {
        case PT::Trigger:
            if (j.size() != 1) fault(place, "a trigger condition is just [\"" + shortened(name) + "\"]");
            cond.test = T::Trigger;
            break;
        case PT::Bool:
            if (j.size() != 2 || !j[1].is_boolean())
                fault(place, "expected [\"" + shortened(name) + "\", true|false]");
            cond.test = j[1].get<bool>() ? T::IsTrue : T::IsFalse;
            break;
        case PT::Float: {
            if (j.size() != 3 || !j[1].is_string())
                fault(place, "expected [\"" + shortened(name) + "\", \">\"|\"<\", number]");
            std::string op = j[1].get<std::string>();
            if (op == ">")
                cond.test = T::Greater;
            else if (op == "<")
                cond.test = T::Less;
            else
                fault(at(place, 1), "expected \">\" or \"<\"");
            cond.value = number(j[2], at(place, 2));
            break;
        }
    }
    return cond;
}

// Looks only among the states already in the layer, so it must not be called until they have all
// been parsed. The index returned is always valid for layer.states.
int stateNamed(const AnimatorController::Layer& layer, const Json& j, const std::string& place) {
    std::string name = text(j, place);
    int s = layer.state(name);
    if (s < 0) fault(place, "unknown state \"" + shortened(name) + "\"");
    return s;
}

AnimatorController::Transition parseTransition(const AnimatorController& c,
                                               const AnimatorController::Layer& layer, const Json& j,
                                               const std::string& place) {
    object(j, place);
    onlyKeys(j, place, {"from", "to", "when", "duration", "exitTime", "self"});
    if (!j.contains("from") || !j.contains("to")) fault(place, "a transition needs \"from\" and \"to\"");
    AnimatorController::Transition t;
    // "any" is tested before the state names, so as a source it always means any state, even if
    // the layer has a state of that name. As a target it is looked up like other names.
    t.from = j["from"] == "any" ? -1 : stateNamed(layer, j["from"], at(place, "from"));
    t.to = stateNamed(layer, j["to"], at(place, "to"));
    if (j.contains("self")) {
        if (!j["self"].is_boolean()) fault(at(place, "self"), "expected true or false");
        t.toSelf = j["self"].get<bool>();
    }
    if (j.contains("when")) {
        const Json& w = j["when"];
        std::string wp = at(place, "when");
        if (!w.is_array()) fault(wp, "expected a list of conditions");
        for (size_t i = 0; i < w.size(); ++i) t.when.push_back(parseCondition(c, w[i], at(wp, i)));
    }
    t.duration = numberAt(j, "duration", place, 0);
    if (t.duration < 0) fault(at(place, "duration"), "expected a number of at least 0");
    if (j.contains("exitTime")) {
        t.hasExitTime = true;
        t.exitTime = number(j["exitTime"], at(place, "exitTime"));
        if (t.exitTime < 0) fault(at(place, "exitTime"), "expected a number of at least 0");
        if (t.from < 0) fault(at(place, "exitTime"), "an any-state transition has no exit time");
    }
    // An empty "when" list counts as no conditions. With no exit time either, nothing would hold
    // the transition back and it could be taken at once.
    if (t.when.empty() && !t.hasExitTime)
        fault(place, "a transition needs \"when\" conditions or an \"exitTime\"");
    return t;
}

AnimatorController::Layer parseLayer(const AnimatorController& c, const Json& j, const std::string& place) {
    object(j, place);
    onlyKeys(j, place, {"name", "weight", "entry", "states", "transitions"});
    AnimatorController::Layer layer;
    if (j.contains("name")) layer.name = text(j["name"], at(place, "name"));
    // Out-of-range weights are clamped, not refused: 1.5 becomes 1 and -0.2 becomes 0.
    layer.weight = std::clamp(numberAt(j, "weight", place, 1), 0.0f, 1.0f);
    if (!j.contains("states")) fault(place, "missing \"states\"");
    const Json& states = object(j["states"], at(place, "states"));
    if (states.empty()) fault(at(place, "states"), "a layer needs at least one state");
    // The ordered JSON type keeps file order, so a state's index is its position in the file. With
    // no "entry" key, index 0 makes the first state written the entry state.
    for (auto it = states.begin(); it != states.end(); ++it)
        layer.states.push_back(parseState(it.key(), it.value(), at(at(place, "states"), it.key())));
    if (j.contains("entry")) layer.entry = stateNamed(layer, j["entry"], at(place, "entry"));
    if (j.contains("transitions")) {
        const Json& ts = j["transitions"];
        std::string tp = at(place, "transitions");
        if (!ts.is_array()) fault(tp, "expected a list");
        std::vector<AnimatorController::Transition> fromState;
        for (size_t i = 0; i < ts.size(); ++i) {
            // Any-state transitions go straight into the layer while the others wait in fromState,
            // to be appended afterwards. File order A to B, any to C, B to A becomes any to C, A
            // to B, B to A, so the any-state group is tested first and each group keeps its order.
            auto t = parseTransition(c, layer, ts[i], at(tp, i));
            (t.from < 0 ? layer.transitions : fromState).push_back(std::move(t));
        }
        for (auto& t : fromState) layer.transitions.push_back(std::move(t));
    }
    return layer;
}

// Both sections are optional, so {} gives a definition with no parameters and no layers.
// Parameters come first whatever their order in the file, because conditions in the layers refer
// to them by index.
std::shared_ptr<const AnimatorController> parseJson(const Json& j) {
    auto c = std::make_shared<AnimatorController>();
    object(j, "(top level)");
    onlyKeys(j, "", {"parameters", "layers"});
    if (j.contains("parameters")) {
        const Json& ps = object(j["parameters"], "parameters");
        for (auto it = ps.begin(); it != ps.end(); ++it)
            c->parameters.push_back(parseParameter(it.key(), it.value(), at("parameters", it.key())));
    }
    if (j.contains("layers")) {
        const Json& ls = j["layers"];
        if (!ls.is_array()) fault("layers", "expected a list");
        for (size_t i = 0; i < ls.size(); ++i) c->layers.push_back(parseLayer(*c, ls[i], at("layers", i)));
    }
    return c;
}

// The mutex guards both maps. Entries are never erased, so a definition loaded by file stays alive
// for the rest of the process. The transparent comparator lets a string_view be looked up without
// building a string.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> byFile;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> byContentPath;
};

// Built on first use, which the language makes safe across threads and independent of static
// initialisation order.
Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

// Linear search for an exact name; -1 when there is none, which callers must test before indexing.
int AnimatorController::Layer::state(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::parse(std::string_view json,
                                                                    std::string& error) {
    Json j;
    // Named by the caller, who knows the file: the message starts at the place in it.
    if (!parseJsonText(json, "", j, &error)) return nullptr;
    try {
        // Only Fault is caught below. An exception from the JSON library itself would pass through
        // to the caller, which is why the helpers check a value's type before get().
        return parseJson(j);
    } catch (const Fault& f) {
        error = f.message;
        return nullptr;
    }
}

std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& path,
                                                                   std::string& error) {
    Cache& c = cache();
    {
        // The lock covers just the lookup and is released before the file is read, so a slow load
        // doesn't hold up other users of the cache.
        std::lock_guard lock(c.mutex);
        auto it = c.byFile.find(path);
        if (it != c.byFile.end()) return it->second;
    }
    std::string text;
    if (!readTextFile(path, text, nullptr)) {
        error = "cannot read the file";
        return nullptr;
    }
    auto parsed = parse(text, error);
    // Failures are not cached, so a later call with the same path reads the file again.
    if (!parsed) return nullptr;
    std::lock_guard lock(c.mutex);
    // Two threads may have parsed the same file at once. emplace keeps the entry that got in first
    // and returns it, so both callers share one definition and the later copy is dropped.
    return c.byFile.emplace(path, std::move(parsed)).first->second;
}

std::shared_ptr<const AnimatorController> AnimatorController::forContentPath(std::string_view contentPath) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    auto it = c.byContentPath.find(contentPath);
    return it == c.byContentPath.end() ? nullptr : it->second;
}

void AnimatorController::rememberContentPath(std::string_view contentPath,
                                             std::shared_ptr<const AnimatorController> controller) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    // Assignment replaces an earlier definition for the same path, unlike the file cache, which
    // keeps its first. Holders of the old one keep it alive through their own shared pointers.
    c.byContentPath[std::string(contentPath)] = std::move(controller);
}

}  // namespace holdout
