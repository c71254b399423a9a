/*
 * Turns content names into type descriptions: the registry finds a component type by name, and the
 * type then finds its own fields, operations and routines by theirs. Lookups return pointers into
 * tables owned elsewhere, and null for an unknown name. The remaining functions word a field's
 * kind or referenced type.
 */
#include "engine/scene/ComponentType.h"

#include <algorithm>

#include "engine/scene/Check.h"

namespace holdout {

const char* fieldKindName(FieldKind k, bool list) {
    switch (k) {
        case FieldKind::Bool:
            return list ? "a list of booleans" : "a boolean";
        case FieldKind::Int:
            return list ? "a list of integers" : "an integer";
        case FieldKind::Float:
            return list ? "a list of numbers" : "a number";
        case FieldKind::String:
            return list ? "a list of strings" : "a string";
        case FieldKind::Vec3:
            return list ? "a list of vectors" : "a vector [x, y, z]";
        case FieldKind::Quat:
            return list ? "a list of rotations" : "a rotation [x, y, z] in degrees";
        case FieldKind::Color:
            return list ? "a list of colours" : "a colour [r, g, b] or [r, g, b, a]";
        case FieldKind::Object:
        case FieldKind::Component:
            return list ? "a list of object paths" : "an object path or null";
    }
    // Reached only by a value outside the enumeration, since each kind returns above.
    return "?";
}

std::string Field::refTypeName() const { return refType ? refType().name : std::string("Component"); }

// A linear scan, so the first of two equal names wins. The pointer goes into the fields vector and
// dangles if a field is added later.
const Field* ComponentType::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const Operation* ComponentType::operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

const RoutineOp* ComponentType::routine(std::string_view n) const {
    for (auto& r : routines)
        if (r.name == n) return &r;
    return nullptr;
}

void TypeRegistry::add(const ComponentType& t) {
    // Only the address is stored, so the type must outlive the registry. Adding the same type
    // object twice passes the check below.
    auto [it, fresh] = types_.try_emplace(t.name, &t);
    // Content names a type by its name alone: a second type of that name would take the first one's
    // place in every scene. Release keeps the first.
    HOLDOUT_CHECK(fresh || it->second == &t, "two component types are named \"" + t.name + "\"");
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::all() const {
    std::vector<const ComponentType*> out;
    // The map is ordered, so the types come out sorted by name.
    for (auto& [n, t] : types_) out.push_back(t);
    return out;
}

}  // namespace holdout
