#pragma once
// The scene's way to its sound: the sound components play through it, and after each frame it puts
// the listener at the main camera (the player, tagged "Player", as the reference for distance), lets
// the active emitters listen (in the order they were switched on) and moves the voices on. The app
// provides one over the game's Sound; a scene without one (a test's) makes its own, which plays to no
// device.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/scene/Scene.h"

namespace holdout {

class SoundEmitter;

class SoundService : public SceneService {
public:
    explicit SoundService(Scene& scene);  // with a Sound of its own
    SoundService(Scene& scene, Sound& sound);

    Sound& sound() { return *sound_; }
    Mixer& mixer() { return sound_->mixer(); }

    // The volume of the effects or the music, 0..1 (the settings' sliders). It is the game's Sound's,
    // kept across scenes; what is heard glides to it (Mixer.h), so a dragged slider does not click.
    void setBusVolume(Bus bus, float volume) { mixer().setBusVolume(bus, volume); }
    float busVolume(Bus bus) const { return sound_->mixer().busVolume(bus); }

    // An emitter listens from its OnEnable to its OnDisable.
    void join(SoundEmitter& e);
    void leave(SoundEmitter& e);

    // After the animation and the effects: what they started this frame sounds from this frame.
    int order() const override { return 100; }
    void frameStep(float dt) override;

private:
    void placeListener();

    Scene& scene_;
    std::unique_ptr<Sound> own_;
    Sound* sound_;
    std::vector<SoundEmitter*> listening_;
};

}  // namespace holdout
