#pragma once
// A logical particle effect: play (restarts), stop, is-playing (true from play until stop or the end
// of a non-looping effect's duration). The look fields tell the front end how to draw it.
//
// Times are game time (the scene clock), so a run is the same run every time. Deactivating the
// object stops the effect; with playOnAwake it plays again each time its object is activated.
// The front end draws a burst of `count` particles at startTime() (a looping effect emits `count`
// per second while it plays), each leaving the object's position within `spread` degrees of its up
// direction at `speed`, falling by `gravity`, living `lifetime` seconds, `size` across, in `color`.

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class ParticleEffect : public Component {
    HOLDOUT_COMPONENT(ParticleEffect)
public:
    float duration = 1;
    bool loop = false;
    bool playOnAwake = false;
    // Look
    Color color{1, 0.8f, 0.3f, 1};
    int count = 12;         // particles per burst (or per second for a looping effect)
    float speed = 3;        // initial speed, metres per second
    float spread = 180;     // cone angle in degrees around the object's up (180: all around)
    float size = 0.3f;      // metres
    float lifetime = 0.6f;  // seconds a particle lives
    float gravity = 0;      // metres per second squared, downward

    void play();
    void stop();
    bool isPlaying() const;
    // Game time at the last play() (for drawing).
    double startTime() const { return startTime_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool playing_ = false;
    double startTime_ = -1;
};

}  // namespace holdout
