#include "game/enemies/ZombieManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Scene.h"
#include "game/enemies/BossZombieGen.h"
#include "game/enemies/ZombieGenerator.h"
#include "game/player/Player.h"

namespace holdout {

namespace {

// Refuses lists shorter than `min` (null entries are refused as required); true when the list can
// be used further.
template <class T>
bool checkList(ContentCheck& c, const char* field, const std::vector<T*>& list, size_t min,
               const char* what) {
    if (list.size() < min) {
        c.fail(field,
               "needs at least " + std::to_string(min) + " " + what + ", has " + std::to_string(list.size()));
        return false;
    }
    return true;
}

// A group must hold `need` children, each with a navigation agent, to be woken that far.
void checkGroup(ContentCheck& c, const char* field, size_t index, const GameObject& group, int need) {
    const std::string where = field + std::string("[") + std::to_string(index) + "]";
    if (group.childCount() < need) {
        c.fail(field, where + " (" + group.path() + ") needs at least " + std::to_string(need) +
                          " zombies, has " + std::to_string(group.childCount()));
        return;
    }
    for (int i = 0; i < need; ++i)
        if (!group.child(i)->getComponent<NavMeshAgent>()) {
            c.fail(field, where + ": zombie " + group.child(i)->path() + " has no NavMeshAgent");
            return;
        }
}

void checkContent(ZombieManager& m, ContentCheck& c) {
    const size_t used = std::max({m.points1.size(), m.points2.size(), size_t(ZombieManager::kMinGroups)});
    if (checkList(c, "zombieGens", m.zombieGens, used, "spawn groups (5, and one per spawn point)")) {
        for (size_t i = 0; i < m.zombieGens.size(); ++i) {
            // Every group that a late wave sends to a point wakes up to 15; group 4 also serves the
            // early waves with up to 6.
            const bool late = i < std::max(m.points1.size(), m.points2.size());
            const int need = late                 ? ZombieManager::kLateGroupSize
                             : (i == 0 || i == 4) ? ZombieManager::kEarlyGroupSize
                                                  : 0;
            if (need > 0) checkGroup(c, "zombieGens", i, m.zombieGens[i]->gameObject(), need);
        }
    }
    for (size_t i = 0; i < size_t(ZombieManager::kMinBossGroups); ++i)
        checkGroup(c, "bossZombieGen", i, m.bossZombieGen[i]->gameObject(), 1);
}

}  // namespace

HOLDOUT_REGISTER(ZombieManager) {
    t.field("points1", &ZombieManager::points1);
    t.field("points2", &ZombieManager::points2);
    t.field("zombieGens", &ZombieManager::zombieGens);
    t.field("bossZombieGen", &ZombieManager::bossZombieGen);
    t.field("j", &ZombieManager::j, false);
    t.field("player", &ZombieManager::player);
    t.op("check", &ZombieManager::check);
    t.required("points1", "points2", "zombieGens", "bossZombieGen");
    t.minEntries("points1", ZombieManager::kMinPoints, "spawn points");
    t.minEntries("points2", ZombieManager::kMinPoints, "spawn points");
    t.minEntries("bossZombieGen", ZombieManager::kMinBossGroups, "boss groups");
    // How many spawn groups, and how full, follows from the spawn points.
    t.check(checkContent);
}

void ZombieManager::check() {
    levelLoader.LoadCity();
    if (levelLoader.city == 1) points1 = points2;

    // Shuffled in place, so the order carries over to the next wave.
    Random& random = scene().random();
    const int count = static_cast<int>(points1.size());
    for (int i = 0; i + 1 < count; ++i) std::swap(points1[i], points1[random.range(i, count)]);

    levelLoader.LoadDay();
    const int32_t day = levelLoader.day;
    if (day < 3) {
        // The first waves: two small groups, the first and the fifth.
        wakeGroup(*zombieGens[0], *points1[0], 3, 7);
        wakeGroup(*zombieGens[4], *points1[1], 3, 7);
        return;
    }
    // From day 12 on every group is full; capping the day keeps the bounds far from overflow.
    const int32_t d = std::min(day, 12);
    for (int i = 0; i < count; ++i) wakeGroup(*zombieGens[i], *points1[i], d + 3, d + 5);
    if (day % 3 == 0) {
        // The boss comes on top of the wave count.
        BossZombieGen& boss = *bossZombieGen[random.range(0, 2)];
        boss.numtoactivate = 1;
        boss.Generate();
    }
}

void ZombieManager::wakeGroup(ZombieGenerator& group, const GameObject& point, int32_t lo, int32_t hi) {
    group.gameObject().setPosition(point.position());
    const int32_t n = std::min(scene().random().range(lo, hi), kLateGroupSize);
    j = n;
    group.numtoactivate = n;
    if (player) player->wavezombieNuml += n;
    group.Generate();
}

}  // namespace holdout
