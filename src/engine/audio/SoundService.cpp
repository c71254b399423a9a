#include "engine/audio/SoundService.h"

namespace holdout {

SoundService::SoundService(Scene& scene)
    : scene_(scene), own_(std::make_unique<Sound>()), sound_(own_.get()) {}

SoundService::SoundService(Scene& scene, Sound& sound) : scene_(scene), sound_(&sound) {}

void SoundService::frameStep(float dt) {
    placeListener();
    sound_->frame(dt);
}

void SoundService::placeListener() {
    const GameObject* camera = scene_.mainCamera();
    if (!camera) return;
    const GameObject* player = scene_.findWithTag("Player");
    Vec3 at = camera->position();
    mixer().setListener(at, camera->right(), player ? player->position() : at);
}

}  // namespace holdout
