/*
 * Each frame the burst's start time is compared with the last one seen, and the Text stays enabled
 * until `seconds` after the newest start on the scene clock.
 */
#include "game/loot/fullText.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(fullText) {
    t.field("player", &fullText::player);
    t.field("seconds", &fullText::seconds);
    t.required("player");
    t.needs<Text>();
    t.check([](fullText& f, ContentCheck& c) {
        if (!(f.seconds > 0)) c.fail("seconds", "must be above 0");
        if (!f.player->max) c.fail("player", "has no burst (max) to follow");
    });
}

void fullText::Update() {
    const double burst = player->max ? player->max->startTime() : -1;
    // A strictly later start is needed, so one burst sets until_ once; without a burst, -1 never
    // exceeds seen_.
    if (burst > seen_) {
        seen_ = burst;
        until_ = burst + seconds;
    }
    auto* text = getComponent<Text>();
    const bool on = scene().clock().time < until_;
    if (text->enabled() != on) text->setEnabled(on);
}

}  // namespace holdout
