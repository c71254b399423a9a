#pragma once
// Advances the scene's Animators once per frame (the scene's service phase, after delayed calls and
// routines): every active and enabled Animator, in scene order, by the frame time. Created by the
// first Animator that wakes.

#include <vector>

#include "engine/scene/Scene.h"

namespace holdout {

class Animator;

class AnimationService : public SceneService {
public:
    explicit AnimationService(Scene& scene) : scene_(scene) {}
    // After navigation (which moves agents in its frame step), before anything that draws.
    int order() const override { return 20; }
    void frameStep(float dt) override;

private:
    Scene& scene_;
    // The scene's Animators in scene order, found so far in its component list (which only grows).
    std::vector<Animator*> animators_;
    size_t scanned_ = 0;
};

}  // namespace holdout
