#pragma once
// The user interface of a scene: the hit test and the routing of pointer taps to buttons.
// One per scene (scene.service<UIService>()).

#include "engine/math/Vec3.h"
#include "engine/scene/Scene.h"

namespace holdout {

class Button;

class UIService : public SceneService {
public:
    explicit UIService(Scene& scene) : scene_(scene) {}
    int order() const override { return -10; }
    // Button presses from this frame's pointer (down over a button, up over the same one).
    void frameStep(float dt) override;

    // Whether a screen point lies over an active screen-canvas element that takes input.
    bool hitTest(Vec2 screenPoint) const;
    // The same for the position of a pointer id (a touch's finger id, or the mouse pointer id).
    bool isPointerOverUI(int pointerId) const;
    // The topmost active, interactable button under a point, or null.
    Button* buttonAt(Vec2 screenPoint) const;

private:
    Scene& scene_;
    Button* armed_ = nullptr;
};

}  // namespace holdout
