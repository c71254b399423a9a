#include "game/enemies/forthealth.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/ui/Slider.h"

namespace holdout {

HOLDOUT_REGISTER(forthealth) {
    t.field("expl", &forthealth::expl);
    t.field("HP", &forthealth::HP);
    t.field("hit", &forthealth::hit);
    t.op("gothit", &forthealth::gothit);
    t.op("offHP", &forthealth::offHP);
}

void forthealth::Update() {
    if (!hit) return;
    hit = false;
    gothit();
}

void forthealth::gothit() {
    if (!HP) return;
    HP->gameObject().setActive(true);
    HP->setValue(HP->value() - kBlow);
    // Every blow hides the slider a second later, even when a later blow has shown it again.
    invoke(&forthealth::offHP, kSliderSeconds);
    if (HP->value() > 0) return;
    if (expl) {
        expl->gameObject().setPosition(gameObject().position() + Vec3::up() * kExplosionHeight);
        expl->play();
    }
    gameObject().setActive(false);
}

void forthealth::offHP() {
    if (HP) HP->gameObject().setActive(false);
}

}  // namespace holdout
