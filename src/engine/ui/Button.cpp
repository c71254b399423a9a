/*
 * Registers a button's content fields, checks at load that its target can take the named
 * operation, and makes the call when pressed. The check and press() both find the component
 * through receiver(), so what passes the check is what a press will look up. press() resolves it
 * again on each call and keeps no pointer to it.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"

namespace holdout {

namespace {

// The component the button calls: the one of the named class, or with no class named, the first
// that has the operation.
Component* receiver(const GameObject& target, const std::string& component, const std::string& operation) {
    // A named class matches on its exact name and the first such component wins, with or without
    // the operation, so callers must check the operation themselves.
    for (auto& c : target.components()) {
        if (component.empty() ? c->type().operation(operation) != nullptr : c->type().name == component)
            return c.get();
    }
    return nullptr;
}

}  // namespace

HOLDOUT_REGISTER(Button) {
    t.field("size", &UIElement::size);
    t.field("target", &Button::target);
    t.field("component", &Button::component);
    t.field("operation", &Button::operation);
    t.field("interactable", &Button::interactable);
    t.field("color", &Button::color);
    t.field("pressedColor", &Button::pressedColor);
    t.field("label", &Button::label);
    t.field("fontSize", &Button::fontSize);
    t.check([](Button& b, ContentCheck& cc) {
        // A button with neither target nor operation passes; press() then returns false.
        if (!b.target) {
            if (!b.operation.empty()) cc.fail("target", "is needed to call operation '" + b.operation + "'");
            return;
        }
        if (b.operation.empty()) {
            cc.fail("operation", "is needed with a target");
            return;
        }
        Component* c = receiver(*b.target, b.component, b.operation);
        if (!c) {
            cc.fail(b.component.empty() ? "operation" : "component",
                    b.component.empty()
                        ? "no component of '" + b.target->path() + "' has operation '" + b.operation + "'"
                        : "'" + b.target->path() + "' carries no " + b.component);
            return;
        }
        if (!c->type().operation(b.operation))
            cc.fail("operation", b.component + " has no operation '" + b.operation + "'");
    });
}

bool Button::press() {
    if (!isActiveAndEnabled() || !interactable || !target || !target->activeInHierarchy()) return false;
    Component* c = receiver(*target, component, operation);
    if (!c || !c->type().operation(operation)) return false;
    // Counted before the call, so the operation already sees its own press in presses().
    ++presses_;
    c->call(operation);
    return true;
}

}  // namespace holdout
