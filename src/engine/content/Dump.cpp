#include "engine/content/Dump.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/prefs/Store.h"
#include "engine/scene/Scene.h"

namespace holdout {

namespace {

class Writer {
public:
    std::string out;

    void num(double v) {
        if (!std::isfinite(v)) {
            out += "null";
            return;
        }
        // Rounding noise around zero (a turned 0 that comes out 1e-7) would differ between builds.
        if (std::fabs(v) < 1e-6) v = 0;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        out += std::string_view(buf) == "-0" ? "0" : buf;
    }
    void integer(int64_t v) { out += std::to_string(v); }
    void boolean(bool b) { out += b ? "true" : "false"; }
    // A game's own text may be cut inside a character; the dump still has to be written.
    void str(const std::string& s) {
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
        auto it = paths.find(o);
        str(it != paths.end() ? it->second : o->path());
    }
    template <class T, class F>
    void list(const std::vector<T>& items, F each) {
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out += ", ";
            each(items[i]);
        }
        out += ']';
    }
};

// Paths of every object, made in one walk (GameObject::path() scans the siblings at every step).
void collect(const std::vector<GameObject*>& siblings, const std::string& prefix,
             std::vector<const GameObject*>& order, std::map<const GameObject*, std::string>& paths) {
    std::map<std::string, int, std::less<>> seen;
    for (GameObject* o : siblings) {
        int index = seen[o->name()]++;
        std::string own = index == 0 ? o->name() : o->name() + "[" + std::to_string(index) + "]";
        std::string p = prefix.empty() ? own : prefix + "/" + own;
        order.push_back(o);
        paths[o] = p;
        collect(o->children(), p, order, paths);
    }
}

void field(Writer& w, const Field& f, Component& c, const std::map<const GameObject*, std::string>& paths) {
    switch (f.kind) {
        case FieldKind::Bool:
            w.boolean(f.ref<bool>(c));
            break;
        case FieldKind::Int:
            w.integer(f.ref<int32_t>(c));
            break;
        case FieldKind::Float:
            w.num(f.ref<float>(c));
            break;
        case FieldKind::String:
            w.str(f.ref<std::string>(c));
            break;
        case FieldKind::Vec3:
            w.vec(f.ref<Vec3>(c));
            break;
        case FieldKind::Quat:
            w.quat(f.ref<Quat>(c));
            break;
        case FieldKind::Color:
            w.color(f.ref<Color>(c));
            break;
        case FieldKind::Object:
            w.path(f.ref<GameObject*>(c), paths);
            break;
        case FieldKind::Component: {
            Component* r = f.ref<Component*>(c);
            w.path(r ? &r->gameObject() : nullptr, paths);
            break;
        }
        case FieldKind::ObjectList:
            w.list(f.ref<std::vector<GameObject*>>(c), [&](GameObject* o) { w.path(o, paths); });
            break;
        case FieldKind::ComponentList:
            w.list(f.ref<std::vector<Component*>>(c),
                   [&](Component* r) { w.path(r ? &r->gameObject() : nullptr, paths); });
            break;
        case FieldKind::FloatList:
            w.list(f.ref<std::vector<float>>(c), [&](float v) { w.num(v); });
            break;
        case FieldKind::IntList:
            w.list(f.ref<std::vector<int32_t>>(c), [&](int32_t v) { w.integer(v); });
            break;
        case FieldKind::StringList:
            w.list(f.ref<std::vector<std::string>>(c), [&](const std::string& v) { w.str(v); });
            break;
        case FieldKind::Vec3List:
            w.list(f.ref<std::vector<Vec3>>(c), [&](const Vec3& v) { w.vec(v); });
            break;
    }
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
        std::map<std::string, int, std::less<>> seen;
        for (size_t ci = 0; ci < o.components().size(); ++ci) {
            Component& c = *o.components()[ci];
            int index = seen[c.type().name]++;
            if (ci) w.out += ", ";
            w.key(index == 0 ? c.type().name : c.type().name + "[" + std::to_string(index) + "]");
            w.out += '{';
            // The enabled flag first; a type with a field of that name dumps its field instead.
            const auto& fields = c.type().fields;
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
    w.out += order.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return w.out;
}

}  // namespace holdout
