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

#include <cstdint>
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

// Extra load-time checks of a component's content ("a list shorter than needed"). Called after
// every field and reference is resolved, before anything runs. Report problems with fail().
class ContentCheck {
public:
    virtual ~ContentCheck() = default;
    // `field` names the field at fault (or is empty for the component as a whole).
    virtual void fail(std::string_view field, std::string message) = 0;
    // A path given in the content (relative to the content folder) as a file path.
    virtual std::string resolvePath(std::string_view relative) const = 0;
};

// A component the type cannot work without, on its own object (or, with inParent, on the object or
// one of its ancestors). The loader refuses a scene that lacks it.
struct Partner {
    std::string typeName;
    bool inParent = false;
    std::function<bool(const GameObject&)> present;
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
    std::function<void(Component&, ContentCheck&)> check;
    // The physics hooks the class overrides, found at registration: the world calls no others.
    // A type made without registration is sent every event.
    enum PhysicsEvent : uint8_t { TriggerEnter = 1, TriggerStay = 2, TriggerExit = 4, CollisionEnter = 8 };
    uint8_t physicsEvents = TriggerEnter | TriggerStay | TriggerExit | CollisionEnter;
    bool handles(PhysicsEvent e) const { return (physicsEvents & e) != 0; }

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

// The one place that reads and writes a member of component class T through its real type.
template <class T, class M>
class MemberAccess final : public FieldAccess {
    using Shape = FieldShape<M>;
    using Element = FieldElement<typename Shape::Element>;

public:
    explicit MemberAccess(M T::*member) : member_(member) {}
    size_t size(const Component& c) const override { return Shape::size(of(c)); }
    void resize(Component& c, size_t n) const override { Shape::resize(of(c), n); }
    FieldValue get(const Component& c, size_t i) const override { return Element::get(Shape::at(of(c), i)); }
    bool set(Component& c, size_t i, const FieldValue& v) const override {
        return Element::set(Shape::at(of(c), i), v);
    }

private:
    const M& of(const Component& c) const { return static_cast<const T&>(c).*member_; }
    M& of(Component& c) const { return static_cast<T&>(c).*member_; }
    M T::*member_;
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
    }

    // Declares a field by its game name. The kind follows from the member's C++ type.
    template <class M>
    TypeBuilder& field(std::string name, M T::*member, bool content = true) {
        using Shape = detail::FieldShape<std::remove_cv_t<M>>;
        using Element = detail::FieldElement<typename Shape::Element>;
        Field f;
        f.name = std::move(name);
        f.content = content;
        f.kind = Element::kind;
        f.list = Shape::list;
        f.access = std::make_shared<detail::MemberAccess<T, M>>(member);
        if constexpr (Element::kind == FieldKind::Component) f.refType = Element::refType();
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // Marks declared reference fields as required: null (or a null list entry) is refused at load.
    template <class... Names>
    TypeBuilder& required(const Names&... names) {
        (markRequired(names), ...);
        return *this;
    }

    // Declares a partner component that must be on this component's object (or, for needsInParent,
    // on it or an ancestor); the loader refuses a scene without it.
    template <class P>
    TypeBuilder& needs();
    template <class P>
    TypeBuilder& needsInParent();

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

    TypeBuilder& check(std::function<void(T&, ContentCheck&)> fn) {
        t_.check = [fn = std::move(fn)](Component& c, ContentCheck& cc) { fn(static_cast<T&>(c), cc); };
        return *this;
    }

private:
    void markRequired(std::string_view name) {
        for (auto& f : t_.fields)
            if (f.name == name) {
                if (!f.isReference())
                    throw std::logic_error(t_.name + ": required() names \"" + f.name +
                                           "\", which is no reference");
                f.required = true;
                return;
            }
        // A misspelt name is a programming error in the registration, caught when the type is first used.
        throw std::logic_error(t_.name + ": required() names no declared field \"" + std::string(name) +
                               "\"");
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
