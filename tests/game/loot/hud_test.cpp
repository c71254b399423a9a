// The resource labels, the resource panel and the loot pointer.

#include <gtest/gtest.h>

#include <map>

#include "engine/math/Random.h"
#include "game/loot/LootScene.h"
#include "game/loot/lootFinder.h"

namespace holdout {
namespace {

using test::LootScene;

// Neither case steps a frame after begin(), so the labels must already be filled while the scene
// starts. An empty store shows 15 wood and zeros elsewhere, while a stored zero or negative is
// shown as it stands and not replaced by the default.
TEST(ResourceLabels, ShowTheStoredAmountsBeforeTheFirstFrame) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int32_t>> stored;
        const char* shown[6];  // wood, metal, gasoline, glass, aid, shield
    };
    for (const Case& c :
         {Case{"an empty store", {}, {"15", "0", "0", "0", "0", "0"}},
          Case{"stored values, a zero and a negative",
               {{"wood", 0}, {"metal", 12}, {"gasoline", -3}, {"glass", 2}, {"aid", 1000000}, {"shield", 7}},
               {"0", "12", "-3", "2", "1000000", "7"}}}) {
        LootScene s;
        // The store has to be written before begin(), since nothing later in the test gives the
        // labels a chance to read it again.
        for (auto [k, v] : c.stored) s.f.store.set(k, v);
        s.begin();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.labels[static_cast<size_t>(i)]->text, c.shown[i]) << c.name << " " << i;
        EXPECT_EQ(s.hud.player, &s.player);
        // No case stores an ammunition key, so this label shows the default of 10 rounds.
        EXPECT_EQ(s.player.ammos[0]->text, "10");
    }
}

// The button depends on the stored stage: hidden at 5, shown at 6 and 7. Opening and closing are
// then called directly in a fresh scene, without going through the button.
TEST(ResourcePanel, TheButtonShowsAfterTheTutorial_AndOpensAndClosesThePanel) {
    for (int tut : {5, 6, 7}) {
        LootScene s;
        s.f.store.set("tut", tut);
        s.begin();
        EXPECT_EQ(s.panel.itembtn->activeSelf(), tut > 5) << tut;
    }
    LootScene s;
    s.begin();
    s.panel.openitem();
    EXPECT_TRUE(s.panel.items->activeSelf());
    s.panel.closeitems();
    EXPECT_FALSE(s.panel.items->activeSelf());
}

// The player's loot pointer with two cities of boxes.
struct PointerScene : LootScene {
    // These initializers run after the LootScene base is built, so playerObj and f already exist
    // here. The component is thus attached before a test calls begin().
    lootFinder& finder = playerObj.addComponent<lootFinder>();
    GameObject& arrow = f.object("Arrow", &playerObj);
    GameObject& loots1 = f.object("loots1");
    GameObject& loots2 = f.object("loots2");

    explicit PointerScene(uint64_t seed = 1) : LootScene(seed) {
        arrow.setActive(false);
        finder.arrow = &arrow;
        finder.loots1 = &loots1;
        finder.loots2 = &loots2;
    }
    // Adds a box at a world position. A shrunk box has zero scale, the state an emptied loot box
    // ends in, so the pointer must treat it as gone even though it is still a child of the
    // container.
    GameObject& box(GameObject& container, const Vec3& at, bool shrunk = false) {
        auto& b = f.object("Box", &container);
        b.setPosition(at);
        if (shrunk) b.setLocalScale({0, 0, 0});
        return b;
    }
};

// Of six boxes, 0 and 3 are shrunk, which leaves 1, 2, 4 and 5. Over 200 seeds each should come up
// about 50 times; the bound of 25 leaves wide room for chance but still catches a pick that
// favours a neighbour of a shrunk box too strongly.
TEST(LootPointer, PicksUniformlyAmongTheBoxesThatHaveNotShrunk) {
    std::map<int, int> picks;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        PointerScene s(seed);
        for (int i = 0; i < 6; ++i) s.box(s.loots1, {float(i) * 10, 0, 20}, i % 3 == 0);
        // A box in the other container: with no city stored, the pick must still come from loots1.
        s.box(s.loots2, {200, 0, 0});
        s.begin();
        s.finder.showOn();
        ASSERT_TRUE(s.finder.show);
        ASSERT_TRUE(s.arrow.activeSelf());
        // The container holds nothing but boxes, so the sibling index equals the order in which
        // they were added.
        const int index = s.finder.showOBJ->siblingIndex();
        ASSERT_EQ(s.finder.showOBJ->parent(), &s.loots1);
        EXPECT_NE(index % 3, 0) << "seed " << seed << ": a shrunk box";
        ++picks[index];
    }
    EXPECT_EQ(picks.size(), 4u);
    for (auto [index, n] : picks) EXPECT_GT(n, 25) << "box " << index;
}

// A second generator with the same seed predicts the pick: one range(0, 5) draw gives an index
// from 0 to 4. Any extra draw from the scene's generator before showOn(), or a different way of
// choosing, would break the match.
TEST(LootPointer, ItsFirstDrawIsAPlainPickAmongAllTheBoxes) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Random r(seed);
        const int first = r.range(0, 5);
        PointerScene s(seed);
        for (int i = 0; i < 5; ++i) s.box(s.loots1, {float(i) * 10, 0, 20});
        s.begin();
        s.finder.showOn();
        EXPECT_EQ(s.finder.showOBJ->siblingIndex(), first) << "seed " << seed;
    }
}

// Covers a city without a container, on either side of the valid 0 and 1, a container without
// boxes, and containers where every box has shrunk. In the last two cases showOn() must still
// return and not keep searching.
TEST(LootPointer, ShowsNothingWithoutABoxToPointAt) {
    struct Case {
        const char* name;
        int city;
        int boxes;
        bool shrunk;
    };
    for (const Case& c :
         {Case{"city 2", 2, 3, false}, Case{"city -1", -1, 3, false}, Case{"no boxes", 0, 0, false},
          Case{"every box shrunk", 0, 4, true}, Case{"city 1, every box shrunk", 1, 4, true}}) {
        PointerScene s;
        s.f.store.set("city", c.city);
        // Both containers get the same boxes, so for city 2 or -1 a fallback to either container
        // would show up as a pick.
        for (int i = 0; i < c.boxes; ++i) {
            s.box(s.loots1, {float(i), 0, 5}, c.shrunk);
            s.box(s.loots2, {float(i), 0, 9}, c.shrunk);
        }
        s.begin();
        s.finder.showOn();
        EXPECT_FALSE(s.finder.show) << c.name;
        EXPECT_EQ(s.finder.showOBJ, nullptr) << c.name;
        EXPECT_FALSE(s.arrow.activeSelf()) << c.name;
    }
}

TEST(LootPointer, TurnsToItsBoxUntilTheNightOrAnyLooting) {
    for (const char* ending : {"night", "looting"}) {
        PointerScene s;
        s.f.store.set("city", 1);
        // City 1 selects loots2. The box lies 10 units along +x from kAway, so the expected arrow
        // rotation is a yaw of 90 degrees.
        GameObject& target = s.box(s.loots2, {s.kAway.x + 10, 0, s.kAway.z});
        s.begin();
        s.finder.showOn();
        ASSERT_EQ(s.finder.showOBJ, &target);
        s.f.step();
        EXPECT_LT(angle(s.arrow.rotation(), Quat::euler(0, 90, 0)), 0.5f) << "pointing along +x";
        s.finder.showOn();
        EXPECT_EQ(s.finder.showOBJ, &target) << "a new pick while showing";
        if (std::string(ending) == "night")
            s.player.scavenge = false;
        else
            s.player.looting = true;  // whichever box it is
        // One frame is enough for the pointer to notice either flag; it then clears its target and
        // hides the arrow together.
        s.f.step();
        EXPECT_FALSE(s.finder.show) << ending;
        EXPECT_EQ(s.finder.showOBJ, nullptr) << ending;
        EXPECT_FALSE(s.arrow.activeSelf()) << ending;
    }
}

}  // namespace
}  // namespace holdout
