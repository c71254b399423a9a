#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/anim/AnimationService.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/ObjectPath.h"

namespace holdout {

using Def = AnimatorController;

struct Animator::State {
    std::shared_ptr<const Def> def;
    bool ready = false;          // the definition is looked up and the layers are at their entries
    bool resetOnEnable = false;  // switched off by its enabled flag: start afresh when switched on
    Vec3 restScale = Vec3::one();
    std::vector<float> params;
    struct Layer {
        int current = 0;
        double time = 0;      // seconds in the current state
        double prevTime = 0;  // `time` before the last advance (exit times test the span passed)
        int next = -1;        // the state being blended into, or -1
        double nextTime = 0;
        double progress = 0;  // seconds into the transition
        double blend = 0;     // the transition's length
        float weight = 1;
    };
    std::vector<Layer> layers;
    // Bumped whenever a layer is restarted from outside its own advance (play, reset), so that an
    // advance interrupted by an event's operation stops at once.
    uint32_t serial = 0;
};

namespace {

constexpr float kTwoPi = 6.283185307179586f;
const std::string kNoState;

// A descendant by a path relative to the animated object ("Arm", "Body/Arm").
const GameObject* findChild(const GameObject& root, std::string_view path) {
    auto p = ObjectPath::parse(path);
    const GameObject* found = p ? p->walk(root) : nullptr;
    return found == &root ? nullptr : found;
}

bool hasOperation(const GameObject& o, std::string_view name) {
    for (const auto& c : o.components())
        if (c->type().operation(name)) return true;
    return false;
}

// Normalised time for drawing: wraps for a looping state, holds at 1 for one that has ended.
float shownFraction(const Def::State& s, double time) {
    double n = time / s.duration;
    return static_cast<float>(s.loop ? n - std::floor(n) : std::min(n, 1.0));
}

Vec3 scaleValue(const Def::State& s, double time) {
    return lerp(s.motion.scaleFrom, s.motion.scaleTo, static_cast<float>(std::min(time / s.duration, 1.0)));
}

void addChild(MotionPose& pose, const GameObject* child, const Quat& r) {
    for (auto& c : pose.children)
        if (c.object == child) {
            c.rotation = c.rotation * r;
            return;
        }
    pose.children.push_back({child, r});
}

// The look of one state at a time, scaled by weight w (0: identity, 1: full).
void addStatePose(MotionPose& pose, const GameObject& self, const Def::State& s, double time, float w) {
    const Def::Motion& m = s.motion;
    float fraction = shownFraction(s, time);
    float phase = m.rate > 0 ? kTwoPi * m.rate * static_cast<float>(time) : kTwoPi * fraction;
    float wave = std::sin(phase);
    float lift = 0.5f * (1 - std::cos(phase));
    pose.offset += m.move * (lift * w);
    float pulse = 1 + m.pulse * wave * w;
    pose.scale = scale(pose.scale, Vec3(pulse, pulse, pulse));
    if (m.tilts) {
        float t = static_cast<float>(std::min(time / s.duration, 1.0));
        float eased = t * t * (3 - 2 * t);
        pose.rotation = pose.rotation * slerp(Quat::identity(), Quat::euler(m.tilt), eased * w);
    }
    if (!m.swing.empty())
        if (const GameObject* child = findChild(self, m.swing))
            addChild(pose, child, Quat::angleAxis(m.angle * wave * w, m.axis));
}

}  // namespace

HOLDOUT_REGISTER(Animator) {
    t.field("controller", &Animator::controller);
    t.field("state", &Animator::stateName_, false);
    t.check([](Animator& a, ContentCheck& cc) {
        if (a.controller.empty()) return;
        std::string error;
        auto def = Def::load(cc.resolvePath(a.controller), error);
        if (!def) {
            cc.fail("controller", a.controller + ": " + error);
            return;
        }
        for (size_t l = 0; l < def->layers.size(); ++l)
            for (const auto& s : def->layers[l].states) {
                const std::string place =
                    a.controller + ": layers[" + std::to_string(l) + "].states." + s.name;
                if (!s.motion.swing.empty() && !findChild(a.gameObject(), s.motion.swing))
                    cc.fail("controller", place + ".motion.swing: no child \"" + s.motion.swing +
                                              "\" under " + a.gameObject().path());
                // An event calls the operation on every component of this object that has it; naming
                // one that none has is a misspelling, not a choice.
                for (const auto& e : s.events)
                    if (!hasOperation(a.gameObject(), e.call))
                        cc.fail("controller", place + ".events[" + std::to_string(e.place) +
                                                  "].call: no component of \"" + a.gameObject().path() +
                                                  "\" has operation \"" + e.call + "\"");
            }
        Def::rememberContentPath(a.controller, def);
        a.setController(def);
    });
}

Animator::Animator() : state_(std::make_unique<State>()) {}
Animator::~Animator() = default;

// ---- hooks

void Animator::Awake() {
    ensureReady();
    scene().service<AnimationService>();
}

void Animator::OnEnable() {
    if (state_->resetOnEnable) {
        state_->resetOnEnable = false;
        reset();
    }
}

// Resetting as the object goes inactive, rather than as it comes back, means a partner component that
// sets a parameter in its own OnEnable is not undone by this one's, whatever their order on the object.
void Animator::OnDisable() {
    if (gameObject().activeInHierarchy())
        state_->resetOnEnable = true;  // only the enabled flag: frozen until switched on again
    else
        reset();
}

// ---- set-up

void Animator::setController(std::shared_ptr<const AnimatorController> definition) {
    state_->def = std::move(definition);
    if (state_->ready) {
        reset();
    } else {
        // The dump of an object that has never been active still names where it would start.
        const auto& def = state_->def;
        stateName_ = def && !def->layers.empty()
                         ? def->layers[0].states[static_cast<size_t>(def->layers[0].entry)].name
                         : std::string();
    }
}

void Animator::ensureReady() {
    State& st = *state_;
    if (st.ready) return;
    st.ready = true;
    if (!st.def && !controller.empty()) {
        st.def = Def::forContentPath(controller);
        std::error_code ec;
        if (!st.def && std::filesystem::path(controller).is_absolute() &&
            std::filesystem::exists(controller, ec)) {
            std::string error;
            st.def = Def::load(controller, error);
        }
    }
    st.restScale = gameObject().localScale();
    reset();
}

void Animator::reset() {
    State& st = *state_;
    st.serial++;
    st.params.clear();
    st.layers.clear();
    if (st.def) {
        for (const auto& p : st.def->parameters) st.params.push_back(p.initial);
        for (const auto& l : st.def->layers) {
            State::Layer layer;
            layer.current = l.entry;
            layer.weight = l.weight;
            st.layers.push_back(layer);
        }
    }
    stateName_ = currentStateName(0);
}

bool Animator::accepts() const {
    if (!gameObject().activeInHierarchy()) return false;
    const_cast<Animator*>(this)->ensureReady();
    return true;
}

// ---- parameters

namespace {

int paramOf(const std::shared_ptr<const Def>& def, std::string_view name, Def::ParamType type) {
    if (!def) return -1;
    int i = def->parameter(name);
    return i >= 0 && def->parameters[static_cast<size_t>(i)].type == type ? i : -1;
}

}  // namespace

void Animator::setBool(std::string_view name, bool v) {
    if (!accepts()) return;
    int i = paramOf(state_->def, name, Def::ParamType::Bool);
    if (i >= 0) state_->params[static_cast<size_t>(i)] = v ? 1.0f : 0.0f;
}

bool Animator::getBool(std::string_view name) const {
    const State& st = *state_;
    if (!st.def || st.params.empty()) return false;
    int i = st.def->parameter(name);
    if (i < 0 || st.def->parameters[static_cast<size_t>(i)].type == Def::ParamType::Float) return false;
    return st.params[static_cast<size_t>(i)] != 0;
}

void Animator::setFloat(std::string_view name, float v) {
    if (!accepts()) return;
    int i = paramOf(state_->def, name, Def::ParamType::Float);
    if (i >= 0) state_->params[static_cast<size_t>(i)] = v;
}

float Animator::getFloat(std::string_view name) const {
    const State& st = *state_;
    if (st.params.empty()) return 0;
    int i = paramOf(st.def, name, Def::ParamType::Float);
    return i >= 0 ? st.params[static_cast<size_t>(i)] : 0.0f;
}

void Animator::setTrigger(std::string_view name) {
    if (!accepts()) return;
    int i = paramOf(state_->def, name, Def::ParamType::Trigger);
    if (i >= 0) state_->params[static_cast<size_t>(i)] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    if (!accepts()) return;
    int i = paramOf(state_->def, name, Def::ParamType::Trigger);
    if (i >= 0) state_->params[static_cast<size_t>(i)] = 0;
}

// ---- layers and states

int Animator::layerCount() const { return static_cast<int>(state_->layers.size()); }

void Animator::setLayerWeight(int layer, float weight) {
    if (!accepts() || layer < 0 || layer >= layerCount()) return;
    state_->layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::layerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return state_->layers[static_cast<size_t>(layer)].weight;
}

void Animator::play(std::string_view stateName, int layer) {
    if (!accepts() || layer < 0 || layer >= layerCount()) return;
    int s = state_->def->layers[static_cast<size_t>(layer)].state(stateName);
    if (s < 0) return;
    const auto& l = state_->layers[static_cast<size_t>(layer)];
    if (l.current == s && l.next < 0) return;
    state_->serial++;
    enter(static_cast<size_t>(layer), s);
    stateName_ = currentStateName(0);
}

const std::string& Animator::currentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return kNoState;
    const auto& l = state_->layers[static_cast<size_t>(layer)];
    return state_->def->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(l.current)].name;
}

float Animator::stateTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return static_cast<float>(state_->layers[static_cast<size_t>(layer)].time);
}

float Animator::stateDuration(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    const auto& l = state_->layers[static_cast<size_t>(layer)];
    return state_->def->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(l.current)].duration;
}

bool Animator::inTransition(int layer) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return state_->layers[static_cast<size_t>(layer)].next >= 0;
}

const std::string& Animator::nextStateName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return kNoState;
    const auto& l = state_->layers[static_cast<size_t>(layer)];
    if (l.next < 0) return kNoState;
    return state_->def->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(l.next)].name;
}

void Animator::enter(size_t layer, int stateIndex) {
    auto& l = state_->layers[layer];
    l.current = stateIndex;
    l.time = l.prevTime = 0;
    l.next = -1;
    l.progress = l.blend = 0;
}

// ---- advancing

void Animator::advance(float dt) {
    if (!isActiveAndEnabled()) return;
    ensureReady();
    for (size_t i = 0; i < state_->layers.size(); ++i) {
        advanceLayer(i, dt);
        if (!isActiveAndEnabled()) break;  // an event's operation switched this Animator off
    }
    stateName_ = currentStateName(0);
}

void Animator::advanceLayer(size_t layer, float dt) {
    const uint32_t serial = state_->serial;
    // Move the state (and the one blended into) on, then fire the events passed.
    auto& l = state_->layers[layer];
    const int current = l.current, next = l.next;
    const double from = l.time, nextFrom = l.nextTime;
    l.prevTime = l.time;
    l.time += dt;
    if (next >= 0) {
        l.nextTime += dt;
        l.progress += dt;
    }
    writeScale(layer);
    if (l.weight > 0) {
        if (!fireEvents(layer, current, from, from + dt)) return;
        if (next >= 0 && !fireEvents(layer, next, nextFrom, nextFrom + dt)) return;
    }
    if (state_->serial != serial) return;
    // A finished blend hands over to the state it blended into.
    auto& after = state_->layers[layer];
    if (after.next >= 0 && after.progress >= after.blend) {
        after.current = after.next;
        after.time = after.nextTime;
        after.prevTime = std::max(0.0, after.time - dt);
        after.next = -1;
        after.progress = after.blend = 0;
    }
    // Then at most one transition, none while a blend runs.
    if (after.next < 0) tryTransition(layer);
}

bool Animator::tryTransition(size_t layer) {
    State& st = *state_;
    const Def::Layer& def = st.def->layers[layer];
    auto& l = st.layers[layer];
    const Def::State& cur = def.states[static_cast<size_t>(l.current)];
    for (const auto& t : def.transitions) {
        if (t.from >= 0 && t.from != l.current) continue;
        if (t.from < 0 && t.to == l.current && !t.toSelf) continue;
        if (t.hasExitTime) {
            double n = l.time / cur.duration, prev = l.prevTime / cur.duration;
            bool reached = cur.loop
                               ? n >= t.exitTime && std::floor(n - t.exitTime) > std::floor(prev - t.exitTime)
                               : n >= t.exitTime;
            if (!reached) continue;
        }
        bool hold = std::all_of(t.when.begin(), t.when.end(), [&](const Def::Condition& c) {
            float v = st.params[static_cast<size_t>(c.parameter)];
            switch (c.test) {
                case Def::Test::IsTrue:
                    return v != 0;
                case Def::Test::IsFalse:
                    return v == 0;
                case Def::Test::Greater:
                    return v > c.value;
                case Def::Test::Less:
                    return v < c.value;
                case Def::Test::Trigger:
                    return v != 0;
            }
            return false;
        });
        if (!hold) continue;
        for (const auto& c : t.when)
            if (c.test == Def::Test::Trigger) st.params[static_cast<size_t>(c.parameter)] = 0;
        if (t.duration > 0) {
            l.next = t.to;
            l.nextTime = 0;
            l.progress = 0;
            l.blend = t.duration;
        } else {
            enter(layer, t.to);
        }
        return true;
    }
    return false;
}

// Fires the events of a state whose time moved from `from` to `to` seconds: each event once for every
// pass through its time in [from, to). False when an operation restarted or switched off this Animator.
void Animator::addListener(AnimationListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void Animator::removeListener(AnimationListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

bool Animator::fireEvents(size_t layer, int stateIndex, double from, double to) {
    const Def::State& s = state_->def->layers[layer].states[static_cast<size_t>(stateIndex)];
    if (s.events.empty() || to <= from) return true;
    const uint32_t serial = state_->serial;
    auto fire = [&](const Def::Event& e) {
        for (AnimationListener* l : listeners_) l->onAnimationEvent(e.call);
        const auto& comps = gameObject().components();
        for (size_t c = 0; c < comps.size(); ++c) comps[c]->call(e.call);
        return state_->serial == serial && isActiveAndEnabled();
    };
    if (!s.loop) {
        for (const auto& e : s.events)
            if (e.time >= from && e.time < to && !fire(e)) return false;
        return true;
    }
    // Passes of a looping state; a frame far longer than the state is bounded to a few passes.
    const double d = s.duration;
    double first = std::floor(from / d);
    for (double k = first; k * d < to && k < first + 64; k += 1)
        for (const auto& e : s.events) {
            double at = k * d + e.time;
            if (at >= from && at < to && !fire(e)) return false;
        }
    return true;
}

// The one real motion: scale from the state (or the blend of the two states) that animates it.
void Animator::writeScale(size_t layer) {
    const auto& l = state_->layers[layer];
    if (l.weight <= 0) return;
    const Def::Layer& def = state_->def->layers[layer];
    const Def::State& cur = def.states[static_cast<size_t>(l.current)];
    const Def::State* next = l.next >= 0 ? &def.states[static_cast<size_t>(l.next)] : nullptr;
    bool curScales = cur.motion.scales, nextScales = next && next->motion.scales;
    if (!curScales && !nextScales) return;
    Vec3 v;
    if (curScales && nextScales)
        v = lerp(scaleValue(cur, l.time), scaleValue(*next, l.nextTime),
                 static_cast<float>(l.progress / l.blend));
    else
        v = curScales ? scaleValue(cur, l.time) : scaleValue(*next, l.nextTime);
    Vec3 target = scale(state_->restScale, v);
    if (!gameObject().localScale().exactlyEquals(target)) gameObject().setLocalScale(target);
}

MotionPose Animator::motionPose() const {
    MotionPose pose;
    const State& st = *state_;
    for (size_t i = 0; i < st.layers.size(); ++i) {
        const auto& l = st.layers[i];
        if (l.weight <= 0) continue;
        const Def::Layer& def = st.def->layers[i];
        float p = l.next >= 0 ? static_cast<float>(std::min(l.progress / l.blend, 1.0)) : 0.0f;
        addStatePose(pose, gameObject(), def.states[static_cast<size_t>(l.current)], l.time,
                     l.weight * (1 - p));
        if (l.next >= 0)
            addStatePose(pose, gameObject(), def.states[static_cast<size_t>(l.next)], l.nextTime,
                         l.weight * p);
    }
    return pose;
}

// ---- the service

void AnimationService::frameStep(float dt) {
    const auto& comps = scene_.components();
    // Counted first, so that the thousands of a night's crowd come in at one growth of the list.
    if (scanned_ < comps.size()) {
        size_t more = 0;
        for (size_t i = scanned_; i < comps.size(); ++i) more += &comps[i]->type() == &Animator::staticType();
        animators_.reserve(animators_.size() + more);
    }
    for (; scanned_ < comps.size(); ++scanned_)
        if (&comps[scanned_]->type() == &Animator::staticType())
            animators_.push_back(static_cast<Animator*>(comps[scanned_]));
    for (Animator* a : animators_)
        if (a->isActiveAndEnabled()) a->advance(dt);
}

}  // namespace holdout
