/*
 * Turns a scene JSON file into a live Scene, or into one message saying where the content is
 * wrong. Objects are built depth first, with prefabs instantiated and plain fields set on the way,
 * while references to objects are queued. Once the whole tree exists the queue is resolved, world
 * poses are checked and the scene is validated. A Where travels beside the JSON values, and a
 * fault throws a Refusal that unwinds to loadSceneFile, dropping the half-built scene. If a
 * ScenePlan is given, the building steps are recorded in it too, with objects and components known
 * by their order of creation.
 */
#include "engine/content/Loader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "engine/content/NavSceneGeometry.h"
#include "engine/content/ScenePlan.h"
#include "engine/json/JsonFile.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Validate.h"

namespace holdout {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Far beyond any real scene, but a typo'd count (or counts multiplied through nested prefabs) must
// meet a message, not exhaust the memory.
constexpr int kMaxObjects = 200'000;
// Objects are not all a file makes: a prefab of a thousand components counted 200000 times, or a long
// list copied into every instance, is as much. The built-in city makes a few thousand of each.
constexpr int64_t kMaxComponents = 200'000;
// Field values set, each entry of a list counted: a night of 8,000 zombies (bench_night) sets some
// 500,000.
constexpr int64_t kMaxSettings = 1'000'000;
// Metres from the origin, and times the size, that an object may reach in the world: far beyond a
// city, yet small enough that distances squared stay finite in floats.
constexpr float kMaxWorldExtent = 1e6f;
// Prefabs built out of prefabs recurse once per level.
constexpr size_t kMaxPrefabNesting = 64;

// Thrown inside the loader to abandon the file; carries the one message.
struct Refusal {
    std::string message;
};

// Where a piece of content was written: the file and the JSON path inside it.
// For a prefab file, `via` names the instance that brought it in.
struct Where {
    std::string file;
    // Empty for the root of the file, in which case message() leaves it out.
    std::string path;
    // Ready-made text that message() appends as it is, so it brings its own leading space and
    // brackets, as in " (instanced at objects[3])".
    std::string via;

    // Steps return a new Where and leave this one alone, so a caller can branch from one place to
    // many. From "objects[3]", / "name" gives "objects[3].name"; from an empty path it gives just
    // "name", without a dot.
    Where operator/(const std::string& key) const {
        return {file, path.empty() ? key : path + "." + key, via};
    }
    Where at(size_t i) const { return {file, path + "[" + std::to_string(i) + "]", via}; }
    Where with(const std::string& suffix) const { return {file, path + suffix, via}; }
    std::string message(const std::string& what) const {
        return file + ": " + (path.empty() ? "" : path + ": ") + what + via;
    }
};

[[noreturn]] void refuse(const Where& w, const std::string& message) { throw Refusal{w.message(message)}; }

// Quotes a value in a message, cut to 40 bytes (37 and the dots) so that a whole object in the
// wrong place does not flood it.
std::string shown(const json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

[[noreturn]] void expected(const Where& w, const char* what, const json& got) {
    refuse(w, std::string("expected ") + what + ", got " + shown(got));
}

float number(const json& v, const Where& w, const char* what = "a number") {
    if (!v.is_number()) expected(w, what, v);
    double d = v.get<double>();
    // The range is checked on the double, before narrowing: 1e39 is a fine double but has no float
    // value, and casting it would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) expected(w, what, v);
    return static_cast<float>(d);
}

int32_t integer(const json& v, const Where& w) {
    if (!v.is_number_integer()) expected(w, "an integer", v);
    // The JSON library keeps non-negative integers as unsigned, so each sort is compared in its
    // own type. Read as int64_t, 18446744073709551615 would become -1 and pass. A value such as
    // 3.0 is a float to the parser and is refused one step earlier.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                               : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                  v.get<int64_t>() > std::numeric_limits<int32_t>::max()))
        refuse(w, "integer " + v.dump() + " is out of range");
    return static_cast<int32_t>(v.get<int64_t>());
}

bool boolean(const json& v, const Where& w) {
    if (!v.is_boolean()) expected(w, "a boolean", v);
    return v.get<bool>();
}

std::string text(const json& v, const Where& w) {
    if (!v.is_string()) expected(w, "a string", v);
    return v.get<std::string>();
}

// A name is one step of an object path, so it cannot hold the path's own separators.
std::string objectName(const json& v, const Where& w) {
    std::string name = text(v, w);
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        refuse(w, "a name cannot contain \"/\" or be \".\" or \"..\", got \"" + name + "\"");
    return name;
}

// Rotations pass their own wording in `what`, since they share the three-number form. A wrong
// shape is reported for the whole value, a wrong entry at its own index, as in "position[1]".
Vec3 vector3(const json& v, const Where& w, const char* what = "a vector [x, y, z]") {
    if (!v.is_array() || v.size() != 3) expected(w, what, v);
    return {number(v[0], w.at(0)), number(v[1], w.at(1)), number(v[2], w.at(2))};
}

Color colour(const json& v, const Where& w) {
    const char* what = "a colour [r, g, b] or [r, g, b, a]";
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) expected(w, what, v);
    // Alpha defaults to opaque. Channels need only be finite floats; they are not held to 0..1.
    return {number(v[0], w.at(0)), number(v[1], w.at(1)), number(v[2], w.at(2)),
            v.size() == 4 ? number(v[3], w.at(3)) : 1.0f};
}

// Hands back the same reference, so a caller can check and bind in one expression without copying
// the list.
const json& array(const json& v, const Where& w, const char* what) {
    if (!v.is_array()) expected(w, what, v);
    return v;
}

// Makes a misspelt key an error instead of a setting that silently does nothing. Component entries
// do not come through here, because their keys are field names that setSetting checks.
void onlyKeys(const json& obj, const Where& w, std::initializer_list<std::string_view> keys) {
    for (auto& [k, v] : obj.items()) {
        bool known = false;
        for (auto key : keys) known = known || key == k;
        if (!known) refuse(w / k, "unknown key \"" + k + "\"");
    }
}

// A reference setting put off until all objects exist. It holds its own copy of the JSON, whose
// form value() has already checked: null or a string, or a list of these.
struct PendingRef {
    Component* component;
    const Field* field;
    json value;
    Where where;
};

// Good for one load, since run() moves the scene out. The report base is private because only
// run() hands the loader to validate().
class Loader : private ValidationReport {
public:
    Loader(Runtime& runtime, int buildIndex, fs::path file, const LoadOptions& options, ScenePlan* plan)
        : scene_(std::make_unique<Scene>(runtime, buildIndex)),
          file_(std::move(file)),
          options_(options),
          plan_(plan) {}

    std::unique_ptr<Scene> run() {
        provideNavGeometry(*scene_);
        const json& doc = parsed(file_);
        Where root{file_.string(), "", ""};
        if (!doc.is_object()) expected(root, "an object with \"objects\"", doc);
        onlyKeys(doc, root, {"prefabs", "objects"});
        if (doc.contains("prefabs")) {
            const json& p = doc["prefabs"];
            if (!p.is_object()) expected(root / "prefabs", "an object of named prefabs", p);
            // Only the scene file's own "prefabs" are collected, but they are found from inside
            // prefab files too. The entries point into the parsed document instead of copying it.
            for (auto& [name, def] : p.items()) prefabs_[name] = {&def, root / "prefabs" / name};
        }
        if (!doc.contains("objects")) refuse(root, "missing \"objects\"");
        const json& objects = array(doc["objects"], root / "objects", "a list of objects");
        for (size_t i = 0; i < objects.size(); ++i) buildEntry(objects, root / "objects", i, nullptr);
        // A path may lead to an object written later in the file, so nothing is looked up before
        // the last entry is built.
        for (auto& r : refs_) resolve(r);
        // Poses are checked at the end because an instance's pose and grid offset are applied
        // after its children were built, and move those children as well.
        for (auto& [o, where] : objectOrigins_) checkWorldPose(*o, where);
        validate(*scene_, *this);
        // fail() only takes note of a fault, so validate() runs to its end and the refusal is
        // thrown here.
        if (firstFault_) throw Refusal{*firstFault_};
        return std::move(scene_);
    }

private:
    // ---- ValidationReport: a fault is placed where its component was written; the first one refuses
    // the file.
    void fail(const Component& c, std::string_view field, const std::string& message) override {
        if (firstFault_) return;
        // Relies on the component having come through buildComponent, which files its origin.
        const Where& where = origins_.at(&c);
        firstFault_ = (field.empty() ? where : where / std::string(field)).message(message);
    }
    std::string resolvePath(std::string_view relative) const override {
        fs::path found = contentPath(relative);
        if (plan_) plan_->checkedFile(relative, found);
        return found.string();
    }

    struct Prefab {
        // Not owned: it points into a document kept in files_.
        const json* def;
        Where where;
    };

    fs::path contentPath(std::string_view relative) const {
        // The qualifier is needed, as the member of the same name hides the free function. The
        // path is resolved with the scene file, even when the reference stands in a prefab file.
        return holdout::contentPath(options_.contentDir, file_, relative);
    }

    const json& parsed(const fs::path& file) {
        // A prefab file used by hundreds of instances is read and parsed once.
        auto it = files_.find(file.string());
        if (it != files_.end()) return it->second;
        std::string error;
        json doc;
        if (!readJsonFile(file, doc, &error)) throw Refusal{error};
        if (plan_) plan_->readFile(file);
        // Callers keep references and pointers into these documents while more files are loaded.
        // That works because std::map never moves its elements; a container that relocates them
        // would leave every Prefab::def dangling.
        return files_.emplace(file.string(), std::move(doc)).first->second;
    }

    // An entry of "objects" or "children": a plain object or a prefab instance.
    void buildEntry(const json& list, const Where& listWhere, size_t i, GameObject* parent) {
        const json& e = list[i];
        Where w = listWhere.at(i);
        if (!e.is_object()) expected(w, "an object", e);
        // The "prefab" key alone decides. An instance may have "count", "grid" and "set" but no
        // "components" or "children"; a plain object is the other way round.
        if (e.contains("prefab"))
            buildInstance(e, w, parent);
        else
            buildObject(e, w, parent, "");
    }

    // Serves both entries and prefab templates. An entry passes an empty fallback, so it must be
    // named; a template may leave its name to the prefab reference.
    GameObject& buildObject(const json& e, const Where& w, GameObject* parent,
                            const std::string& fallbackName) {
        onlyKeys(e, w, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
        std::string name = e.contains("name") ? objectName(e["name"], w / "name") : fallbackName;
        if (name.empty()) refuse(w, "an object needs a \"name\"");
        if (++objectCount_ > kMaxObjects)
            refuse(w, "the scene would hold more than " + std::to_string(kMaxObjects) + " objects");
        GameObject& o = scene_->createObject(name, parent);
        objectOrigins_.emplace_back(&o, w);
        if (plan_) {
            plan_->object(name, parent ? objectIndex_.at(parent) : -1);
            // The index is the map's size before the insertion, so it counts 0, 1, 2 in step with
            // the plan's object calls. Each new object must therefore be announced to the plan
            // exactly once, and a parent before its children.
            objectIndex_.emplace(&o, static_cast<int32_t>(objectIndex_.size()));
        }
        applyPose(o, e, w);
        if (e.contains("components")) {
            const json& list = array(e["components"], w / "components", "a list of components");
            for (size_t c = 0; c < list.size(); ++c) buildComponent(o, list[c], (w / "components").at(c));
        }
        if (e.contains("children")) {
            const json& list = array(e["children"], w / "children", "a list of objects");
            for (size_t c = 0; c < list.size(); ++c) buildEntry(list, w / "children", c, &o);
        }
        return o;
    }

    // Touches only what the entry spells out. An instance runs it a second time over the
    // template's values: with a template of scale [2, 2, 2] and an instance that gives just a
    // position, the scale stays.
    void applyPose(GameObject& o, const json& e, const Where& w) {
        const int32_t index = plan_ ? objectIndex_.at(&o) : -1;
        if (e.contains("tag")) {
            o.setTag(text(e["tag"], w / "tag"));
            if (plan_) plan_->tag(index, o.tag());
        }
        if (e.contains("active")) {
            const bool on = boolean(e["active"], w / "active");
            o.setActive(on);
            if (plan_) plan_->active(index, on);
        }
        if (e.contains("position")) {
            const Vec3 p = vector3(e["position"], w / "position");
            o.setLocalPosition(p);
            if (plan_) plan_->position(index, p);
        }
        if (e.contains("rotation")) {
            const Quat q = Quat::euler(vector3(e["rotation"], w / "rotation", "Euler angles [x, y, z]"));
            o.setLocalRotation(q);
            if (plan_) plan_->rotation(index, q);
        }
        if (e.contains("scale")) {
            const Vec3 v = vector3(e["scale"], w / "scale");
            o.setLocalScale(v);
            if (plan_) plan_->scale(index, v);
        }
    }

    // Each copy is made in layers: the template first, then this entry's pose, name, grid offset
    // and "set". Where a template is itself an instance its layers go on first, so the outermost
    // setting wins.
    void buildInstance(const json& e, const Where& w, GameObject* parent) {
        onlyKeys(
            e, w,
            {"prefab", "name", "tag", "active", "position", "rotation", "scale", "count", "grid", "set"});
        std::string ref = text(e["prefab"], w / "prefab");
        Prefab p = prefab(ref, w);
        // Known by where the template is written, however the path to it is spelt.
        const std::string identity = p.where.file + ":" + p.where.path;
        // instancing_ holds the templates now being built, outermost first. Meeting one again,
        // directly or through a child, would recurse without end.
        if (std::find(instancing_.begin(), instancing_.end(), identity) != instancing_.end())
            refuse(w / "prefab", "prefab \"" + ref + "\" contains itself");
        if (instancing_.size() >= kMaxPrefabNesting)
            refuse(w / "prefab", "prefabs nested more than " + std::to_string(kMaxPrefabNesting) + " deep");
        int count = 1;
        if (e.contains("count")) {
            count = integer(e["count"], w / "count");
            if (count < 0) refuse(w / "count", "must not be below 0");
            if (count > kMaxObjects) refuse(w / "count", "must not be above " + std::to_string(kMaxObjects));
        }
        // Without "columns" the grid is one row as long as the count. A count of 0 is legal and
        // makes nothing; it gets 1 column so that the check for at least 1 does not refuse it.
        int columns = count > 0 ? count : 1;
        float spacing = 0;
        if (e.contains("grid")) {
            const json& g = e["grid"];
            Where gw = w / "grid";
            if (!g.is_object()) expected(gw, "an object {\"columns\": n, \"spacing\": metres}", g);
            onlyKeys(g, gw, {"columns", "spacing"});
            if (g.contains("columns")) columns = integer(g["columns"], gw / "columns");
            // The grid offset divides by this number, so 0 must not get through.
            if (columns < 1) refuse(gw / "columns", "must be at least 1");
            if (g.contains("spacing")) spacing = number(g["spacing"], gw / "spacing");
        }
        // Used when the template has no name of its own: "Tower" stays as it is,
        // "prefabs/Tower.json" becomes "Tower".
        const std::string defaultName =
            ref.find('/') == std::string::npos && ref.find('.') == std::string::npos
                ? ref
                : fs::path(ref).stem().string();
        // Not popped when a refusal is thrown, which does no harm because the whole load is given
        // up.
        instancing_.push_back(identity);
        for (int i = 0; i < count; ++i) {
            if (!p.def->is_object()) expected(p.where, "an object", *p.def);
            GameObject* made = nullptr;
            if (p.def->contains("prefab")) {
                // A prefab that is itself an instance of another: build that, then this one's overrides.
                size_t before = parent ? parent->children().size() : scene_->roots().size();
                buildInstance(*p.def, p.where, parent);
                const auto& list = parent ? parent->children() : scene_->roots();
                // This entry's overrides go onto one object, so an inner "count" of 0 or 3 is
                // refused. The new object is the last in the list, as creation appends to it.
                if (list.size() != before + 1)
                    refuse(p.where / "count", "a prefab must make exactly one object");
                made = list.back();
            } else {
                made = &buildObject(*p.def, p.where, parent, defaultName);
            }
            applyPose(*made, e, w);
            if (e.contains("name")) {
                made->setName(objectName(e["name"], w / "name"));
                if (plan_) plan_->name(objectIndex_.at(made), made->name());
            }
            // Comes after applyPose, so the entry's position, or else the template's, is the
            // corner of the grid. With 2 columns and a spacing of 3, copy 3 moves by x = (3 % 2) *
            // 3 = 3 and z = (3 / 2) * 3 = 3. A spacing of 0 leaves all copies on one spot.
            if (spacing != 0) {
                made->setLocalPosition(made->localPosition() +
                                       Vec3(float(i % columns) * spacing, 0, float(i / columns) * spacing));
                if (plan_) plan_->position(objectIndex_.at(made), made->localPosition());
            }
            if (e.contains("set")) applyOverrides(*made, e["set"], w / "set");
        }
        instancing_.pop_back();
    }

    // A named prefab wins over a file that could be reached by the same reference.
    Prefab prefab(const std::string& ref, const Where& w) {
        auto it = prefabs_.find(ref);
        if (it != prefabs_.end()) {
            // Copied because `via` differs from instance to instance, while the shared entry must
            // keep its own.
            Prefab named = it->second;
            named.where.via =
                " (instanced at " + (w.file == named.where.file ? w.path : w.file + ": " + w.path) + ")";
            return named;
        }
        fs::path file = contentPath(ref);
        if (plan_) plan_->lookedUp(ref, file);
        std::error_code ec;
        // With an error_code the check does not throw; a path that cannot be examined counts as
        // missing.
        if (!fs::exists(file, ec))
            refuse(w / "prefab", "no prefab named \"" + ref + "\" and no file " + file.string());
        if (fs::is_directory(file, ec))
            refuse(w / "prefab", "\"" + ref + "\" is a folder, not a prefab file (" + file.string() + ")");
        const std::string via = " (instanced at " + w.file + ": " + w.path + ")";
        try {
            return {&parsed(file), {file.string(), "", via}};
        } catch (Refusal& r) {
            // A parse error names the prefab file but not who asked for it. The Refusal is caught
            // by non-const reference, so the bare throw passes on the same object with the
            // addition.
            r.message += via;
            throw;
        }
    }

    // "set": {"[Child/Path/]Component[.n].field": value}
    void applyOverrides(GameObject& instance, const json& set, const Where& w) {
        if (!set.is_object()) expected(w, "an object of \"[Child/Path/]Component.field\": value", set);
        for (auto& [key, value] : set.items()) {
            Where kw = w.with("[\"" + key + "\"]");
            // Splitting at the last slash comes first, so a dot in a child's name cannot be taken
            // for the one before the field. "Body/Arm/Light[1].range" gives child "Body/Arm",
            // component "Light[1]" and field "range".
            auto slash = key.rfind('/');
            std::string childPath = slash == std::string::npos ? "" : key.substr(0, slash);
            std::string rest = slash == std::string::npos ? key : key.substr(slash + 1);
            auto dot = rest.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size())
                refuse(kw, "expected a key \"[Child/Path/]Component.field\"");
            std::string typeName = rest.substr(0, dot), fieldName = rest.substr(dot + 1);
            GameObject* target = &instance;
            if (!childPath.empty()) {
                auto p = ObjectPath::parse(childPath);
                target = p ? p->walk(instance) : nullptr;
            }
            if (!target) refuse(kw, "the prefab has no child \"" + childPath + "\"");
            Component* c = nthComponent(*target, typeName);
            if (!c) refuse(kw, "\"" + target->path() + "\" carries no " + typeName);
            // Takes the same route as a component's own settings, so overrides meet the same
            // checks, count towards the same limit and can set "enabled".
            setSetting(*c, fieldName, value, kw);
        }
    }

    // "Name" is the first component of that class, "Name[1]" the second: a path step among the
    // object's components.
    static Component* nthComponent(const GameObject& o, const std::string& typeName) {
        auto step = ObjectPath::Step::parse(typeName);
        if (!step || step->kind != ObjectPath::Step::Kind::Name) return nullptr;
        int index = step->index;
        // The index counts down only on components of the right class, because && skips the
        // decrement for the others. For "Light[1]" the first Light takes it from 1 to 0 and the
        // second is returned.
        for (auto& c : o.components())
            if (c->type().name == step->name && index-- == 0) return c.get();
        return nullptr;
    }

    void buildComponent(GameObject& o, const json& e, const Where& w) {
        if (!e.is_object()) expected(w, "a component {\"type\": ...}", e);
        if (!e.contains("type")) refuse(w, "a component needs a \"type\"");
        std::string typeName = text(e["type"], w / "type");
        const ComponentType* type = scene_->runtime().types().find(typeName);
        if (!type) refuse(w / "type", "unknown component type \"" + typeName + "\"");
        if (++componentCount_ > kMaxComponents)
            refuse(w, "the scene would hold more than " + std::to_string(kMaxComponents) + " components");
        Component& c = o.addComponent(type->create());
        // Puts the class into messages: "objects[0].components[1] (Light).range".
        Where cw = w.with(" (" + typeName + ")");
        origins_.emplace(&c, cw);
        // Must come before the settings below, which look the component's index up. It is numbered
        // in the same way as the objects.
        if (plan_) {
            plan_->component(objectIndex_.at(&o), *type);
            componentIndex_.emplace(&c, static_cast<int32_t>(componentIndex_.size()));
        }
        // The JSON library keeps keys sorted, so fields are set in alphabetical order, not in the
        // order they were written.
        for (auto& [key, value] : e.items()) {
            if (key == "type") continue;
            setSetting(c, key, value, cw / key);
        }
    }

    void setSetting(Component& c, const std::string& name, const json& v, const Where& w) {
        // Goes by the JSON form, not the field's kind: an array counts its entries, so a vector
        // counts 3, and an empty array still counts 1. A value that is later overridden has been
        // counted too.
        settingCount_ += v.is_array() ? std::max<int64_t>(1, static_cast<int64_t>(v.size())) : 1;
        if (settingCount_ > kMaxSettings)
            refuse(w, "the scene would set more than " + std::to_string(kMaxSettings) + " field values");
        const Field* f = c.type().field(name);
        // Looked at only after the fields, so a class with a field called "enabled" of its own
        // keeps it.
        if (!f && name == "enabled") {
            const bool on = boolean(v, w);
            c.setEnabled(on);
            if (plan_) plan_->enabled(componentIndex_.at(&c), on);
            return;
        }
        if (!f) refuse(w, c.type().name + " has no field \"" + name + "\"");
        if (!f->content) refuse(w, "field " + name + " is measured by the component and cannot be set");
        setField(c, *f, v, w);
    }

    // One value of a field's kind. A reference is only checked for its form here: objects are looked
    // up once every object exists.
    static FieldValue value(FieldKind kind, const json& v, const Where& w) {
        switch (kind) {
            case FieldKind::Bool:
                return boolean(v, w);
            case FieldKind::Int:
                return integer(v, w);
            case FieldKind::Float:
                return number(v, w);
            case FieldKind::String:
                return text(v, w);
            case FieldKind::Vec3:
                return vector3(v, w);
            case FieldKind::Quat:
                return Quat::euler(vector3(v, w, fieldKindName(kind)));
            case FieldKind::Color:
                return colour(v, w);
            case FieldKind::Object:
            case FieldKind::Component:
                if (!v.is_null() && !v.is_string()) expected(w, fieldKindName(kind), v);
                break;
        }
        // Reached only for references, and thrown away by setField, which queues the JSON instead.
        return static_cast<GameObject*>(nullptr);
    }

    void setField(Component& c, const Field& f, const json& v, const Where& w) {
        std::vector<FieldValue> values;
        if (f.list)
            for (size_t i = 0; i < array(v, w, fieldKindName(f.kind, true)).size(); ++i)
                values.push_back(value(f.kind, v[i], w.at(i)));
        else
            values.push_back(value(f.kind, v, w));
        if (f.isReference()) {
            // References wait until every object exists; a later setting of the same field replaces this one.
            auto [it, fresh] = refIndex_.try_emplace({&c, &f}, refs_.size());
            // Replacing the queued entry means an overridden path is never looked up, so a
            // template's path that leads nowhere does no harm once an instance sets the field.
            if (fresh)
                refs_.push_back({&c, &f, v, w});
            else
                refs_[it->second] = {&c, &f, v, w};
            return;
        }
        const int32_t index = plan_ ? componentIndex_.at(&c) : -1;
        if (f.list) {
            // Sized to the new values before they are written by index, so an override replaces
            // the template's list and does not merge with it.
            f.access->resize(c, values.size());
            if (plan_) plan_->resize(index, f, values.size());
        }
        for (size_t i = 0; i < values.size(); ++i) {
            f.set(c, values[i], i);
            // The plan gets the value last because it is moved from here.
            if (plan_) plan_->set(index, f, i, std::move(values[i]));
        }
    }

    GameObject* object(const json& v, Component& c, const Where& w) {
        if (v.is_null()) return nullptr;
        // Safe from a type error only because value() let nothing but null and strings into the
        // queue.
        const std::string text = v.get<std::string>();
        auto path = ObjectPath::parse(text);
        if (!path) refuse(w, "\"" + text + "\" is not an object path (an empty name between slashes?)");
        GameObject* o = path->find(*scene_, &c.gameObject());
        if (!o) refuse(w, "no object at \"" + text + "\"");
        return o;
    }

    void resolve(const PendingRef& r) {
        Component& c = *r.component;
        const Field& f = *r.field;
        const int32_t index = plan_ ? componentIndex_.at(&c) : -1;
        if (f.list) {
            f.access->resize(c, r.value.size());
            if (plan_) plan_->resize(index, f, r.value.size());
        }
        // After the resize a list field has as many slots as the JSON has entries, which keeps
        // r.value[i] in range.
        for (size_t i = 0; i < f.size(c); ++i) {
            const json& v = f.list ? r.value[i] : r.value;
            const Where w = f.list ? r.where.at(i) : r.where;
            GameObject* target = object(v, c, w);
            // The target exists but lacks the component the field wants. A null target has to be
            // accepted by set(), because the message reads the JSON as a string.
            if (!f.set(c, target, i))
                refuse(w, "\"" + v.get<std::string>() + "\" carries no " + f.refTypeName());
            // -1 stands for a null reference here, as it does for a missing parent in buildObject.
            if (plan_) plan_->reference(index, f, i, target ? objectIndex_.at(target) : -1);
        }
    }

    // Positions, turns and scales that are each a legal float can still multiply through the parents
    // into a world that is not finite; nothing could run in it.
    static void checkWorldPose(const GameObject& o, const Where& where) {
        const Vec3 p = o.position(), s = o.lossyScale();
        for (float v : {p.x, p.y, p.z})
            if (!(std::fabs(v) <= kMaxWorldExtent))
                refuse(where, "the object would lie beyond " + std::to_string(int(kMaxWorldExtent)) +
                                  " metres of the world's origin (\"" + o.path() + "\")");
        for (float v : {s.x, s.y, s.z})
            if (!(std::fabs(v) <= kMaxWorldExtent))
                refuse(where, "the object would be scaled beyond " + std::to_string(int(kMaxWorldExtent)) +
                                  " times (\"" + o.path() + "\")");
    }

    std::unique_ptr<Scene> scene_;
    int objectCount_ = 0;
    int64_t componentCount_ = 0;
    int64_t settingCount_ = 0;
    // A vector, so that poses are checked in creation order and a parent is refused before the
    // children it carries away.
    std::vector<std::pair<GameObject*, Where>> objectOrigins_;
    fs::path file_;
    LoadOptions options_;
    std::map<std::string, json> files_;
    std::map<std::string, Prefab, std::less<>> prefabs_;
    std::vector<std::string> instancing_;
    std::map<const Component*, Where> origins_;
    std::vector<PendingRef> refs_;
    // Holds positions in refs_, not pointers, because refs_ reallocates as it grows.
    std::map<std::pair<Component*, const Field*>, size_t> refIndex_;
    std::optional<std::string> firstFault_;
    // Borrowed, and may be null, so each use is guarded.
    ScenePlan* plan_;
    // Each object's and component's place in the plan, in the order they were made.
    std::unordered_map<const GameObject*, int32_t> objectIndex_;
    std::unordered_map<const Component*, int32_t> componentIndex_;
};

}  // namespace

// Returns null on a refusal, with the message in `error` if one was given. Only Refusal is caught;
// other exceptions pass to the caller. The plan is filled during the load, so after a refusal it
// has already received the calls made up to that point.
std::unique_ptr<Scene> loadSceneFile(Runtime& runtime, int buildIndex, const fs::path& file,
                                     const LoadOptions& options, std::string* error, ScenePlan* plan) {
    try {
        return Loader(runtime, buildIndex, file, options, plan).run();
    } catch (const Refusal& r) {
        if (error) *error = r.message;
        return nullptr;
    }
}

}  // namespace holdout
