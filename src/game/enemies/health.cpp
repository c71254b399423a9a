#include "game/enemies/health.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(health) {
    t.field("HPfill", &health::HPfill);
    t.field("HP", &health::HP);
    t.field("fhp", &health::fhp, false);
    t.field("hpanimator", &health::hpanimator);
    t.field("screenGlow", &health::screenGlow);
    t.op("hphit", &health::hphit);
    t.op("offglow", &health::offglow);
    t.op("replay", &health::replay);
}

void health::Start() {
    fhp = HP;
    showFill();
}

void health::hphit() {
    HP -= 1;
    showFill();
    if (hpanimator) hpanimator->setTrigger("shake");
    if (screenGlow) screenGlow->setActive(true);
    invoke(&health::offglow, kGlowSeconds);
    // Exactly zero: blows that land after the death must not die or reload a second time.
    if (HP == 0) {
        if (auto* a = getComponent<Animator>()) a->play("death");
        invoke(&health::replay, kReplaySeconds);
        if (auto* p = getComponent<Player>()) p->dead = true;
    }
}

void health::offglow() {
    if (screenGlow) screenGlow->setActive(false);
}

void health::replay() { scene().loadScene(0); }

void health::showFill() {
    if (!HPfill) return;
    // A player without full hit points has nothing to show; don't divide by zero.
    HPfill->setFillAmount(fhp > 0 ? static_cast<float>(HP) / static_cast<float>(fhp) : 0.0f);
}

}  // namespace holdout
