#pragma once
// A logical particle effect: play (restarts), stop, is-playing (true from play until stop or the end
// of a non-looping effect's duration). The look fields tell the front end how to draw it.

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
    int count = 12;        // particles per burst (or per second for a looping effect)
    float speed = 3;       // initial speed, metres per second
    float spread = 180;    // cone angle in degrees around the object's up (180: all around)
    float size = 0.3f;     // metres
    float lifetime = 0.6f; // seconds a particle lives
    float gravity = 0;     // metres per second squared, downward

    void play();
    void stop();
    bool isPlaying() const;
    // Game time at the last play() (for drawing).
    double startTime() const { return startTime_; }

    void Awake() override;
    void Update() override;

private:
    bool playing_ = false;
    double startTime_ = -1;
};

}  // namespace holdout
