/*
 * Writes a scene's state as JSON text: the clock, the pause flag, the stored preferences, and each
 * object with its transform and its components' fields. dumpState first has collect() walk the
 * tree to fix the objects' order and paths, then writes them in that order. Values pass through
 * Writer, which appends to one string, and a reference to an object is written as its path, so no
 * address gets into the text.
 */
#include "engine/content/Dump.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/prefs/Store.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace holdout {

namespace {

// Appends single values only; commas, braces and the space between fields are the caller's to
// write.
class Writer {
public:
    std::string out;

    void num(double v) {
        // JSON has no way to write NaN or infinity.
        if (!std::isfinite(v)) {
            out += "null";
            return;
        }
        // Rounding noise around zero (a turned 0 that comes out 1e-7) would differ between builds.
        if (std::fabs(v) < 1e-6) v = 0;
        char buf[32];
        // Six significant digits, so 1234567 is written as 1.23457e+06, which is still a valid
        // JSON number.
        std::snprintf(buf, sizeof buf, "%.6g", v);
        out += std::string_view(buf) == "-0" ? "0" : buf;
    }
    void integer(int64_t v) { out += std::to_string(v); }
    void boolean(bool b) { out += b ? "true" : "false"; }
    // A game's own text may be cut inside a character; the dump still has to be written.
    void str(const std::string& s) {
        // With the default handler dump() throws on invalid UTF-8; `replace` writes the
        // replacement character instead.
        out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    void key(const std::string& k) {
        str(k);
        out += ": ";
    }
    void vec(const Vec3& v) {
        out += '[';
        num(v.x), out += ", ", num(v.y), out += ", ", num(v.z);
        out += ']';
    }
    void quat(const Quat& q) {
        out += '[';
        num(q.x), out += ", ", num(q.y), out += ", ", num(q.z), out += ", ", num(q.w);
        out += ']';
    }
    void color(const Color& c) {
        out += '[';
        num(c.r), out += ", ", num(c.g), out += ", ", num(c.b), out += ", ", num(c.a);
        out += ']';
    }
    void path(const GameObject* o, const std::map<const GameObject*, std::string>& paths) {
        if (!o) {
            out += "null";
            return;
        }
        // An object that the walk did not reach is missing from the map and has to work out its
        // own path.
        auto it = paths.find(o);
        str(it != paths.end() ? it->second : o->path());
    }
};

// Paths of every object, made in one walk (GameObject::path() scans the siblings at every step).
void collect(const std::vector<GameObject*>& siblings, const std::string& prefix,
             std::vector<const GameObject*>& order, std::map<const GameObject*, std::string>& paths) {
    // Counts names within one list of siblings, so the first of a name gets index 0, the next 1,
    // and two objects of the same name get different steps.
    std::map<std::string, int, std::less<>> seen;
    for (GameObject* o : siblings) {
        int index = seen[o->name()]++;
        std::string own = ObjectPath::Step::format(o->name(), index);
        std::string p = prefix.empty() ? own : prefix + "/" + own;
        // A parent is added before its children, so the dump lists the tree from the top down.
        order.push_back(o);
        paths[o] = p;
        collect(o->children(), p, order, paths);
    }
}

// Picks the Writer method by the type the variant holds. `if constexpr` is needed because each
// branch compiles only for its own type; the last one takes the remaining case, a reference to an
// object.
void value(Writer& w, const FieldValue& v, const std::map<const GameObject*, std::string>& paths) {
    std::visit(
        [&](const auto& x) {
            using V = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<V, bool>)
                w.boolean(x);
            else if constexpr (std::is_same_v<V, int32_t>)
                w.integer(x);
            else if constexpr (std::is_same_v<V, float>)
                w.num(x);
            else if constexpr (std::is_same_v<V, std::string>)
                w.str(x);
            else if constexpr (std::is_same_v<V, Vec3>)
                w.vec(x);
            else if constexpr (std::is_same_v<V, Quat>)
                w.quat(x);
            else if constexpr (std::is_same_v<V, Color>)
                w.color(x);
            else
                w.path(x, paths);
        },
        v);
}

// A list field becomes an array, [] when it is empty; any other field is written as a bare value.
void field(Writer& w, const Field& f, const Component& c,
           const std::map<const GameObject*, std::string>& paths) {
    if (!f.list) {
        value(w, f.get(c), paths);
        return;
    }
    w.out += '[';
    for (size_t i = 0; i < f.size(c); ++i) {
        if (i) w.out += ", ";
        value(w, f.get(c, i), paths);
    }
    w.out += ']';
}

}  // namespace

std::string dumpState(const Scene& scene, const Store& store, double time, int64_t frame) {
    Writer w;
    w.out += "{\n  ";
    w.key("time");
    w.num(time);
    w.out += ",\n  ";
    w.key("frame");
    w.integer(frame);
    w.out += ",\n  ";
    // Whether game time stands still (the title, the pause menu); the run's time and frame count
    // game time only.
    w.key("paused");
    w.out += scene.runtime().paused() ? "true" : "false";
    w.out += ",\n  ";
    w.key("prefs");
    w.out += '{';
    bool first = true;
    for (auto& [k, v] : store.values()) {
        if (!first) w.out += ", ";
        first = false;
        w.key(k);
        w.integer(v);
    }
    w.out += "},\n  ";
    w.key("objects");
    w.out += "[";

    std::vector<const GameObject*> order;
    std::map<const GameObject*, std::string> paths;
    // All paths must be known before the first component is written, since a field may refer to an
    // object that comes later in the order.
    collect(scene.roots(), "", order, paths);
    for (size_t i = 0; i < order.size(); ++i) {
        const GameObject& o = *order[i];
        w.out += i ? ",\n    {" : "\n    {";
        w.key("path");
        w.str(paths[&o]);
        w.out += ", ";
        w.key("tag");
        w.str(o.tag());
        w.out += ", ";
        w.key("active");
        w.boolean(o.activeSelf());
        w.out += ", ";
        w.key("activeInHierarchy");
        w.boolean(o.activeInHierarchy());
        w.out += ", ";
        w.key("position");
        w.vec(o.position());
        w.out += ", ";
        w.key("rotation");
        w.quat(o.rotation());
        w.out += ", ";
        w.key("scale");
        w.vec(o.localScale());
        w.out += ", ";
        w.key("components");
        w.out += '{';
        // Counted anew for each object: two components of one type need different keys, or the
        // JSON object would hold the same key twice.
        std::map<std::string, int, std::less<>> seen;
        for (size_t ci = 0; ci < o.components().size(); ++ci) {
            Component& c = *o.components()[ci];
            int index = seen[c.type().name]++;
            if (ci) w.out += ", ";
            w.key(ObjectPath::Step::format(c.type().name, index));
            w.out += '{';
            // The enabled flag first; a type with a field of that name dumps its field instead.
            const auto& fields = c.type().fields;
            // Tracked apart from `fi`, because whether the first field needs a comma depends on
            // the enabled flag having been written.
            bool comma = false;
            if (!c.type().field("enabled")) {
                w.key("enabled");
                w.boolean(c.enabled());
                comma = true;
            }
            for (size_t fi = 0; fi < fields.size(); ++fi) {
                if (comma) w.out += ", ";
                comma = true;
                w.key(fields[fi].name);
                field(w, fields[fi], c, paths);
            }
            w.out += '}';
        }
        w.out += "}}";
    }
    // With no objects the array closes on the same line as it opened.
    w.out += order.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return w.out;
}

}  // namespace holdout
