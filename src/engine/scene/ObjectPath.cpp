/*
 * Turns path text into a list of steps, and resolves those steps against the live object tree.
 * Parsing keeps both the split form of a step (name and index) and its text as written, because
 * matching may need either. Building a path from an object runs the other way, climbing from the
 * object to its root and counting equal names among siblings. Lookups return null when a step
 * matches nothing.
 */
#include "engine/scene/ObjectPath.h"

#include <algorithm>
#include <charconv>

#include "engine/scene/Scene.h"

namespace holdout {

std::optional<ObjectPath::Step> ObjectPath::Step::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Step s;
    s.written = std::string(text);
    if (text == ".") {
        s.kind = Kind::Self;
        return s;
    }
    if (text == "..") {
        s.kind = Kind::Parent;
        return s;
    }
    s.name = s.written;
    // The last bracket counts, so "A[1][2]" is index 2 of the name "A[1]"; "[3]" has nothing
    // before its bracket and stays a plain name.
    const auto open = text.rfind('[');
    if (open == std::string_view::npos || open == 0 || text.back() != ']') return s;
    // For "Zombie[2]", open is 6 and the size 9, so one character is taken from place 7: "2".
    const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    // Digits only: "A[-1]" and "A[+1]" are names.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return s;
    int index = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Digits too large for an int leave the whole text as a plain name.
    if (ec != std::errc() || end != digits.data() + digits.size()) return s;
    s.name = std::string(text.substr(0, open));
    s.index = index;
    s.indexed = true;
    return s;
}

std::string ObjectPath::Step::format(std::string_view name, int index) {
    std::string out(name);
    if (index > 0) out += "[" + std::to_string(index) + "]";
    return out;
}

std::string ObjectPath::Step::format() const {
    switch (kind) {
        case Kind::Self:
            return ".";
        case Kind::Parent:
            return "..";
        case Kind::Name:
            break;
    }
    return format(name, index);
}

GameObject* ObjectPath::Step::among(const std::vector<GameObject*>& list) const {
    int seen = 0;
    for (GameObject* o : list)
        if (o->name() == name && seen++ == index) return o;
    // Second choice only: with two siblings "Slot", "Slot[1]" names the second of them, even if
    // another is literally called that.
    if (indexed)
        for (GameObject* o : list)
            if (o->name() == written) return o;
    return nullptr;
}

std::optional<ObjectPath> ObjectPath::parse(std::string_view text) {
    ObjectPath p;
    if (text.empty()) return std::nullopt;
    while (true) {
        const auto slash = text.find('/');
        // Without a slash the count is npos, which takes all the remaining text. After a trailing
        // "/" that text is empty, and the parse fails.
        auto step = Step::parse(text.substr(0, slash));
        if (!step) return std::nullopt;
        p.steps_.push_back(std::move(*step));
        if (slash == std::string_view::npos) return p;
        text.remove_prefix(slash + 1);
    }
}

ObjectPath ObjectPath::of(const GameObject& o) {
    ObjectPath p;
    for (const GameObject* cur = &o; cur; cur = cur->parent()) {
        const auto& siblings = cur->parent() ? cur->parent()->children() : cur->scene().roots();
        int index = 0;
        for (const GameObject* s : siblings) {
            if (s == cur) break;
            if (s->name() == cur->name()) ++index;
        }
        Step s;
        s.name = cur->name();
        s.index = index;
        s.indexed = index > 0;
        // Needs name and index set first, as it is built from them.
        s.written = s.format();
        p.steps_.push_back(std::move(s));
    }
    // Steps were gathered from the object upwards; paths read from the root down.
    std::reverse(p.steps_.begin(), p.steps_.end());
    return p;
}

std::string ObjectPath::format() const {
    std::string out;
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (i) out += '/';
        out += steps_[i].format();
    }
    return out;
}

GameObject* ObjectPath::find(const Scene& scene, GameObject* base) const {
    if (relative()) return base ? walk(scene, base) : nullptr;
    return walk(scene, nullptr);
}

GameObject* ObjectPath::walk(const GameObject& from) const { return walk(from.scene(), &from); }

// `cur` null stands among the scene's roots.
GameObject* ObjectPath::walk(const Scene& scene, const GameObject* from) const {
    if (steps_.empty()) return nullptr;
    // Objects belong to their scene, which hands them out for change; the walk only reads them.
    GameObject* cur = const_cast<GameObject*>(from);
    // Tells standing among the roots, where there is no current object, from standing on one.
    bool atRoots = cur == nullptr;
    for (const Step& s : steps_) {
        switch (s.kind) {
            case Step::Kind::Self:
                break;
            case Step::Kind::Parent:
                if (atRoots) return nullptr;
                // From a root object this leads to the roots, so "../B" finds a root sibling B; a
                // path ending there yields null, and another ".." fails.
                cur = cur->parent();
                atRoots = cur == nullptr;
                break;
            case Step::Kind::Name:
                cur = s.among(atRoots ? scene.roots() : cur->children());
                if (!cur) return nullptr;
                atRoots = false;
                break;
        }
    }
    return cur;
}

}  // namespace holdout
