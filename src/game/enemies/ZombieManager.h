#pragma once
// The wave spawner. At each day end the player calls check(): the spawn points of the current city
// are shuffled, spawn groups are moved onto them and woken in sizes that grow with the day, and
// every third day a boss wakes too. The woken count goes to the player's wave count.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class BossZombieGen;
class Player;
class ZombieGenerator;

class ZombieManager : public Component {
    HOLDOUT_COMPONENT(ZombieManager)
public:
    LevelLoader levelLoader{this};
    // The points in use; replaced by points2 in city 1; shuffled in place by every check.
    std::vector<GameObject*> points1;
    std::vector<GameObject*> points2;
    // Group i goes to point i.
    std::vector<ZombieGenerator*> zombieGens;
    std::vector<BossZombieGen*> bossZombieGen;
    // Size of the group woken last.
    int32_t j = 0;
    Player* player = nullptr;

    void check();

    // The spawn groups must be able to wake what a wave asks of them (see the content check).
    static constexpr int kMinGroups = 5;
    static constexpr int kMinPoints = 2;
    static constexpr int kMinBossGroups = 2;
    static constexpr int kLateGroupSize = 15;
    static constexpr int kEarlyGroupSize = 6;

private:
    void wakeGroup(ZombieGenerator& group, const GameObject& point, int32_t lo, int32_t hi);
};

}  // namespace holdout
