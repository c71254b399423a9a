/*
 * Runs the sound once a frame: the listener is placed, the joined emitters listen, and then the
 * voices advance, so a clip started in listen() is already part of that frame's step.
 */
#include "engine/audio/SoundService.h"

#include <algorithm>

#include "engine/audio/SoundEmitter.h"
#include "engine/scene/Prefetch.h"

namespace holdout {

// sound_ takes its pointer from own_, which works because the header declares own_ first.
SoundService::SoundService(Scene& scene)
    : scene_(scene), own_(std::make_unique<Sound>()), sound_(own_.get()) {}

SoundService::SoundService(Scene& scene, Sound& sound) : scene_(scene), sound_(&sound) {}

void SoundService::join(SoundEmitter& e) {
    if (std::find(listening_.begin(), listening_.end(), &e) == listening_.end()) listening_.push_back(&e);
}

void SoundService::leave(SoundEmitter& e) {
    listening_.erase(std::remove(listening_.begin(), listening_.end(), &e), listening_.end());
}

void SoundService::frameStep(float dt) {
    placeListener();
    // Goes by index and reads the size anew each turn, so an emitter joining during listen()
    // cannot invalidate the loop.
    for (size_t i = 0; i < listening_.size(); ++i) {
        if (i + 8 < listening_.size()) prefetch(listening_[i + 8]);
        listening_[i]->listen();
    }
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
