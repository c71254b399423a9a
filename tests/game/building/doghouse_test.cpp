// The dog house point: built with wood after the tutorial, off and reset during it; pieces fly
// only with the whole need in hand; its completion raises the tutorial stage whatever it is.

#include <gtest/gtest.h>

#include "game/building/UnlockDogHouse.h"
#include "game/building/UnlockScene.h"

namespace holdout {
namespace {

using test::UnlockScene;

// Call it before begin(), as every test here does, so that the point starts with these settings.
// The metal need is set only to show in the second label; the metal switch is not touched here.
UnlockDogHouse& dogHouse(UnlockScene& s, int32_t need) {
    auto& p = s.addPoint<UnlockDogHouse>();
    p.wood = true;
    p.woodneeded = need;
    p.ScaffoldNum = 1;
    p.metalneeded = 7;
    p.price1 = &s.price1;
    return p;
}

// Two stages are run to show that completion adds one to the stored stage rather than setting a
// fixed value: 6 becomes 7 and 7 becomes 8.
TEST(DogHouse, IsBuiltWithWoodAndRaisesTheStageByOne) {
    for (int32_t stage : {6, 7}) {
        SCOPED_TRACE(stage);
        UnlockScene s;
        auto& p = dogHouse(s, 40);
        s.f.store.set("wood", 50);
        s.f.store.set("tut", stage);
        // Set to 1 so that the 0 seen after entry must come from the entry itself.
        s.player.cap = 1;
        s.begin();
        EXPECT_EQ(s.price1.text, "0/7");
        s.enter();
        EXPECT_TRUE(s.sink.Resourcego);
        EXPECT_EQ(s.player.cap, 0);
        // 39 steps of 0.2 s after the first: 7.8 s.
        s.f.simulate(7.7);
        // One is counted at entry and 38 more by 7.6 s, so 39 at 7.7 s. The next 0.2 s passes 7.8
        // s and brings the fortieth, which completes the point.
        EXPECT_EQ(p.moneynum, 39);
        s.f.simulate(0.2);
        EXPECT_FALSE(s.pointObj.activeSelf());
        EXPECT_EQ(s.f.store.get("wood"), 10);
        EXPECT_EQ(s.f.store.get("doghouse"), 1);
        EXPECT_EQ(s.f.store.get("tut"), stage + 1);
        EXPECT_TRUE(s.raised.activeSelf());
        EXPECT_FALSE(s.sink.Resourcego);
        EXPECT_FALSE(s.anyPieceActive());
        EXPECT_EQ(s.price1.text, "0/7");
    }
}

TEST(DogHouse, DuringTheTutorialItIsOffAndItsCountIsReset) {
    const struct {
        int32_t stage, stored;
        // The point is off in two different ways: during the tutorial with nothing raised, and
        // after completion with the building standing.
        bool off, built;
    } cases[] = {{5, 3, true, false}, {0, 1, true, false}, {6, 1, true, true}, {6, 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", doghouse " + std::to_string(c.stored));
        UnlockScene s;
        dogHouse(s, 10);
        s.f.store.set("tut", c.stage);
        s.f.store.set("doghouse", c.stored);
        s.begin();
        EXPECT_EQ(s.pointObj.activeSelf(), !c.off);
        EXPECT_EQ(s.raised.activeSelf(), c.built);
        // Up to stage 5 a stored count is wiped, even 3; from stage 6 it is kept.
        EXPECT_EQ(s.f.store.get("doghouse"), c.stage <= 5 ? 0 : c.stored);
        EXPECT_EQ(s.price.text, "0/10");
    }
}

TEST(DogHouse, WithLessWoodThanTheNeedTheCountRunsWithoutPieces) {
    UnlockScene s;
    auto& p = dogHouse(s, 40);
    s.f.store.set("wood", 12);
    s.f.store.set("tut", 6);
    s.begin();
    s.enter();
    // Checked after every frame, since a piece shown only briefly would be missed by one look at
    // the end.
    for (int i = 0; i < 200; ++i) {
        s.f.step();
        ASSERT_FALSE(s.anyPieceActive()) << "frame " << i;
    }
    EXPECT_EQ(p.moneynum, 12);
    // The count stopped at the 12 in hand, yet none was taken: an unfinished point costs nothing.
    EXPECT_EQ(s.f.store.get("wood"), 12);
    EXPECT_TRUE(s.pointObj.activeSelf());
}

TEST(DogHouse, ANeedOfOneCompletesAtEntryWithNoStreamLeftRunning) {
    UnlockScene s;
    dogHouse(s, 1);
    s.f.store.set("wood", 3);
    s.f.store.set("tut", 6);
    s.begin();
    s.enter();
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_EQ(s.f.store.get("wood"), 2);
    // Gives a stream wrongly left running time to show itself.
    s.f.simulate(1.0);
    EXPECT_FALSE(s.sink.Resourcego);
    EXPECT_FALSE(s.anyPieceActive());
}

TEST(DogHouse, WithWoodOffItIgnoresEveryEntry) {
    UnlockScene s;
    auto& p = dogHouse(s, 5);
    p.wood = false;
    s.f.store.set("tut", 6);
    s.player.cap = 1;
    s.begin();
    s.enter();
    s.f.simulate(2.0);
    EXPECT_EQ(p.moneynum, 0);
    // An ignored entry must leave this alone too, where an accepted one sets it to 0.
    EXPECT_EQ(s.player.cap, 1);
    EXPECT_TRUE(s.pointObj.activeSelf());
}

}  // namespace
}  // namespace holdout
