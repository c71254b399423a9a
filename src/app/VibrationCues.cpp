/*
 * Compares the player's hit points and the wave banner with the values kept from the previous
 * call, and turns a drop or a new showing into a pulse length.
 */
#include "app/VibrationCues.h"

#include <algorithm>

#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/enemies/health.h"
#include "game/player/Player.h"

namespace holdout {

int VibrationCues::afterFrame(const Scene& scene) {
    const GameObject* player = scene.findWithTag("Player");
    const health* hp = player ? player->getComponent<health>() : nullptr;
    const Player* p = player ? player->getComponent<Player>() : nullptr;
    const int32_t nowHp = hp ? hp->HP : 0;
    const bool nowBanner = p && p->zombieWave && p->zombieWave->gameObject().activeInHierarchy();
    const int loads = scene.runtime().scenesLoaded();
    // The initial -1 matches no real count, so the first call only records.
    const bool fresh = loads != loads_;
    const bool hit = !fresh && nowHp < hp_;
    const bool wave = !fresh && nowBanner && !banner_;
    loads_ = loads;
    hp_ = nowHp;
    banner_ = nowBanner;
    // A hit and a wave in one frame give 120, not 160.
    return std::max(hit ? kHitMs : 0, wave ? kWaveMs : 0);
}

}  // namespace holdout
