#pragma once
// The user interface of a scene: the hit test and the routing of pointer taps to buttons.
// One per scene (scene.service<UIService>()).

#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/Scene.h"

namespace holdout {

class Button;
class UIElement;

class UIService : public SceneService {
public:
    explicit UIService(Scene& scene) : scene_(scene) {}
    int order() const override { return -10; }
    // Button presses from this frame's pointer (down over a button, up over the same one).
    void frameStep(float dt) override;
    // The pause menu's buttons take taps while game time stands still.
    void pausedFrameStep() override { frameStep(0); }

    // Whether a screen point lies over an active screen-canvas element that takes input.
    bool hitTest(Vec2 screenPoint) const;
    // The same for the position of a pointer id (a touch's finger id, or the mouse pointer id).
    bool isPointerOverUI(int pointerId) const;
    // The topmost active, interactable button under a point, or null. A tap on an element inside a
    // button (its icon) goes to the button; an element on top that takes input and belongs to no
    // button blocks the ones below.
    Button* buttonAt(Vec2 screenPoint) const;
    // The button the pointer went down on and is still held over, or null.
    Button* armed() const { return armed_; }

    // Every UI element of the scene (active or not) in drawing order: canvases by sort order, then
    // the hierarchy depth-first, so later elements lie on top.
    std::vector<UIElement*> elementsInDrawOrder() const;

private:
    const std::vector<UIElement*>& elements() const;
    // The topmost element that takes input under a point, or null.
    UIElement* topmostAt(Vec2 screenPoint) const;

    Scene& scene_;
    Button* armed_ = nullptr;
    // UI elements found so far in the scene's component list (objects are only ever added).
    mutable std::vector<UIElement*> elements_;
    mutable size_t scanned_ = 0;
};

}  // namespace holdout
