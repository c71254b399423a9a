// The lists of component types (the engine's and the game's) against the content and the dump: every
// type a content file names is listed, and every listed type's field table writes each of its fields
// to the dump and reads it back as set.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/content/Dump.h"
#include "engine/content/EngineTypes.h"
#include "engine/json/JsonFile.h"
#include "game/GameTypes.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using nlohmann::json;

TypeRegistry listedTypes() {
    TypeRegistry types;
    addEngineTypes(types);
    addGameTypes(types);
    return types;
}

// Every "type" in a content document but an animation parameter's kind ({"type": "float", ...}).
void typesNamed(const json& j, bool inParameters, std::set<std::string>& out) {
    if (j.is_array()) {
        for (const json& e : j) typesNamed(e, inParameters, out);
        return;
    }
    if (!j.is_object()) return;
    for (const auto& [key, value] : j.items()) {
        if (key == "type" && value.is_string() && !inParameters) out.insert(value.get<std::string>());
        typesNamed(value, inParameters || key == "parameters", out);
    }
}

TEST(TypeLists, EveryTypeTheContentNamesIsListed) {
    const TypeRegistry listed = listedTypes();
    std::map<std::string, std::string> namedIn;  // type -> the first file that names it
    const std::filesystem::path dir = defaultContentDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        json doc;
        std::string error;
        ASSERT_TRUE(readJsonFile(entry.path(), doc, &error)) << error;
        std::set<std::string> types;
        typesNamed(doc, false, types);
        for (const auto& t : types) namedIn.emplace(t, std::filesystem::relative(entry.path(), dir).string());
    }
    // The walk itself found the content's types, engine and game alike.
    EXPECT_TRUE(namedIn.count("MeshRenderer") && namedIn.count("Player") && namedIn.count("Dog"));
    for (const auto& [type, file] : namedIn)
        EXPECT_NE(listed.find(type), nullptr) << file << " names " << type << ", which no list holds";
}

// ---- each listed type through the dump

// A value of the field's kind that differs from field k's others (and, where it can, from the
// default): the dump must show each under its own name.
FieldValue valueFor(const Field& f, int k, const FieldValue& current, GameObject& someObject) {
    auto x = static_cast<float>(k);
    switch (f.kind) {
        case FieldKind::Bool:
            return !std::get<bool>(current);
        case FieldKind::Int:
            return int32_t{1000 + k};
        case FieldKind::Float:
            return 0.5f + x;
        case FieldKind::String:
            return "value " + std::to_string(k);
        case FieldKind::Vec3:
            return Vec3{x, 0.25f - x, 2 * x + 1};
        case FieldKind::Quat:
            return Quat::euler(10 + static_cast<float>(k % 70), static_cast<float>(k % 50), 5);
        case FieldKind::Color:
            return Color{static_cast<float>(k % 8) / 8, 0.125f, 0.75f, 0.5f};
        case FieldKind::Object:
            return &someObject;
        case FieldKind::Component:
            return static_cast<GameObject*>(nullptr);  // set by the caller: the object with that type
    }
    return false;
}

json toJson(const FieldValue& v) {
    return std::visit(
        [](const auto& x) -> json {
            using V = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<V, Vec3>)
                return {x.x, x.y, x.z};
            else if constexpr (std::is_same_v<V, Quat>)
                return {x.x, x.y, x.z, x.w};
            else if constexpr (std::is_same_v<V, Color>)
                return {x.r, x.g, x.b, x.a};
            else if constexpr (std::is_same_v<V, GameObject*>)
                return x ? json(x->path()) : json(nullptr);
            else
                return x;
        },
        v);
}

// The dump writes floats with 6 significant digits.
bool sameAsDumped(const json& dumped, const json& want) {
    if (want.is_number_float()) {
        if (!dumped.is_number()) return false;
        double a = dumped.get<double>(), b = want.get<double>();
        return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(b));
    }
    if (want.is_array()) {
        if (!dumped.is_array() || dumped.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (!sameAsDumped(dumped[i], want[i])) return false;
        return true;
    }
    return dumped == want;
}

TEST(TypeLists, EveryListedTypeWritesAndReadsBackItsFieldsThroughTheDump) {
    const std::vector<const ComponentType*> listed = listedTypes().all();
    test::SimFixture f;
    // One object per listed type, named after it, carrying one of it: every component reference has
    // an object to name.
    std::map<std::string, Component*> made;
    for (const ComponentType* t : listed) made[t->name] = &f.object(t->name).addComponent(t->create());
    GameObject& plain = f.object("Plain");

    // Every content field set to a value of its own; lists get two entries (a reference list a null).
    std::map<std::pair<std::string, std::string>, json> written;
    int k = 0;
    for (const ComponentType* t : listed) {
        Component& c = *made[t->name];
        if (!t->field("enabled")) c.setEnabled(false);  // settable from content on every component
        for (const Field& field : t->fields) {
            if (!field.content) continue;
            SCOPED_TRACE(t->name + "." + field.name);
            ++k;
            auto value = [&](size_t i, const FieldValue& current) -> FieldValue {
                if (field.kind != FieldKind::Component)
                    return valueFor(field, k + static_cast<int>(i), current, plain);
                if (i > 0) return static_cast<GameObject*>(nullptr);
                GameObject* carrier = field.refType ? f.scene().find(field.refTypeName()) : nullptr;
                EXPECT_NE(carrier, nullptr) << "refers to " << field.refTypeName() << ", which no list holds";
                return carrier;
            };
            if (field.list) field.access->resize(c, 2);
            json want = json::array();
            for (size_t i = 0; i < field.size(c); ++i) {
                FieldValue before = field.get(c, i);
                FieldValue v = value(i, before);
                if (!field.list) {
                    EXPECT_NE(toJson(v), toJson(before)) << "the value set is the default";
                }
                EXPECT_TRUE(field.set(c, v, i));
                EXPECT_EQ(toJson(field.get(c, i)), toJson(v)) << "read back through the field table";
                want.push_back(toJson(v));
            }
            written[{t->name, field.name}] = field.list ? want : want[0];
        }
    }

    json dump = json::parse(dumpState(f.scene(), f.store, 0, 0));
    std::map<std::string, const json*> byPath;
    for (const json& o : dump["objects"]) byPath[o["path"].get<std::string>()] = &o;
    for (const ComponentType* t : listed) {
        ASSERT_TRUE(byPath.count(t->name)) << t->name;
        const json& fields = (*byPath[t->name])["components"][t->name];
        for (const Field& field : t->fields) {
            SCOPED_TRACE(t->name + "." + field.name);
            ASSERT_TRUE(fields.contains(field.name)) << "missing from the dump";
            if (!field.content) continue;
            const json& want = written.at({t->name, field.name});
            EXPECT_TRUE(sameAsDumped(fields[field.name], want))
                << "dumped " << fields[field.name] << ", set " << want;
        }
        if (!t->field("enabled")) {
            EXPECT_EQ(fields["enabled"], false) << t->name;
        }
        EXPECT_EQ(fields.size(), t->fields.size() + (t->field("enabled") ? 0 : 1))
            << t->name << ": the dump holds a field the table lacks";
    }
}

}  // namespace
}  // namespace holdout
