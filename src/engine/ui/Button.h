#pragma once
// A button: a tap on it (down and up over it) calls the named operation of the target component.
// The target is given in the content as an object path and a component class name.

#include <string>

#include "engine/math/Color.h"
#include "engine/ui/UIElement.h"

namespace holdout {

class Button : public UIElement {
    HOLDOUT_COMPONENT(Button)
public:
    Button() { raycastTarget = true; }

    GameObject* target = nullptr;
    std::string component;  // class name of the target component on `target`
    std::string operation;  // its operation to call
    bool interactable = true;
    Color color{1, 1, 1, 1};
    Color pressedColor{0.75f, 0.75f, 0.75f, 1};
    std::string label;  // optional text drawn on the button
    float fontSize = 28;

    // Presses the button now, as a tap on it would. Returns false when it is not active and
    // interactable, or its target has no such operation.
    bool press();
    bool pressed() const { return pressed_; }  // held down now (for the pressed look)
    // Presses that reached the target so far (for a click's sound).
    int presses() const { return presses_; }

private:
    friend class UIService;
    bool pressed_ = false;
    int presses_ = 0;
};

}  // namespace holdout
