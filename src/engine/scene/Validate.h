#pragma once
// What each component type declares a scene must give it (ComponentType.h), checked for a whole
// scene, however it was made: the content loader runs it on every scene it builds and turns a fault
// into "FILE: JSON.PATH: message"; the test fixture runs it on scenes built in code and fails the test.
//
// For every component of every object, in scene order:
//   1. a second component of a type that does not repeat on one object is refused;
//   2. required references and partner components;
//   3. the rules of the field table (at least N entries, not negative, one of, carries a T, ...);
//   4. the type's own check.
// Each step runs only when the ones before it held for that component, since a later one may rely on
// them (a check reads a required reference without a guard).

#include <string>
#include <string_view>

namespace holdout {

class Component;
class Scene;

class ValidationReport {
public:
    virtual ~ValidationReport() = default;
    // A fault of component `c`. `field` names the field at fault, with "[i]" for an entry of a list
    // ("Loots[1]"), or is empty for the component as a whole.
    virtual void fail(const Component& c, std::string_view field, const std::string& message) = 0;
    // A path given in the content (an animation controller) as a file path; as it is by default.
    virtual std::string resolvePath(std::string_view relative) const { return std::string(relative); }
};

// Reports every fault of the scene; true when there was none. The scene has not begun.
bool validate(Scene& scene, ValidationReport& report);
// The same for one component (a second of its type when one comes before it on its object).
bool validate(Component& c, ValidationReport& report);

}  // namespace holdout
