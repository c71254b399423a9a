#include "engine/scene/Runtime.h"

namespace holdout {

Runtime::Runtime(Store& store, uint64_t seed) : store_(&store), random_(seed) {}

Runtime::~Runtime() { scene_.reset(); }

Scene& Runtime::loadScene(int buildIndex) {
    pendingLoad_ = -1;
    scene_.reset();  // the old scene goes before the new one is built
    scene_ = factory_(*this, buildIndex);
    ++scenesLoaded_;
    scene_->begin();
    return *scene_;
}

Scene& Runtime::setScene(std::unique_ptr<Scene> scene) {
    scene_ = std::move(scene);
    ++scenesLoaded_;
    return *scene_;
}

void Runtime::frame(float dt) {
    input_.beginFrame();
    if (scene_) {
        if (paused())
            scene_->tickPaused();
        else
            scene_->tick(dt);
    }
    store_->endFrame();
    settings_.endFrame();
    if (pendingLoad_ >= 0 && factory_) loadScene(pendingLoad_);
}

}  // namespace holdout
