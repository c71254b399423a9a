// The wave spawner: group sizes by day, the boss every third day, spawn points per city, and the
// content it needs refused at load when short.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/Loader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Validate.h"
#include "game/enemies/BossZombieGen.h"
#include "game/enemies/ZombieGenerator.h"
#include "game/enemies/ZombieManager.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// Counts direct children by their own switch, so the result does not depend on whether the group
// itself is active.
int activeChildren(const GameObject& group) {
    int n = 0;
    for (auto* c : group.children()) n += c->activeSelf() ? 1 : 0;
    return n;
}

// Pooled stand-ins for zombies: the spawner only switches them on and wakes their agents.
void addPool(SimFixture& f, GameObject& group, int count) {
    for (int i = 0; i < count; ++i) {
        auto& z = f.object("Zombie", &group);
        // Rows of five, 1.5 apart; the division is an integer one. Zombie 1 stands at (1.5, 0, 0)
        // and zombie 7 at (3, 0, 1.5). The point test relies on the place of zombie 1.
        z.setLocalPosition({1.5f * static_cast<float>(i % 5), 0, 1.5f * static_cast<float>(i / 5)});
        z.setActive(false);
        // The agent starts disabled as well as the object, so that waking has to switch on both.
        z.addComponent<NavMeshAgent>().setEnabled(false);
    }
}

// A spawner with 5 groups of 15, 2 boss groups of 1, and 5 spawn points for each city.
struct WaveScene {
    // Must be declared before the references below, which are bound to components created from it.
    SimFixture f;
    Player& player;
    ZombieManager& manager;
    std::vector<GameObject*> groups;
    std::vector<GameObject*> bosses;

    // The seed fixes the random draws, so two scenes with the same seed draw the same sizes and
    // shuffles.
    explicit WaveScene(uint64_t seed = 1, int pointsPerCity = 5)
        : f(seed),
          player(f.object("Player").addComponent<Player>()),
          manager(f.object("ZombieManager").addComponent<ZombieManager>()) {
        player.setEnabled(false);  // only its wave count is used
        test::AmmoPanels ammo(f, player);
        manager.player = &player;
        for (int city = 0; city < 2; ++city)
            for (int i = 0; i < pointsPerCity; ++i) {
                auto& p = f.object("Point");
                // City 0 gets x = 0, 10, ... 40 and city 1 gets 100 to 140, so a position alone
                // tells both the point and its city.
                p.setPosition({100.0f * static_cast<float>(city) + 10.0f * static_cast<float>(i), 0, 40});
                (city == 0 ? manager.points1 : manager.points2).push_back(&p);
            }
        for (int i = 0; i < 5; ++i) {
            auto& g = f.object("Group");
            // The generators and the group objects are added in step, so index g means the same
            // group in both lists.
            manager.zombieGens.push_back(&g.addComponent<ZombieGenerator>());
            addPool(f, g, 15);
            groups.push_back(&g);
        }
        for (int i = 0; i < 2; ++i) {
            auto& g = f.object("Boss");
            manager.bossZombieGen.push_back(&g.addComponent<BossZombieGen>());
            addPool(f, g, 1);
            bosses.push_back(&g);
        }
        // Comes last, so that the scene begins with its references, points and pools complete.
        f.begin();
    }

    // The check takes no arguments: the day and the city reach it through the store, so both are
    // written first. Calling this again runs a further wave on the same scene.
    void wave(int day, int city = 0) {
        f.store.set("day", day);
        f.store.set("city", city);
        manager.check();
    }
    // Each boss group holds one zombie, so the sum is the number of boss groups that woke.
    int bossesAwake() const { return activeChildren(*bosses[0]) + activeChildren(*bosses[1]); }
};

TEST(WaveTest, GroupSizesAndTheBossFollowTheDay) {
    struct Case {
        int day;
        std::vector<int> groupsWoken;  // indices of the groups that wake
        int lo, hi;                    // size range of each woken group
        bool boss;
    };
    // Days 1 and 2 wake only groups 0 and 4, with 3 to 6 each. From day 3 all five wake, with day
    // + 3 to day + 4 zombies, capped at the pool of 15: day 4 gives 7 to 8, day 11 gives 14 to 15,
    // and day 12 would give 15 to 16 but stays at 15. Days divisible by three add the boss.
    const std::vector<Case> cases = {
        {1, {0, 4}, 3, 6, false},
        {2, {0, 4}, 3, 6, false},
        {3, {0, 1, 2, 3, 4}, 6, 7, true},
        {4, {0, 1, 2, 3, 4}, 7, 8, false},
        {6, {0, 1, 2, 3, 4}, 9, 10, true},
        {11, {0, 1, 2, 3, 4}, 14, 15, false},
        {12, {0, 1, 2, 3, 4}, 15, 15, true},
        {30, {0, 1, 2, 3, 4}, 15, 15, true},
    };
    // Sizes are drawn at random, so each day is tried with several seeds against its range instead
    // of one exact number.
    for (const Case& c : cases)
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE("day " + std::to_string(c.day) + " seed " + std::to_string(seed));
            WaveScene w(seed);
            w.wave(c.day);
            int total = 0;
            for (int g = 0; g < 5; ++g) {
                const int n = activeChildren(*w.groups[g]);
                const bool woken = std::count(c.groupsWoken.begin(), c.groupsWoken.end(), g) > 0;
                if (woken) {
                    EXPECT_GE(n, c.lo);
                    EXPECT_LE(n, c.hi);
                    EXPECT_EQ(w.manager.zombieGens[g]->numtoactivate, n);
                } else {
                    EXPECT_EQ(n, 0);
                }
                total += n;
            }
            // The boss comes on top of the wave count.
            EXPECT_EQ(w.bossesAwake(), c.boss ? 1 : 0);
            EXPECT_EQ(w.player.wavezombieNuml, total);
            // After a wave j holds the size of the last group woken. The index lists are
            // ascending, so back() names that group.
            EXPECT_EQ(w.manager.j, w.manager.zombieGens[c.groupsWoken.back()]->numtoactivate);
        }
}

TEST(WaveTest, SizesCoverTheirWholeRange) {
    // Over many waves every size of the range comes out, the upper bound excepted.
    std::vector<int> seen(16, 0);
    // The seeds are fixed, so the outcome is the same on every run. Forty draws from four sizes
    // leave ample room for each to appear.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        WaveScene w(seed);
        w.wave(1);
        ++seen[activeChildren(*w.groups[0])];
    }
    for (int n = 3; n <= 6; ++n) EXPECT_GT(seen[n], 0) << n;
    // Seven is the excluded upper bound of the draw for day 1.
    EXPECT_EQ(seen[7], 0);
}

TEST(WaveTest, GroupsGoToTheShuffledPointsOfTheCurrentCity) {
    struct Case {
        int city;
        bool secondSet;
    };
    // City 1 uses the second set of points; cities 0 and 2 both use the first.
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.city);
        WaveScene w(7);
        // Copied before the wave, because the wave reorders the list.
        const auto original = c.secondSet ? w.manager.points2 : w.manager.points1;
        w.wave(5, c.city);
        // The wave works in points1 whatever the city: for city 1 it ends up holding the points of
        // points2 in shuffled order. That is why it is compared with the chosen set and then read
        // as the order of the groups.
        auto shuffled = w.manager.points1;
        ASSERT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), original.begin(), original.end()));
        for (int g = 0; g < 5; ++g) {
            EXPECT_TRUE(approxEqual(w.groups[g]->position(), shuffled[g]->position()));
            // Woken zombies keep their places in the group's pattern around the point.
            EXPECT_TRUE(
                approxEqual(w.groups[g]->child(1)->position(), shuffled[g]->position() + Vec3(1.5f, 0, 0)));
        }
    }
}

TEST(WaveTest, TheShuffleStartsFromTheLastWavesOrder) {
    // The same seed on both sides, so any difference at the end can only come from the order the
    // second shuffle started with.
    WaveScene kept(3), restored(3);
    const auto content = kept.manager.points1;
    kept.wave(4);
    restored.wave(4);
    // If the first shuffle had left the order as it was, putting it back would change nothing and
    // the final check would mean nothing.
    ASSERT_NE(kept.manager.points1, content);
    // Same draws from here on; only the starting order differs.
    restored.manager.points1 = content;
    kept.wave(4);
    restored.wave(4);
    // The same draws move the same positions, so different starting orders end differently. A
    // shuffle that began from the content's order each time would make the two equal.
    EXPECT_NE(kept.manager.points1, restored.manager.points1);
}

TEST(WaveTest, StillActiveZombiesAreCountedAgainAndWokenAgain) {
    WaveScene w;
    // On day 12 the cap fixes every group at 15, so the count is 5 x 15 = 75 with no chance in it.
    // The second wave adds another 75 to the player's count instead of starting it afresh.
    w.wave(12);
    ASSERT_EQ(w.player.wavezombieNuml, 75);
    auto* agent = w.groups[2]->child(0)->getComponent<NavMeshAgent>();
    // Stopped by hand, so that a running agent after the next wave proves it was woken again
    // although its zombie was already active.
    agent->stop();
    w.wave(12);
    EXPECT_EQ(w.player.wavezombieNuml, 150);
    EXPECT_FALSE(agent->isStopped());
    EXPECT_TRUE(agent->enabled());
}

// Records what the manager's declarations refuse.
struct RecordingReport : ValidationReport {
    std::vector<std::string> faults;
    void fail(const Component&, std::string_view field, const std::string& message) override {
        // Field and message are joined into one string, so a single prefix comparison can check
        // both.
        faults.push_back(std::string(field) + ": " + message);
    }
};

std::vector<std::string> contentFaults(ZombieManager& m) {
    RecordingReport r;
    validate(m, r);
    return r.faults;
}

TEST(WaveTest, ContentThatAWaveWouldOverrunIsRefused) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything; they
        // get the scene as their argument.
        void (*spoil)(WaveScene&);
        const char* expected;  // start of the one fault
    };
    // Each entry spoils one thing in an otherwise complete scene. The number of groups needed
    // follows the larger need: five at the least, but six once a city has six points.
    const Case cases[] = {
        {"complete", [](WaveScene&) {}, nullptr},
        {"three groups", [](WaveScene& w) { w.manager.zombieGens.resize(3); },
         "zombieGens: needs at least 5 spawn groups"},
        {"more points than groups", [](WaveScene& w) { w.manager.points2.push_back(&w.f.object("Extra")); },
         "zombieGens: needs at least 6 spawn groups"},
        {"one point", [](WaveScene& w) { w.manager.points1.resize(1); },
         "points1: needs at least 2 spawn points"},
        {"one boss group", [](WaveScene& w) { w.manager.bossZombieGen.resize(1); },
         "bossZombieGen: needs at least 2 boss groups"},
        {"a short group", [](WaveScene& w) { w.groups[3]->child(14)->setParent(nullptr); },
         "zombieGens: zombieGens[3] (Group[3]) needs at least 15 zombies, has 14"},
        {"an empty boss group", [](WaveScene& w) { w.bosses[1]->child(0)->setParent(nullptr); },
         "bossZombieGen: bossZombieGen[1] (Boss[1]) needs at least 1 zombies, has 0"},
        {"a zombie without an agent",
         [](WaveScene& w) {
             // One zombie goes and a plain object takes its place, so the group still counts 15
             // and the missing agent is the only fault.
             w.groups[1]->child(0)->setParent(nullptr);
             w.f.object("Plain", w.groups[1]);
         },
         "zombieGens: zombieGens[1]: zombie Group[1]/Plain has no NavMeshAgent"},
    };
    // Null entries never reach the check: they are refused as required references first.
    for (const char* list : {"points1", "points2", "zombieGens", "bossZombieGen"})
        EXPECT_TRUE(ZombieManager::staticType().field(list)->required) << list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveScene w;
        c.spoil(w);
        const auto faults = contentFaults(w.manager);
        if (!c.expected) {
            EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
            continue;
        }
        // Exactly one fault: a single defect must not set off messages about the other lists.
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults.front());
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(faults[0].rfind(c.expected, 0), 0u) << faults[0];
    }
}

TEST(WaveTest, WithOnlyTwoPointsGroupFourStillNeedsSix) {
    // With two points, the full waves reach only groups 0 and 1, but days 1 and 2 still wake group
    // 4 with up to six zombies. It therefore needs six rather than 15, and groups 2 and 3 need
    // none.
    WaveScene w(1, 2);
    // Counts downwards because removing a child shifts the later ones; from the end, the remaining
    // indices stay valid. Children 0 to 5 are left, exactly the six needed.
    for (int i = 14; i >= 6; --i) w.groups[4]->child(i)->setParent(nullptr);
    for (int g = 2; g < 4; ++g) w.groups[g]->child(0)->setParent(nullptr);  // unused groups may be short
    EXPECT_TRUE(contentFaults(w.manager).empty());
    // One fewer than the largest early draw, so the group now falls short by a single zombie.
    w.groups[4]->child(5)->setParent(nullptr);
    const auto faults = contentFaults(w.manager);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("needs at least 6 zombies, has 5"), std::string::npos) << faults[0];
}

// The same check refuses a scene file at load, before anything runs, naming the file and the place.
TEST(WaveTest, ASceneWithAShortGroupIsRefusedAtLoad) {
    struct Case {
        const char* file;
        const char* fault;  // null: loads
    };
    // The first file loads, the second differs in its outcome only by a group one zombie short of
    // the six it needs.
    for (Case c : {Case{"two_points.json", nullptr},
                   Case{"short_group.json", "G4) needs at least 6 zombies, has 5"}}) {
        SCOPED_TRACE(c.file);
        SimFixture f;
        std::string error;
        const auto file = std::filesystem::path(HOLDOUT_FIXTURES_DIR) / "game/wave" / c.file;
        auto scene = loadSceneFile(f.runtime, 0, file, LoadOptions{HOLDOUT_CONTENT_DIR}, &error);
        if (!c.fault) {
            EXPECT_TRUE(scene) << error;
            continue;
        }
        EXPECT_FALSE(scene);
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find("zombieGens"), std::string::npos) << error;
        // The expected text starts with the end of the group's name, so it pins down which group
        // is short as well as the two numbers.
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace holdout
