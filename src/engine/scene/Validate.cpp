/*
 * Takes each component of a scene through successive checks, reports the faults through a
 * ValidationReport and returns whether there were none. The one-component validate wraps the
 * report in a ComponentCheck, which passes each fault on and counts it; that count decides whether
 * the next step may run. The count starts afresh for each component, so one faulty component does
 * not cut short the checks of another.
 */
#include "engine/scene/Validate.h"

#include "engine/scene/Scene.h"

namespace holdout {

namespace {

// A component's faults as its type's check sees them, counted so that the next step can be skipped.
class ComponentCheck final : public ContentCheck {
public:
    ComponentCheck(const Component& c, ValidationReport& report) : c_(c), report_(report) {}
    void fail(std::string_view field, std::string message) override {
        ++faults;
        report_.fail(c_, field, message);
    }
    std::string resolvePath(std::string_view relative) const override {
        return report_.resolvePath(relative);
    }
    int faults = 0;

private:
    const Component& c_;
    ValidationReport& report_;
};

const char* partnerPlace(Partner::Where w) {
    switch (w) {
        case Partner::Where::Object:
            return " on its object";
        case Partner::Where::Parent:
            return " on its object or an ancestor";
        case Partner::Where::Children:
            return " on its object or below it";
    }
    return "";
}

// A component with one of its type before it on its object.
bool repeated(const Component& c) {
    // The walk stops at c itself, so with three of a non-repeatable type the first passes and the
    // second and third are refused.
    for (const auto& other : c.gameObject().components()) {
        if (other.get() == &c) return false;
        if (&other->type() == &c.type()) return true;
    }
    return false;
}

void checkNeeds(const Component& c, ComponentCheck& cc) {
    const ComponentType& t = c.type();
    for (const Field& f : t.fields) {
        if (!f.required) continue;
        // An empty list gives no fault here. std::get throws if the value is not a GameObject*, so
        // only fields holding one may be marked required.
        for (size_t i = 0; i < f.size(c); ++i)
            if (!std::get<GameObject*>(f.get(c, i)))
                cc.fail(f.list ? f.name + "[" + std::to_string(i) + "]" : f.name,
                        f.kind == FieldKind::Component
                            ? "is required: name an object with a " + f.refTypeName()
                            : std::string("is required: name an object"));
    }
    for (const Partner& p : t.partners)
        if (!p.present(c.gameObject()))
            cc.fail("", t.name + " needs a " + p.type().name + partnerPlace(p.where) + " (\"" +
                            c.gameObject().path() + "\")");
}

}  // namespace

bool validate(Component& c, ValidationReport& report) {
    const ComponentType& t = c.type();
    ComponentCheck cc(c, report);
    if (!t.repeatable && repeated(c)) {
        cc.fail("", "a second " + t.name + " on \"" + c.gameObject().path() +
                        "\": an object carries one at most");
        return false;
    }
    checkNeeds(c, cc);
    if (cc.faults) return false;
    // A failed rule does not stop the loop, so a component's rule faults are reported together.
    for (const FieldRule& r : t.rules) r.apply(t.fields[r.field], c, cc);
    if (cc.faults) return false;
    if (t.check) t.check(c, cc);
    return cc.faults == 0;
}

bool validate(Scene& scene, ValidationReport& report) {
    bool valid = true;
    // The call stands left of &&, so a component is still checked after an earlier one has failed.
    for (const auto& o : scene.objects())
        for (const auto& c : o->components()) valid = validate(*c, report) && valid;
    return valid;
}

}  // namespace holdout
