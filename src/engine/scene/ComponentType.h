#pragma once
// What the engine knows about a component class: its content name, how to make one, its field table
// (which loads content settings, writes the state dump and serves the tests; each field reads and
// writes its member through the member's own type), its named operations
// (for delayed calls, buttons and animation events), its routines and its start order.
//
// A component declares this once, beside its class:
//
//   // Player.h
//   class Player : public Component {
//       HOLDOUT_COMPONENT(Player)
//   public:
//       int32_t wavezombieNuml = 0;
//       ...
//   };
//
//   // Player.cpp
//   HOLDOUT_REGISTER(Player) {
//       t.field("wavezombieNuml", &Player::wavezombieNuml);
//       t.op("offwaveTxt", &Player::offwaveTxt);
//       t.routine("DoFlame", &GunHold::DoFlame);
//   }
//
// and is listed once, by name, in its layer's list of types (engine/content/EngineTypes.cpp,
// game/GameTypes.cpp), which the app adds to the runtime's registry: content finds only listed types.
//
// The table also declares what a scene must give the component, checked for every scene
// (engine/scene/Validate.h): required references, partner components, and rules of the common kinds
// (at least N entries, not negative, one of, carries a T, names a file). `t.check` is for what
// relates fields.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/time/Routine.h"

namespace holdout {

class Component;
class GameObject;
struct ComponentType;

// The kind of one value of a field; a list field holds values of one kind.
enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec3,
    Quat,
    Color,
    Object,     // GameObject*
    Component,  // pointer to a component of the field's component type
};

const char* fieldKindName(FieldKind k, bool list = false);

// One value of a field, as the loader, the dump and the tests see it. A component reference is given
// as the object that carries the component.
using FieldValue = std::variant<bool, int32_t, float, std::string, Vec3, Quat, Color, GameObject*>;

// How a field is read and written, made by TypeBuilder for the member's real type: a reference is
// stored as the real pointer type, never through a pointer to its Component base.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    // Values held: 1 for a single value, the length for a list.
    virtual size_t size(const Component& c) const = 0;
    // Lists only: sets the length (new entries are empty).
    virtual void resize(Component& c, size_t n) const = 0;
    virtual FieldValue get(const Component& c, size_t i) const = 0;
    // Stores value i. For a component reference, false when the object carries no such component.
    virtual bool set(Component& c, size_t i, const FieldValue& v) const = 0;
};

struct Field {
    std::string name;
    FieldKind kind;
    bool list = false;
    std::shared_ptr<const FieldAccess> access;
    // For Component fields: the referenced class (looked up lazily, since types may refer to each other).
    const ComponentType& (*refType)() = nullptr;
    std::string refTypeName() const;
    // Settable from content (false for state the component measures itself, such as `fpos`).
    bool content = true;
    // A reference the component cannot work without: the loader refuses null (and null list entries).
    bool required = false;

    bool isReference() const { return kind == FieldKind::Object || kind == FieldKind::Component; }
    size_t size(const Component& c) const { return access->size(c); }
    FieldValue get(const Component& c, size_t i = 0) const { return access->get(c, i); }
    bool set(Component& c, const FieldValue& v, size_t i = 0) const { return access->set(c, i, v); }
};

// The member function an operation or routine was declared from, so that code can name it by its
// member pointer (checked by the compiler) instead of by its string.
struct MemberId {
    const std::type_info* type = nullptr;
    std::function<bool(const void*)> matches;

    template <class M>
    static MemberId of(M fn) {
        return {&typeid(M), [fn](const void* p) { return *static_cast<const M*>(p) == fn; }};
    }
    template <class M>
    bool is(const M& fn) const {
        return type && *type == typeid(M) && matches(&fn);
    }
};

struct Operation {
    std::string name;
    std::function<void(Component&)> call;
    MemberId member;
};

struct RoutineOp {
    std::string name;
    std::function<Routine(Component&)> make;
    MemberId member;
};

// The checks of a component's content (validate(), engine/scene/Validate.h), as a declared rule or a
// type's own check sees them. Called once every field and reference is set, before anything runs.
class ContentCheck {
public:
    virtual ~ContentCheck() = default;
    // `field` names the field at fault, with "[i]" for one entry of a list ("Loots[1]"), or is empty
    // for the component as a whole.
    virtual void fail(std::string_view field, std::string message) = 0;
    // A path given in the content (relative to the content folder) as a file path.
    virtual std::string resolvePath(std::string_view relative) const = 0;
};

// A component the type cannot work without: on its own object, on it or an ancestor, or on it or a
// descendant (inactive ones included).
struct Partner {
    enum class Where { Object, Parent, Children };
    // Looked up when asked: two types may need each other.
    const ComponentType& (*type)() = nullptr;
    Where where = Where::Object;
    std::function<bool(const GameObject&)> present;
};

// One rule of the field table: applied to a component of the type, with the field it is about.
struct FieldRule {
    size_t field;  // index in ComponentType::fields
    std::function<void(const Field&, const Component&, ContentCheck&)> apply;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<Field> fields;
    std::vector<Operation> operations;
    std::vector<RoutineOp> routines;
    // Start order: lower runs first; equal orders run in scene order.
    int executionOrder = 0;
    std::vector<Partner> partners;
    std::vector<FieldRule> rules;
    // The type's own check of relations between fields; run when everything declared holds.
    std::function<void(Component&, ContentCheck&)> check;
    // A second component of the type on one object is refused unless the type repeats (colliders
    // make one body of several shapes).
    bool repeatable = false;
    // The physics hooks the class overrides, found at registration: the world calls no others.
    // A type made without registration is sent every event.
    enum PhysicsEvent : uint8_t { TriggerEnter = 1, TriggerStay = 2, TriggerExit = 4, CollisionEnter = 8 };
    uint8_t physicsEvents = TriggerEnter | TriggerStay | TriggerExit | CollisionEnter;
    bool handles(PhysicsEvent e) const { return (physicsEvents & e) != 0; }
    // The tags of the colliders whose trigger events the class's hooks act on (a zombie's: forts and
    // vehicles); empty with triggerTagsDeclared false: any. The physics world never makes a trigger
    // pair that no hook on either side acts on.
    std::vector<std::string> triggerTags;
    bool triggerTagsDeclared = false;
    // The same for the frame hooks: the scene's Update and FixedUpdate loops walk only the components
    // whose class overrides them.
    enum FrameHook : uint8_t { UpdateHook = 1, FixedUpdateHook = 2 };
    uint8_t frameHooks = UpdateHook | FixedUpdateHook;
    bool runs(FrameHook h) const { return (frameHooks & h) != 0; }

    const Field* field(std::string_view n) const;
    const Operation* operation(std::string_view n) const;
    const RoutineOp* routine(std::string_view n) const;
    // By the member function declared with t.op / t.routine; null when it was not declared.
    template <class M>
    const Operation* operationOf(const M& fn) const {
        for (auto& o : operations)
            if (o.member.is(fn)) return &o;
        return nullptr;
    }
    template <class M>
    const RoutineOp* routineOf(const M& fn) const {
        for (auto& r : routines)
            if (r.member.is(fn)) return &r;
        return nullptr;
    }
};

// Maps content names to component types. The runtime holds one; the app fills it from the engine's
// and the game's lists, and a test adds its own types to its fixture's.
class TypeRegistry {
public:
    void add(const ComponentType& t);
    template <class T>
    void add() {
        add(T::staticType());
    }
    const ComponentType* find(std::string_view name) const;
    std::vector<const ComponentType*> all() const;

private:
    std::map<std::string, const ComponentType*, std::less<>> types_;
};

namespace detail {

// One value of a field: its kind and its conversion to and from FieldValue. References are
// specialised in GameObject.h, where objects can be searched.
template <class V>
struct FieldElement {
    static_assert(sizeof(V) == 0, "unsupported field type");
};
template <class V, FieldKind K>
struct PlainElement {
    static constexpr FieldKind kind = K;
    static FieldValue get(const V& v) { return v; }
    static bool set(V& out, const FieldValue& v) {
        out = std::get<V>(v);
        return true;
    }
};
template <>
struct FieldElement<bool> : PlainElement<bool, FieldKind::Bool> {};
template <>
struct FieldElement<int32_t> : PlainElement<int32_t, FieldKind::Int> {};
template <>
struct FieldElement<float> : PlainElement<float, FieldKind::Float> {};
template <>
struct FieldElement<std::string> : PlainElement<std::string, FieldKind::String> {};
template <>
struct FieldElement<Vec3> : PlainElement<Vec3, FieldKind::Vec3> {};
template <>
struct FieldElement<Quat> : PlainElement<Quat, FieldKind::Quat> {};
template <>
struct FieldElement<Color> : PlainElement<Color, FieldKind::Color> {};
template <>
struct FieldElement<GameObject*> : PlainElement<GameObject*, FieldKind::Object> {};
template <class R>
struct FieldElement<R*>;  // a component reference (GameObject.h)

template <class V>
struct FieldShape {
    using Element = V;
    static constexpr bool list = false;
    static size_t size(const V&) { return 1; }
    static void resize(V&, size_t) {}
    static const V& at(const V& v, size_t) { return v; }
    static V& at(V& v, size_t) { return v; }
};
template <class E, class A>
struct FieldShape<std::vector<E, A>> {
    static_assert(!std::is_same_v<E, bool>, "a list of booleans is not a field type");
    using Element = E;
    static constexpr bool list = true;
    static size_t size(const std::vector<E, A>& v) { return v.size(); }
    static void resize(std::vector<E, A>& v, size_t n) { v.resize(n); }
    static const E& at(const std::vector<E, A>& v, size_t i) { return v.at(i); }
    static E& at(std::vector<E, A>& v, size_t i) { return v.at(i); }
};

// The one place that reads and writes a member of component class T through its real type. The
// member may be declared in a base C of T.
template <class T, class C, class M>
class MemberAccess final : public FieldAccess {
    using Shape = FieldShape<M>;
    using Element = FieldElement<typename Shape::Element>;

public:
    explicit MemberAccess(M C::*member) : member_(member) {}
    size_t size(const Component& c) const override { return Shape::size(of(c)); }
    void resize(Component& c, size_t n) const override { Shape::resize(of(c), n); }
    FieldValue get(const Component& c, size_t i) const override { return Element::get(Shape::at(of(c), i)); }
    bool set(Component& c, size_t i, const FieldValue& v) const override {
        return Element::set(Shape::at(of(c), i), v);
    }

private:
    const M& of(const Component& c) const { return static_cast<const T&>(c).*member_; }
    M& of(Component& c) const { return static_cast<T&>(c).*member_; }
    M C::*member_;
};

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {
        // A hook the class (or a base below Component) overrides is a member of that class, not
        // Component's.
        using C = typename T::Component;
        auto own = [](auto hook, auto base, uint8_t bit) -> uint8_t {
            return std::is_same_v<decltype(hook), decltype(base)> ? 0 : bit;
        };
        t_.physicsEvents = static_cast<uint8_t>(
            own(&T::OnTriggerEnter, &C::OnTriggerEnter, ComponentType::TriggerEnter) |
            own(&T::OnTriggerStay, &C::OnTriggerStay, ComponentType::TriggerStay) |
            own(&T::OnTriggerExit, &C::OnTriggerExit, ComponentType::TriggerExit) |
            own(&T::OnCollisionEnter, &C::OnCollisionEnter, ComponentType::CollisionEnter));
        t_.frameHooks =
            static_cast<uint8_t>(own(&T::Update, &C::Update, ComponentType::UpdateHook) |
                                 own(&T::FixedUpdate, &C::FixedUpdate, ComponentType::FixedUpdateHook));
    }

    // Declares a field by its game name. The kind follows from the member's C++ type; the member may
    // be declared in a base C of T (`&UIElement::size` for a Text).
    template <class C, class M>
    TypeBuilder& field(std::string name, M C::*member, bool content = true) {
        static_assert(std::is_base_of_v<C, T>, "a field is a member of the component or of a base of it");
        using Shape = detail::FieldShape<std::remove_cv_t<M>>;
        using Element = detail::FieldElement<typename Shape::Element>;
        Field f;
        f.name = std::move(name);
        f.content = content;
        f.kind = Element::kind;
        f.list = Shape::list;
        f.access = std::make_shared<detail::MemberAccess<T, C, M>>(member);
        if constexpr (Element::kind == FieldKind::Component) f.refType = Element::refType();
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // Marks declared reference fields as required: null (or a null list entry) is refused.
    template <class... Names>
    TypeBuilder& required(const Names&... names) {
        (markRequired(names), ...);
        return *this;
    }

    // Declares a partner component that must be on this component's object (needs), on it or an
    // ancestor (needsInParent), or on it or a descendant, inactive ones too (needsInChildren).
    template <class P>
    TypeBuilder& needs();
    template <class P>
    TypeBuilder& needsInParent();
    template <class P>
    TypeBuilder& needsInChildren();

    // ---- rules of the common kinds, each about declared fields. A name that is not declared, or a
    // field of a kind the rule cannot read, is a programming error caught when the type is first used.

    // A list holds at least `n` entries; `what` names them in the message ("needs at least 2 items,
    // has 1").
    TypeBuilder& minEntries(std::string_view name, size_t n, std::string what = "entries") {
        return entryCount(name, "minEntries", n, true, std::move(what));
    }
    // A list holds exactly `n` entries.
    TypeBuilder& entries(std::string_view name, size_t n, std::string what = "entries") {
        return entryCount(name, "entries", n, false, std::move(what));
    }

    // Numbers (an integer, a number, each axis of a vector; each entry of a list) are 0 or more.
    template <class... Names>
    TypeBuilder& notNegative(const Names&... names) {
        (addRule(names, "notNegative", numeric,
                 [](const Field& f, const Component& c, ContentCheck& cc) {
                     for (size_t i = 0; i < f.size(c); ++i)
                         if (negative(f.get(c, i))) cc.fail(entryName(f, i), "must not be negative");
                 }),
         ...);
        return *this;
    }

    // An integer (or each integer of a list) is `least` or more.
    TypeBuilder& notBelow(std::string_view name, int32_t least) {
        return addRule(name, "notBelow", isKind<FieldKind::Int>,
                       [least](const Field& f, const Component& c, ContentCheck& cc) {
                           for (size_t i = 0; i < f.size(c); ++i)
                               if (std::get<int32_t>(f.get(c, i)) < least)
                                   cc.fail(entryName(f, i), "must be " + std::to_string(least) + " or more");
                       });
    }

    // An integer holds one of `values`; `meaning` (if given) says what they stand for, in the message:
    // "must be 0, 1, 2 or 3 (melee, pistol, assault rifle, flamethrower)".
    TypeBuilder& oneOf(std::string_view name, std::initializer_list<int32_t> list, std::string meaning = "") {
        std::vector<int32_t> values(list);
        std::vector<std::string> shown;
        for (int32_t v : values) shown.push_back(std::to_string(v));
        std::string message =
            "must be " + alternatives(shown) + (meaning.empty() ? "" : " (" + meaning + ")");
        return addRule(
            name, "oneOf", isKind<FieldKind::Int>,
            [values = std::move(values), message](const Field& f, const Component& c, ContentCheck& cc) {
                for (size_t i = 0; i < f.size(c); ++i)
                    if (std::find(values.begin(), values.end(), std::get<int32_t>(f.get(c, i))) ==
                        values.end())
                        cc.fail(entryName(f, i), message);
            });
    }
    // A string holds one of `values`: "must be left, center or right".
    TypeBuilder& oneOf(std::string_view name, std::initializer_list<std::string> list) {
        std::vector<std::string> values(list);
        std::string message = "must be " + alternatives(values);
        return addRule(
            name, "oneOf", isKind<FieldKind::String>,
            [values = std::move(values), message](const Field& f, const Component& c, ContentCheck& cc) {
                for (size_t i = 0; i < f.size(c); ++i)
                    if (std::find(values.begin(), values.end(), std::get<std::string>(f.get(c, i))) ==
                        values.end())
                        cc.fail(entryName(f, i), message);
            });
    }

    // Each object a reference names carries a P on itself (null entries are for required() to refuse).
    template <class P, class... Names>
    TypeBuilder& carries(const Names&... names);
    // Each object a reference names lies below this component's object.
    template <class... Names>
    TypeBuilder& inside(const Names&... names);
    // Each object a reference names sits under a parent, which `what` names in the message ("its
    // panel": the component shows or hides the parent with it).
    TypeBuilder& parented(std::string_view name, std::string what);

    // A string (or each string of a list) names a file of the content folder: `pattern` with the
    // string in place of its "*" ("sounds/*.json": a clip names its sound file). `what` says what the
    // string names, in the message. An empty string is left to the type's own check (optional names).
    TypeBuilder& namesFile(std::string_view name, std::string pattern, std::string what) {
        return addRule(name, "namesFile", isKind<FieldKind::String>,
                       [pattern = std::move(pattern), what = std::move(what)](
                           const Field& f, const Component& c, ContentCheck& cc) {
                           for (size_t i = 0; i < f.size(c); ++i) {
                               const std::string s = std::get<std::string>(f.get(c, i));
                               if (s.empty()) continue;
                               std::string file = pattern;
                               file.replace(file.find('*'), 1, s);
                               std::error_code ec;
                               if (!std::filesystem::is_regular_file(cc.resolvePath(file), ec))
                                   cc.fail(entryName(f, i),
                                           "no " + what + " \"" + s + "\": the content has no " + file);
                           }
                       });
    }

    // The tags of the other colliders that the class's trigger hooks act on: they return at once for
    // any other (see ComponentType::triggerTags).
    TypeBuilder& triggersFrom(std::initializer_list<std::string> tags) {
        t_.triggerTags.assign(tags);
        t_.triggerTagsDeclared = true;
        return *this;
    }

    // Allows more than one component of the type on one object (a second one is refused otherwise).
    TypeBuilder& repeatable() {
        t_.repeatable = true;
        return *this;
    }

    // C is T or a base of it: the class the member function is declared in, as `&T::fn` names it.
    template <class C>
    TypeBuilder& op(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>, "an operation is a member function of the component");
        t_.operations.push_back(
            {std::move(name), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }, MemberId::of(fn)});
        return *this;
    }

    template <class C>
    TypeBuilder& routine(std::string name, Routine (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>, "a routine is a member function of the component");
        t_.routines.push_back(
            {std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }, MemberId::of(fn)});
        return *this;
    }

    TypeBuilder& executionOrder(int order) {
        t_.executionOrder = order;
        return *this;
    }

    // Relations between fields that no rule above says; run once every declared rule holds.
    TypeBuilder& check(std::function<void(T&, ContentCheck&)> fn) {
        t_.check = [fn = std::move(fn)](Component& c, ContentCheck& cc) { fn(static_cast<T&>(c), cc); };
        return *this;
    }

private:
    using KindTest = bool (*)(const Field&);
    static bool numeric(const Field& f) {
        return f.kind == FieldKind::Int || f.kind == FieldKind::Float || f.kind == FieldKind::Vec3;
    }
    static bool reference(const Field& f) { return f.isReference(); }
    static bool listed(const Field& f) { return f.list; }
    template <FieldKind K>
    static bool isKind(const Field& f) {
        return f.kind == K;
    }
    static bool negative(const FieldValue& v) {
        if (auto* i = std::get_if<int32_t>(&v)) return *i < 0;
        if (auto* x = std::get_if<float>(&v)) return *x < 0;
        if (auto* p = std::get_if<Vec3>(&v)) return p->x < 0 || p->y < 0 || p->z < 0;
        return false;
    }
    // The field at fault as a message names it: "Loots[1]" for an entry of a list.
    static std::string entryName(const Field& f, size_t i) {
        return f.list ? f.name + "[" + std::to_string(i) + "]" : f.name;
    }
    // "a, b or c"
    static std::string alternatives(const std::vector<std::string>& values) {
        std::string out;
        for (size_t i = 0; i < values.size(); ++i)
            out += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i];
        return out;
    }

    size_t declared(std::string_view name, const char* word, KindTest fits) const {
        for (size_t i = 0; i < t_.fields.size(); ++i)
            if (t_.fields[i].name == name) {
                if (!fits(t_.fields[i]))
                    throw std::logic_error(t_.name + ": " + word + "() names \"" + std::string(name) +
                                           "\", a field of a kind it cannot check");
                return i;
            }
        // A misspelt name is a programming error in the registration, caught when the type is first used.
        throw std::logic_error(t_.name + ": " + word + "() names no declared field \"" + std::string(name) +
                               "\"");
    }

    // By the field's index: the table is still being filled.
    template <class Fn>
    TypeBuilder& addRule(std::string_view name, const char* word, KindTest fits, Fn fn) {
        t_.rules.push_back({declared(name, word, fits), std::move(fn)});
        return *this;
    }

    TypeBuilder& entryCount(std::string_view name, const char* word, size_t n, bool orMore,
                            std::string what) {
        return addRule(
            name, word, listed,
            [n, orMore, what = std::move(what)](const Field& f, const Component& c, ContentCheck& cc) {
                const size_t has = f.size(c);
                if (orMore ? has >= n : has == n) return;
                cc.fail(f.name, std::string("needs ") + (orMore ? "at least " : "") + std::to_string(n) +
                                    " " + what + ", has " + std::to_string(has));
            });
    }

    void markRequired(std::string_view name) {
        t_.fields[declared(name, "required", reference)].required = true;
    }

    ComponentType& t_;
};

}  // namespace holdout

// Inside the class body: declares the type hooks.
#define HOLDOUT_COMPONENT(T)                                                       \
public:                                                                            \
    static const ::holdout::ComponentType& staticType();                           \
    const ::holdout::ComponentType& type() const override { return staticType(); } \
                                                                                   \
private:                                                                           \
    friend class ::holdout::TypeBuilder<T>;                                        \
    static void describe(::holdout::TypeBuilder<T>& t);                            \
                                                                                   \
public:

// In the source file: defines the class's type and opens the body of its describe(t) function.
#define HOLDOUT_REGISTER(T)                                                            \
    const ::holdout::ComponentType& T::staticType() {                                  \
        static const ::holdout::ComponentType type = [] {                              \
            ::holdout::ComponentType ct;                                               \
            ct.name = #T;                                                              \
            ct.create = [] { return std::unique_ptr<::holdout::Component>(new T()); }; \
            ::holdout::TypeBuilder<T> b(ct);                                           \
            T::describe(b);                                                            \
            return ct;                                                                 \
        }();                                                                           \
        return type;                                                                   \
    }                                                                                  \
    void T::describe([[maybe_unused]] ::holdout::TypeBuilder<T>& t)
