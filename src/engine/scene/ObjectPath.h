#pragma once
// The one spelling of a path to a scene object, read by the loader, the scene's lookups, the
// animation's swing children and the input script, and written by GameObject::path() and the state
// dump.
//
//   path  := step ("/" step)*
//   step  := name | name "[" digits "]" | "." | ".."
//
// "Zombie[2]" is the third sibling named "Zombie" ("Zombie[0]" is the first, the same as "Zombie");
// "." is the object itself and ".." its parent. A path that starts with "." or ".." is relative to an
// object; any other starts among the scene's roots. A step whose index form matches no sibling
// also matches a sibling literally named so (an object called "Slot[1]"). Empty steps ("A//B", a
// trailing "/") and the empty path are malformed and name nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace holdout {

class GameObject;
class Scene;

class ObjectPath {
public:
    struct Step {
        enum class Kind { Name, Self, Parent } kind = Kind::Name;
        std::string name;  // without the index
        int index = 0;
        bool indexed = false;  // written with "[n]"
        std::string written;   // the step as written, for a name that itself ends in brackets

        // Reads one step; nullopt for an empty one.
        static std::optional<Step> parse(std::string_view text);
        // "name" for the first of its name, "name[n]" after.
        static std::string format(std::string_view name, int index);
        std::string format() const;
        // The sibling this step names among `list` (null when none).
        GameObject* among(const std::vector<GameObject*>& list) const;
    };

    // Nullopt for a malformed path.
    static std::optional<ObjectPath> parse(std::string_view text);
    // The path of `o` from the scene's roots.
    static ObjectPath of(const GameObject& o);

    std::string format() const;
    const std::vector<Step>& steps() const { return steps_; }
    bool relative() const { return !steps_.empty() && steps_.front().kind != Step::Kind::Name; }

    // The object named: a relative path starts at `base` (null: names nothing), any other among the
    // scene's roots.
    GameObject* find(const Scene& scene, GameObject* base = nullptr) const;
    // Walks every step from `from`, whatever the path's first step (a prefab's child paths).
    GameObject* walk(const GameObject& from) const;

private:
    GameObject* walk(const Scene& scene, const GameObject* from) const;
    std::vector<Step> steps_;
};

}  // namespace holdout
