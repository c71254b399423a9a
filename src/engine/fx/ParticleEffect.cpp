/*
 * Tracks whether an effect is running with one flag and the game time of its last start; nothing
 * is drawn here. play() sets both, isPlaying() works out the answer from them and the clock, and
 * Update() writes that answer back into the flag.
 */
#include "engine/fx/ParticleEffect.h"

#include <string>

namespace holdout {

HOLDOUT_REGISTER(ParticleEffect) {
    t.field("duration", &ParticleEffect::duration);
    t.field("loop", &ParticleEffect::loop);
    t.field("playOnAwake", &ParticleEffect::playOnAwake);
    t.field("color", &ParticleEffect::color);
    t.field("count", &ParticleEffect::count);
    t.field("speed", &ParticleEffect::speed);
    t.field("spread", &ParticleEffect::spread);
    t.field("size", &ParticleEffect::size);
    t.field("lifetime", &ParticleEffect::lifetime);
    t.field("gravity", &ParticleEffect::gravity);
    t.field("playing", &ParticleEffect::playing_, false);
    t.check([](ParticleEffect& e, ContentCheck& cc) {
        auto atLeastZero = [&](const char* name, float v) {
            if (v < 0)
                cc.fail(name, std::string("expected a number of at least 0, got ") + std::to_string(v));
        };
        atLeastZero("duration", e.duration);
        // The cast lets the integer share the float helper, so a count of -3 is reported as
        // -3.000000.
        atLeastZero("count", static_cast<float>(e.count));
        atLeastZero("speed", e.speed);
        atLeastZero("size", e.size);
        atLeastZero("lifetime", e.lifetime);
        if (e.spread < 0 || e.spread > 180) cc.fail("spread", "expected an angle from 0 to 180 degrees");
    });
}

void ParticleEffect::play() {
    playing_ = true;
    // Playing again while running restarts the clock: with duration 1, a play at 5 and another at
    // 5.5 end at 6.5.
    startTime_ = time();
}

void ParticleEffect::stop() { playing_ = false; }

// The end is exclusive: started at 5 with duration 1, the effect is already over at 6. A looping
// one ignores duration.
bool ParticleEffect::isPlaying() const { return playing_ && (loop || time() < startTime_ + duration); }

void ParticleEffect::Awake() {
    if (playOnAwake) play();
}

// Awake has played it the first time; this covers the later activations.
void ParticleEffect::OnEnable() {
    if (playOnAwake && !playing_) play();
}

void ParticleEffect::OnDisable() { stop(); }

// Keeps the dumped flag honest once a burst has run its course.
void ParticleEffect::Update() { playing_ = isPlaying(); }

}  // namespace holdout
