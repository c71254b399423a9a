// Loot boxes and the player's loot taps: the gate that starts looting, the three taps, the panel's
// close and the box's shrink a second after the last tap, the tutorial's step, and the guards
// that keep one box at a time.

#include <gtest/gtest.h>

#include "game/loot/LootScene.h"

namespace holdout {
namespace {

using test::LootScene;

struct GateCase {
    const char* name;
    const char* tag = "Player";
    bool trigger = false;  // the player's collider is a trigger volume
    bool empty = false;
    bool scavenge = true;
    bool first = false;
    int32_t cap = 0;
    int capacity = -1;  // stored "capacity", -1: none (1)
    bool alreadyLooting = false;
    bool loots = true;
    bool maxPlays = false;
};

const GateCase kGate[] = {
    {.name = "ByDayAFullBox"},
    {.name = "AColliderTaggedOtherwise", .tag = "zombie", .loots = false},
    {.name = "ThePlayersTriggerVolume", .trigger = true, .loots = false},
    {.name = "AnEmptyBox", .empty = true, .loots = false},
    {.name = "AtNight", .scavenge = false, .loots = false},
    {.name = "AtNightTheTutorialsBox", .scavenge = false, .first = true},
    {.name = "CarryingTheCapacity", .cap = 1, .loots = false, .maxPlays = true},
    {.name = "CarryingMoreThanTheCapacity", .cap = 3, .capacity = 2, .loots = false, .maxPlays = true},
    {.name = "CarryingLessThanAStoredCapacity", .cap = 1, .capacity = 2},
    {.name = "AtNightCarryingTheCapacity_NothingPlays", .scavenge = false, .cap = 1, .loots = false},
    {.name = "AlreadyLootingAnotherBox", .alreadyLooting = true, .loots = false},
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class LootGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(LootGate, StartsLootingOnlyWhenEverythingAllows) {
    const GateCase& c = GetParam();
    LootScene s;
    if (c.capacity >= 0) s.f.store.set("capacity", c.capacity);
    s.playerObj.setTag(c.tag);
    s.capsule.isTrigger = c.trigger;
    LootBox& box = s.addBox({0, 0, 0});
    LootBox& other = s.addBox({20, 0, 0});
    box.Empty = c.empty;
    box.first = c.first;
    s.player.scavenge = c.scavenge;
    s.player.cap = c.cap;
    s.begin();
    if (c.alreadyLooting) {
        s.player.looting = true;
        s.player.lootbox = &other.gameObject();
    }
    s.walkInto(box);

    const bool looting = c.loots || c.alreadyLooting;
    EXPECT_EQ(s.player.looting, looting);
    EXPECT_EQ(s.player.lootbox, c.loots            ? &box.gameObject()
                                : c.alreadyLooting ? &other.gameObject()
                                                   : nullptr);
    EXPECT_EQ(box.player, c.loots ? &s.playerObj : nullptr);
    EXPECT_EQ(s.lootUI.activeSelf(), c.loots);
    EXPECT_EQ(s.rig.running, !c.loots);
    EXPECT_EQ(s.max.isPlaying(), c.maxPlays);
    EXPECT_FALSE(box.Loots[0]->activeSelf()) << "walking in reveals nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, LootGate, ::testing::ValuesIn(kGate),
                         [](const auto& info) { return std::string(info.param.name); });

// Taps as the loot animation's event gives them.
struct TapCase {
    int items;
    // Items shown after each tap.
    int revealed[3];
};

TEST(LootTaps, TwoAndFiveItemBoxesEmptyInThreeTaps) {
    for (const TapCase& c : {TapCase{2, {1, 2, 2}}, TapCase{5, {1, 2, 5}}}) {
        LootScene s;
        std::vector<std::string> tags(static_cast<size_t>(c.items), "wood");
        tags.back() = "";  // the last item carries no ItemDrop
        LootBox& box = s.addBox({0, 0, 0}, {});
        for (const auto& t : tags) s.addItem(box, t, !t.empty());
        s.begin();
        s.walkInto(box);
        ASSERT_TRUE(s.player.looting);
        const Quat closed = s.lid(box).localRotation();
        const float slider[] = {0.34f, 0.68f, 1.0f};
        for (int tap = 0; tap < 3; ++tap) {
            s.player.lootanim();
            EXPECT_NEAR(s.slider.value(), slider[tap], 1e-5f) << c.items << " items, tap " << tap + 1;
            EXPECT_TRUE(s.smoke.isPlaying());
            int shown = 0;
            for (GameObject* item : box.Loots) shown += item->activeSelf() ? 1 : 0;
            EXPECT_EQ(shown, c.revealed[tap]) << c.items << " items, tap " << tap + 1;
            if (tap == 0) {
                EXPECT_LT(angle(s.lid(box).localRotation(), Quat::euler(-110, 0, 0)), 0.01f);
                EXPECT_GT(angle(closed, Quat::euler(-110, 0, 0)), 100.0f);
            }
            EXPECT_EQ(s.player.looting, tap < 2);
            EXPECT_EQ(box.Empty, tap == 2);
            EXPECT_EQ(s.player.TapLoot, tap < 2 ? tap + 1 : 0);
            s.f.step();
        }
        GameObject* plain = box.Loots.back();
        EXPECT_EQ(plain->parent(), c.items == 2 ? &box.gameObject() : nullptr)
            << "a plain item is detached on the closing tap only";
        EXPECT_EQ(s.player.cap, 1);
        EXPECT_TRUE(s.max.isPlaying()) << "the one load the capacity allows is carried";
    }
}

TEST(LootTaps, ALidAlreadyHiddenStaysClosed) {
    LootScene s;
    LootBox& box = s.addBox({0, 0, 0});
    s.lid(box).setActive(false);
    s.begin();
    s.walkInto(box);
    s.player.lootanim();
    EXPECT_LT(angle(s.lid(box).localRotation(), Quat::identity()), 0.01f);
}

// A second box entered within the second after the first was emptied keeps its panel and its
// size; the first box shrinks.
TEST(LootPanel, ClosesASecondAfterTheLastTap_ShrinkingTheBoxThatTapEmptied) {
    LootScene s;
    s.f.store.set("capacity", 2);
    LootBox& a = s.addBox({0, 0, 0});
    LootBox& b = s.addBox({6, 0, 0});
    s.begin();
    s.walkInto(a);
    for (int tap = 0; tap < 3; ++tap) s.player.lootanim();
    s.f.simulate(0.5);
    s.walkInto(b);
    ASSERT_TRUE(s.player.looting);
    ASSERT_EQ(s.player.lootbox, &b.gameObject());
    s.player.lootanim();
    s.f.simulate(0.6);  // the first close is due now
    EXPECT_TRUE(s.lootUI.activeSelf()) << "the panel stays for the box being looted";
    EXPECT_TRUE(s.player.looting);
    s.f.simulate(1);
    EXPECT_TRUE(approxEqual(a.gameObject().localScale(), Vec3())) << "the emptied box has shrunk";
    EXPECT_TRUE(approxEqual(b.gameObject().localScale(), Vec3::one()))
        << "the box being looted keeps its size";

    s.player.lootanim();
    s.player.lootanim();
    s.f.simulate(0.9);
    EXPECT_TRUE(s.lootUI.activeSelf());
    s.f.simulate(0.2);
    EXPECT_FALSE(s.lootUI.activeSelf());
    EXPECT_EQ(s.slider.value(), 0);
    s.f.simulate(1);
    EXPECT_TRUE(approxEqual(b.gameObject().localScale(), Vec3()));
}

TEST(LootPanel, TheSliderIsResetEvenWhenThePanelIsAlreadyHidden) {
    LootScene s;
    LootBox& box = s.addBox({0, 0, 0});
    s.begin();
    s.walkInto(box);
    for (int tap = 0; tap < 3; ++tap) s.player.lootanim();
    s.lootUI.setActive(false);
    s.f.simulate(1.1);
    EXPECT_EQ(s.slider.value(), 0);
}

struct TutorialCase {
    const char* name;
    int tut;
    bool lineEnabled;
    int capacity;
    int32_t capMidLoot;  // set on the player between entering and the closing tap
    int tutAfter;
    bool button;
    bool maxPlays;
};

// The closing tap plays `max` and may step the tutorial while the loads carried, this box counted,
// do not exceed the capacity: also when they are still below it.
TEST(LootTutorial, AnEmptiedBoxAdvancesTheStageWhileTheGuideLineShows) {
    for (const TutorialCase& c : {TutorialCase{"stage 4, line shown", 4, true, 1, 0, 5, true, true},
                                  TutorialCase{"stage 4, line hidden", 4, false, 1, 0, 4, false, true},
                                  TutorialCase{"stage 5, line shown", 5, true, 1, 0, 6, true, true},
                                  TutorialCase{"tutorial done", 6, true, 1, 0, 6, false, true},
                                  TutorialCase{"below the capacity", 4, true, 2, 0, 5, true, true},
                                  TutorialCase{"beyond the capacity", 4, true, 1, 1, 4, false, false}}) {
        LootScene s;
        s.f.store.set("tut", c.tut);
        s.f.store.set("capacity", c.capacity);
        s.line.setEnabled(c.lineEnabled);
        LootBox& box = s.addBox({0, 0, 0});
        s.begin();
        s.panel.itembtn->setActive(false);
        s.walkInto(box);
        ASSERT_TRUE(s.player.looting) << c.name;
        s.player.cap = c.capMidLoot;
        for (int tap = 0; tap < 3; ++tap) s.player.lootanim();
        EXPECT_EQ(s.player.cap, c.capMidLoot + 1) << c.name;
        EXPECT_EQ(s.f.store.get("tut"), c.tutAfter) << c.name;
        EXPECT_EQ(s.panel.itembtn->activeSelf(), c.button) << c.name;
        EXPECT_EQ(s.max.isPlaying(), c.maxPlays) << c.name;
    }
}

// The loot animation's event after the box was emptied (a pass still running, a second pass)
// changes nothing: the box is not opened again and its first item is not paid twice.
TEST(LootTaps, AnEventAfterTheBoxIsEmptiedDoesNothing) {
    LootScene s;
    LootBox& box = s.addBox({0, 0, 0});
    s.begin();
    s.walkInto(box);
    for (int tap = 0; tap < 3; ++tap) s.player.lootanim();
    s.settle();
    const int32_t wood = s.f.store.get("wood");
    s.player.lootanim();
    EXPECT_FALSE(box.Loots[0]->activeSelf());
    EXPECT_EQ(s.player.TapLoot, 0);
    EXPECT_EQ(s.slider.value(), 0);
    s.settle();
    EXPECT_EQ(s.f.store.get("wood"), wood);
}

// Taps on the screen while looting, through the player's own loot animation and its event.
TEST(LootTaps, ScreenTapsEmptyTheBoxThroughTheAnimationEvent_OneEventPerPass) {
    LootScene s;
    auto& anim = s.playerObj.addComponent<Animator>();
    anim.controller = std::string(HOLDOUT_CONTENT_DIR) + "/anim/player.json";
    test::addGunHolder(s.f, s.playerObj);
    LootBox& box = s.addBox({0, 0, 0}, {"wood", "wood", "metal"});
    s.begin();
    s.walkInto(box);
    auto tap = [&] {
        s.f.runtime.input().pointerDown({300, 300});
        s.f.step();
        s.f.runtime.input().pointerUp();
        s.f.step();
    };
    tap();
    ASSERT_EQ(anim.nextStateName(), "loot") << "blending into the loot state";
    tap();  // inside the blend: no second trigger
    s.f.simulate(0.7);
    EXPECT_EQ(s.player.TapLoot, 1) << "one pass, one event";
    EXPECT_EQ(anim.currentStateName(), "idle");
    for (int i = 0; i < 2; ++i) {
        tap();
        s.f.simulate(0.7);
    }
    EXPECT_TRUE(box.Empty);
    EXPECT_FALSE(s.player.looting);
    s.settle();
    EXPECT_EQ(s.f.store.get("wood"), 15 + 6);
    EXPECT_EQ(s.f.store.get("metal"), 3);
}

}  // namespace
}  // namespace holdout
