#include "engine/scene/Runtime.h"

namespace holdout {

Runtime::Runtime(Store& store, uint64_t seed) : store_(&store), random_(seed) {}

Runtime::~Runtime() {
    retired_.reset();
    scene_.reset();
}

Scene& Runtime::loadScene(int buildIndex) {
    pendingLoad_ = -1;
    // The old scene's services go before the new one is built; its objects, inert, are freed at the
    // end of the frames that follow, which have no load of their own to pay for.
    if (scene_) {
        scene_->retire();
        retired_ = std::move(scene_);
    }
    scene_ = factory_(*this, buildIndex);
    ++scenesLoaded_;
    scene_->begin();
    return *scene_;
}

void Runtime::shedRetired() {
    // Half a millisecond a frame: a city after a night is some thousands of objects.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(500);
    while (retired_->shedObjects(64) > 0)
        if (std::chrono::steady_clock::now() >= until) return;
    retired_.reset();
}

Scene& Runtime::setScene(std::unique_ptr<Scene> scene) {
    scene_ = std::move(scene);
    ++scenesLoaded_;
    return *scene_;
}

void Runtime::frame(float dt) {
    frameBegan_ = std::chrono::steady_clock::now();
    input_.beginFrame();
    if (scene_) {
        if (paused())
            scene_->tickPaused();
        else
            scene_->tick(dt);
    }
    store_->endFrame();
    settings_.endFrame();
    // One of these at most: each may take a millisecond or two.
    if (pendingLoad_ >= 0 && factory_)
        loadScene(pendingLoad_);
    else if (retired_)
        shedRetired();
    else if (preparer_ && scene_)
        preparer_(*this, scene_->buildIndex());
}

}  // namespace holdout
