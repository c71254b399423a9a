#include "engine/scene/ComponentType.h"

#include <algorithm>

namespace holdout {

const char* fieldKindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool:
            return "a boolean";
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vec3:
            return "a vector [x, y, z]";
        case FieldKind::Quat:
            return "a rotation [x, y, z] in degrees";
        case FieldKind::Color:
            return "a colour [r, g, b] or [r, g, b, a]";
        case FieldKind::Object:
            return "an object path or null";
        case FieldKind::Component:
            return "an object path or null";
        case FieldKind::ObjectList:
            return "a list of object paths";
        case FieldKind::ComponentList:
            return "a list of object paths";
        case FieldKind::FloatList:
            return "a list of numbers";
        case FieldKind::IntList:
            return "a list of integers";
        case FieldKind::StringList:
            return "a list of strings";
        case FieldKind::Vec3List:
            return "a list of vectors";
    }
    return "?";
}

std::string Field::refTypeName() const { return refType ? refType().name : std::string("Component"); }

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

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

void TypeRegistry::add(const ComponentType& t) { types_[t.name] = &t; }

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (auto& [n, t] : types_) out.push_back(t);
    return out;
}

}  // namespace holdout
