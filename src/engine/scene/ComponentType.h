#pragma once
// What the engine knows about a component class: its content name, how to make one, its field table
// (which loads content settings, writes the state dump and serves the tests), its named operations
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

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/time/Routine.h"

namespace holdout {

class Component;
class GameObject;
struct ComponentType;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec3,
    Quat,
    Color,
    Object,         // GameObject*
    Component,      // pointer to a component of the field's component type
    ObjectList,     // std::vector<GameObject*>
    ComponentList,  // std::vector<T*>
    FloatList,      // std::vector<float>
    IntList,        // std::vector<int32_t>
    StringList,     // std::vector<std::string>
    Vec3List,       // std::vector<Vec3>
};

const char* fieldKindName(FieldKind k);

struct Field {
    std::string name;
    FieldKind kind;
    // Address of the field inside a component of the owning type.
    std::function<void*(Component&)> address;
    // For Component and ComponentList fields: the referenced class (looked up lazily, since types may
    // refer to each other), and a lookup of it on an object.
    const ComponentType& (*refType)() = nullptr;
    std::function<Component*(GameObject&)> findOn;
    std::string refTypeName() const;
    // Settable from content (false for state the component measures itself, such as `fpos`).
    bool content = true;
    // A reference the component cannot work without: the loader refuses null (and null list entries).
    bool required = false;

    template <class T>
    T& ref(Component& c) const {
        return *static_cast<T*>(address(c));
    }
};

struct Operation {
    std::string name;
    std::function<void(Component&)> call;
};

struct RoutineOp {
    std::string name;
    std::function<Routine(Component&)> make;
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

    const Field* field(std::string_view n) const;
    const Operation* operation(std::string_view n) const;
    const RoutineOp* routine(std::string_view n) const;
};

// Maps content names to component types. Filled by HOLDOUT_REGISTER before main() runs.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(const ComponentType& t);
    const ComponentType* find(std::string_view name) const;
    std::vector<const ComponentType*> all() const;

private:
    std::map<std::string, const ComponentType*, std::less<>> types_;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {}

    // Declares a field by its game name. The kind follows from the member's C++ type.
    template <class M>
    TypeBuilder& field(std::string name, M T::*member, bool content = true) {
        Field f;
        f.name = std::move(name);
        f.content = content;
        f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        using V = std::remove_cv_t<M>;
        if constexpr (std::is_same_v<V, bool>)
            f.kind = FieldKind::Bool;
        else if constexpr (std::is_same_v<V, int32_t>)
            f.kind = FieldKind::Int;
        else if constexpr (std::is_same_v<V, float>)
            f.kind = FieldKind::Float;
        else if constexpr (std::is_same_v<V, std::string>)
            f.kind = FieldKind::String;
        else if constexpr (std::is_same_v<V, Vec3>)
            f.kind = FieldKind::Vec3;
        else if constexpr (std::is_same_v<V, Quat>)
            f.kind = FieldKind::Quat;
        else if constexpr (std::is_same_v<V, Color>)
            f.kind = FieldKind::Color;
        else if constexpr (std::is_same_v<V, GameObject*>)
            f.kind = FieldKind::Object;
        else if constexpr (std::is_pointer_v<V>) {
            using R = std::remove_pointer_t<V>;
            static_assert(std::is_base_of_v<Component, R>,
                          "pointer fields must point to objects or components");
            f.kind = FieldKind::Component;
            setRef<R>(f);
        } else if constexpr (std::is_same_v<V, std::vector<GameObject*>>)
            f.kind = FieldKind::ObjectList;
        else if constexpr (std::is_same_v<V, std::vector<float>>)
            f.kind = FieldKind::FloatList;
        else if constexpr (std::is_same_v<V, std::vector<int32_t>>)
            f.kind = FieldKind::IntList;
        else if constexpr (std::is_same_v<V, std::vector<std::string>>)
            f.kind = FieldKind::StringList;
        else if constexpr (std::is_same_v<V, std::vector<Vec3>>)
            f.kind = FieldKind::Vec3List;
        else if constexpr (detail::IsVector<V>::value && std::is_pointer_v<typename V::value_type>) {
            using R = std::remove_pointer_t<typename V::value_type>;
            static_assert(std::is_base_of_v<Component, R>, "list fields must hold objects or components");
            f.kind = FieldKind::ComponentList;
            setRef<R>(f);
        } else {
            static_assert(sizeof(V) == 0, "unsupported field type");
        }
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

    TypeBuilder& op(std::string name, void (T::*fn)()) {
        t_.operations.push_back({std::move(name), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    TypeBuilder& routine(std::string name, Routine (T::*fn)()) {
        t_.routines.push_back({std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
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
    template <class R>
    static void setRef(Field& f);

    void markRequired(std::string_view name) {
        for (auto& f : t_.fields)
            if (f.name == name) {
                f.required = true;
                return;
            }
        // A misspelt name is a programming error in the registration, caught when the type is first used.
        throw std::logic_error(t_.name + ": required() names no declared field \"" + std::string(name) +
                               "\"");
    }

    ComponentType& t_;
};

template <class T>
struct Registrar {
    Registrar() { TypeRegistry::instance().add(T::staticType()); }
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

// In the source file: registers the class and opens the body of its describe(t) function.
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
    static const ::holdout::Registrar<T> holdout_registrar_##T;                        \
    void T::describe([[maybe_unused]] ::holdout::TypeBuilder<T>& t)
