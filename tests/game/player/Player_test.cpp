// The player's day and wave cycle: the day gauge, the day's end, the wave's clear, the start point
// and the ammunition panels.

#include "game/player/Player.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/movement/bike.h"
#include "game/movement/cameramovement.h"
#include "game/player/AmmoPanels.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// The light holds this colour before the first frame, and the wave test expects exactly this value
// back once the wave is cleared.
const Color kDay{1, 0.95f, 0.8f, 1};

// A player with its HUD pieces, the camera rig with the light, and two start points.
struct DayScene {
    // This only builds and wires the objects. Each test sets the store and adjusts the fields it
    // needs before f.begin(), because the label, the panels and the start position are checked as
    // results of the start.
    explicit DayScene(SimFixture& f, bool panelShown = false) {
        auto& lightObj = f.object("Sun");
        light = &lightObj.addComponent<Light>();
        light->color = kDay;

        auto& playerObj = f.object("Player");
        playerObj.setTag("Player");
        player = &playerObj.addComponent<Player>();

        auto& cam = f.object("Camera");
        cam.setTag("MainCamera");
        rig = &cam.addComponent<cameramovement>();
        rig->target = &playerObj;
        rig->light = light;

        auto& panel = f.object("Timer");
        panel.setActive(panelShown);
        // The fill image must sit under the panel: the tests reach the panel as the gauge's
        // parent, and the player's timer is expected to be that same object.
        gauge = &f.object("Fill", &panel).addComponent<Image>();
        gauge->setFillAmount(0);
        dayLabel = &f.object("Day").addComponent<Text>();
        auto& bannerObj = f.object("Banner");
        bannerObj.setActive(false);
        banner = &bannerObj.addComponent<Text>();
        hint = &f.object("LootHint");
        hint->setActive(false);
        // The push order matters, since the labels are found by index: 0 shows the pistol's
        // ammunition, 1 the assault rifle's and 2 the shotgun's.
        for (int i = 0; i < 3; ++i) {
            auto& ammoPanel = f.object("AmmoPanel" + std::to_string(i));
            ammoPanel.setActive(false);
            panels[i] = &ammoPanel;
            player->ammos.push_back(&f.object("Label", &ammoPanel).addComponent<Text>());
        }
        // A start point's index is the city number it serves, so city 0 starts at x = 0 and city 1
        // at x = 100.
        for (float x : {0.0f, 100.0f}) {
            auto& p = f.object("Start");
            p.setPosition({x, 0, -40});
            player->startingPoints.push_back(&p);
        }
        player->dayCounter = gauge;
        player->daynumber = dayLabel;
        player->zombieWave = banner;
        player->loothint = hint;
    }

    Light* light;
    Player* player;
    cameramovement* rig;
    Image* gauge;
    Text* dayLabel;
    Text* banner;
    GameObject* hint;
    GameObject* panels[3];
};

TEST(PlayerDay, FirstDayEndsAfterAThirtiethOfTheRateAndRaisesTheWave) {
    SimFixture f;
    f.store.set("tut", 6);
    DayScene s(f);
    // The spawner is not part of this scene: stand in for the wave it would release.
    s.player->wavezombieNuml = 3;
    f.begin();
    f.step();
    EXPECT_EQ(s.dayLabel->text, "D1");
    EXPECT_TRUE(s.gauge->gameObject().parent()->activeSelf()) << "the tutorial is over: the panel shows";
    EXPECT_TRUE(s.hint->activeSelf());

    f.simulate(33.0);
    EXPECT_FALSE(s.player->daycountstop) << "not yet full at 33 s";
    // Nothing writes the key before the day ends, so its mere presence marks the end of a day.
    EXPECT_FALSE(f.store.has("day"));
    f.simulate(0.5);
    EXPECT_EQ(f.store.get("day"), 1);
    EXPECT_EQ(s.dayLabel->text, "D2");
    EXPECT_EQ(s.banner->text, "ZOMBIE WAVE 1");
    EXPECT_TRUE(s.banner->gameObject().activeSelf());
    EXPECT_TRUE(s.player->daycountstop);
    EXPECT_TRUE(s.player->checkwave);
    EXPECT_FALSE(s.player->scavenge);
    EXPECT_FALSE(s.hint->activeSelf());
    EXPECT_TRUE(s.light->color == s.rig->night);

    f.simulate(1.6);
    EXPECT_FALSE(s.banner->gameObject().activeSelf()) << "the banner hides 1.5 s after the day's end";
    EXPECT_EQ(f.store.get("day"), 1) << "the stopped gauge ends no second day";
}

// A save edited to the last day keeps it: the count stops at the int32 limit instead of wrapping.
TEST(PlayerDay, TheLastDayOfTheRangeEndsWithoutWrapping) {
    SimFixture f;
    f.store.set("tut", 6);
    f.store.set("day", std::numeric_limits<int32_t>::max());
    DayScene s(f);
    s.player->wavezombieNuml = 3;
    f.begin();
    f.step();
    // The label is one above the stored day even at the int32 limit, so that sum has to be made in
    // a wider type.
    EXPECT_EQ(s.dayLabel->text, "D2147483648");
    f.simulate(34.0);
    EXPECT_EQ(f.store.get("day"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.banner->text, "ZOMBIE WAVE 2147483647");
}

// Whatever the frame rate, the day ends in the frame whose accumulated time reaches 1 / 0.03 s.
TEST(PlayerDay, DayLengthDoesNotDependOnTheFrameRate) {
    for (float dt : {1.0f / 60, 1.0f / 30, 0.1f, 0.25f}) {
        SimFixture f(1, dt);
        f.store.set("tut", 6);
        DayScene s(f);
        s.player->wavezombieNuml = 1;
        f.begin();
        int frames = 0;
        // The store is new for each frame length, so the key is absent at first. The frame limit
        // keeps a day that never ends from hanging the test; the upper bound below then fails
        // instead.
        while (!f.store.has("day") && frames < 100000) {
            f.step();
            ++frames;
        }
        const double elapsed = frames * static_cast<double>(dt);
        // The end may come late by less than one frame. With dt = 0.25, 133 frames give 33.25 s,
        // which is too short, so the day ends at frame 134, at 33.5 s. The 1e-3 allows for
        // rounding in the accumulated float.
        EXPECT_GE(elapsed, 1.0 / 0.03 - 1e-3) << "dt " << dt;
        EXPECT_LT(elapsed, 1.0 / 0.03 + dt + 1e-3) << "dt " << dt;
    }
}

TEST(PlayerDay, HiddenPanelStopsTheDay) {
    struct Case {
        const char* name;
        int tut;
        bool hideLater;
    };
    for (const Case& c : {Case{"tutorial not done: the panel keeps its hidden content state", 3, false},
                          Case{"panel hidden after the start", 6, true}}) {
        SimFixture f;
        f.store.set("tut", c.tut);
        DayScene s(f);
        f.begin();
        f.step();
        if (c.hideLater) s.gauge->gameObject().parent()->setActive(false);
        // 40 s is well beyond the 33.3 s a running gauge needs, so a missing day key proves that
        // the count stood still.
        f.simulate(40);
        EXPECT_FALSE(f.store.has("day")) << c.name;
        EXPECT_FALSE(s.player->checkwave) << c.name;
        // The bound is not zero because in the second case the gauge runs for the one step before
        // its panel is hidden.
        EXPECT_LT(s.gauge->fillAmount(), 0.1f) << c.name;
    }
}

// The panel is switched on by the finished tutorial but hangs under an inactive parent, so its own
// flag and its state in the hierarchy differ. One second of filling gives about 0.03, which is
// above the 0.02 asked for; a check of the whole hierarchy would leave the gauge at 0.
TEST(PlayerDay, TheGaugeFollowsThePanelsOwnFlagNotItsParents) {
    SimFixture f;
    f.store.set("tut", 6);
    DayScene s(f);
    auto& hud = f.object("Hud");
    hud.setActive(false);
    s.gauge->gameObject().parent()->setParent(&hud);
    f.begin();
    f.simulate(1);
    EXPECT_GT(s.gauge->fillAmount(), 0.02f);
}

TEST(PlayerWave, ClearsWhenTheKillsReachOrPassTheWaveSize) {
    struct Case {
        int wave;
        int killed;
        bool cleared;
    };
    for (const Case& c : {Case{5, 4, false}, Case{5, 5, true}, Case{5, 7, true}}) {
        SimFixture f;
        f.store.set("tut", 6);
        DayScene s(f);
        s.player->wavezombieNuml = c.wave;
        s.player->scavenge = true;
        f.begin();
        // 34 s carries the gauge past full (34 x 0.03 = 1.02), and a wave size above zero keeps
        // the wave open until the kills are set below.
        f.simulate(34);
        ASSERT_TRUE(s.player->checkwave);
        s.player->zombiekilled = c.killed;  // several kills can land in one frame
        f.step();
        EXPECT_EQ(!s.player->checkwave, c.cleared) << c.wave << " / " << c.killed;
        if (!c.cleared) continue;
        EXPECT_FALSE(s.player->daycountstop);
        EXPECT_TRUE(s.player->scavenge);
        EXPECT_EQ(s.player->wavezombieNuml, 0);
        EXPECT_EQ(s.player->zombiekilled, 0);
        EXPECT_TRUE(s.light->color == kDay);
        EXPECT_TRUE(s.hint->activeSelf());
        EXPECT_LT(s.gauge->fillAmount(), 0.01f) << "the next day starts from an empty gauge";
        // The clear has reset the wave size to 0, so this second wave closes as soon as its day
        // ends. The time left over is far too short for a third day, which is why the store holds
        // exactly 2.
        f.simulate(34);
        EXPECT_EQ(f.store.get("day"), 2) << "and ends like the first";
    }
}

// A wave the spawner leaves empty clears in the frame of the day's end.
TEST(PlayerWave, AnEmptyWaveClearsInTheSameFrame) {
    SimFixture f;
    f.store.set("tut", 6);
    DayScene s(f);
    f.begin();
    // 33.4 s is just past the end of the day (33.4 x 0.03 = 1.002). The wave size is left at 0, so
    // zero kills already reach it, yet the banner has been written before the wave closes.
    f.simulate(33.4);
    EXPECT_EQ(f.store.get("day"), 1);
    EXPECT_FALSE(s.player->checkwave);
    EXPECT_TRUE(s.player->scavenge);
    EXPECT_EQ(s.banner->text, "ZOMBIE WAVE 1");
}

// A stored city selects the start point of that index, and a missing key counts as city 0. With
// two start points, 2 and -5 are out of range, and the player stays where the scene placed it.
TEST(PlayerStart, PlacesThePlayerAtTheStoredCitysStartPoint) {
    struct Case {
        int city;  // -1: none stored
        Vec3 expected;
    };
    const Vec3 placed{3, 0, 7};
    for (const Case& c : {Case{-1, {0, 0, -40}}, Case{0, {0, 0, -40}}, Case{1, {100, 0, -40}},
                          Case{2, placed}, Case{-5, placed}}) {
        SimFixture f;
        if (c.city != -1) f.store.set("city", c.city);
        DayScene s(f);
        s.player->gameObject().setPosition(placed);
        auto& dogs = f.object("Dogs");
        s.player->dogs = &dogs;
        f.begin();
        f.step();
        EXPECT_TRUE(approxEqual(s.player->gameObject().position(), c.expected)) << "city " << c.city;
        // The dogs are set 4 units along z from the player's final position, even when no start
        // point applies.
        EXPECT_TRUE(approxEqual(dogs.position(), c.expected + Vec3(0, 0, 4))) << "city " << c.city;
        if (c.city != -1) {
            EXPECT_EQ(f.store.get("city"), c.city) << "the stored city is not rewritten";
        }
    }
}

TEST(PlayerStart, SetsTheDayLabelAmmunitionAndTheRigsVehicle) {
    SimFixture f;
    f.store.set("day", 4);
    f.store.set("pistolAmmo", 7);
    f.store.set("shotgunAmmo", 12);
    DayScene s(f);
    // A bike as the city has one: its body, its handles and its fuel gauge.
    auto& bike = f.object("Bike");
    bike.addComponent<Rigidbody>().isKinematic = true;
    auto& ride = bike.addComponent<holdout::bike>();
    ride.handle = &f.object("Handle", &bike);
    ride.handle1 = &f.object("Handle1", &bike);
    ride.fuel = &f.object("Fuel");
    ride.fill = &f.object("Fill", ride.fuel).addComponent<Image>();
    ride.nofuel = &f.object("NoFuel");
    s.player->bike = &bike;
    f.begin();
    f.step();
    EXPECT_EQ(s.dayLabel->text, "D5");
    EXPECT_EQ(s.player->ammos[0]->text, "7");
    EXPECT_EQ(s.player->ammos[1]->text, "32");
    // No assault ammunition is stored here, so the label shows the progress record's default of
    // 32.
    EXPECT_EQ(s.player->ammos[2]->text, "12");
    EXPECT_EQ(s.rig->target1, &bike);
    EXPECT_EQ(s.player->timer, s.gauge->gameObject().parent());
    EXPECT_FALSE(s.player->timer->activeSelf()) << "tutorial not done";
    EXPECT_FALSE(s.panels[0]->activeSelf());
}

// The first panel follows gun1. The flamethrower alone is enough to show the second panel, as the
// row 0, 0, 1 has it. The third panel is switched on beforehand and must stay on whatever is
// owned.
TEST(PlayerGuns, OwnedGunsShowTheirPanelsAndNothingIsHidden) {
    struct Case {
        int gun1, gun2, ft;
        bool shown[3];
    };
    for (const Case& c : {Case{0, 0, 0, {false, false, false}}, Case{1, 0, 0, {true, false, false}},
                          Case{0, 1, 1, {false, true, false}}, Case{0, 0, 1, {false, true, false}},
                          Case{1, 1, 1, {true, true, false}}}) {
        SimFixture f;
        f.store.set("tut", 6);
        f.store.set("gun1", c.gun1);
        f.store.set("gun2", c.gun2);
        f.store.set("flamethrower", c.ft);
        DayScene s(f);
        s.panels[2]->setActive(true);  // shown by the content: gunActive never hides
        f.begin();
        f.step();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(s.panels[i]->activeSelf(), c.shown[i]) << c.gun1 << c.gun2 << c.ft << " panel " << i;
        EXPECT_TRUE(s.panels[2]->activeSelf());
    }
}

TEST(PlayerAmmo, UpdateAmmoReadsTheStoreEachTime) {
    SimFixture f;
    DayScene s(f);
    f.begin();
    f.step();
    // The store changes after the start, when the label was already filled from the default, so
    // the new text can only come from a fresh read.
    f.store.set("assaultAmmo", 5);
    s.player->updateAmmo();
    EXPECT_EQ(s.player->ammos[1]->text, "5");
}

// The player stands at city 0's start point, (0, 0, -40). The first box is offset by (10, 3, 0);
// without the height that points along +x, a yaw of 90. The second is offset by (0, -2, -5), which
// gives 180.
TEST(PlayerLooting, TurnsTowardsTheBoxAboutTheVerticalOnly) {
    struct Case {
        const char* name;
        Vec3 box;
        Quat facing;
    };
    for (const Case& c :
         {Case{"to the right and above", {10, 3, -40}, Quat::euler(0, 90, 0)},
          Case{"behind and below", {0, -2, -45}, Quat::euler(0, 180, 0)},
          Case{"at the player itself: no direction, the identity", {0, 0, -40}, Quat::identity()}}) {
        SimFixture f;
        DayScene s(f);
        // The starting yaw of 40 matches none of the expected facings, so every row needs a real
        // turn, the identity case included.
        s.player->gameObject().setRotation(Quat::euler(0, 40, 0));
        auto& box = f.object("Box");
        box.setPosition(c.box);
        f.begin();
        f.step();
        s.player->looting = true;
        s.player->lootbox = &box;
        f.simulate(5);
        const Quat r = s.player->gameObject().rotation();
        // With x and z at zero and unit length, the rotation is purely about the vertical axis, so
        // the box's height has not tilted the player.
        EXPECT_NEAR(r.x, 0, 1e-5f) << c.name;
        EXPECT_NEAR(r.z, 0, 1e-5f) << c.name;
        EXPECT_NEAR(dot(r, r), 1, 1e-5f) << c.name;
        EXPECT_LT(angle(r, c.facing), 0.5f) << c.name;
    }
}

TEST(PlayerLooting, ATapStartsTheLootAnimationUnlessItIsPlaying) {
    SimFixture f;
    DayScene s(f);
    auto& anim = s.player->gameObject().addComponent<Animator>();
    anim.controller = std::string(HOLDOUT_CONTENT_DIR) + "/anim/player.json";
    test::addGunHolder(f, s.player->gameObject());
    f.begin();
    f.step();
    // The pointer is held for exactly one frame. Its release is seen only by the next step, so
    // each tap is followed by more simulation or comes last.
    auto tap = [&] {
        f.runtime.input().pointerDown({300, 300});
        f.step();
        f.runtime.input().pointerUp();
    };
    tap();
    f.simulate(0.15);
    EXPECT_EQ(anim.currentStateName(), "idle") << "not looting: taps are the joystick's";
    s.player->looting = true;
    tap();
    f.simulate(0.15);
    ASSERT_EQ(anim.currentStateName(), "loot");
    tap();
    // A trigger set now would stay set until the loot state ends and then play it again.
    EXPECT_FALSE(anim.getBool("loot")) << "no trigger while the loot state plays";
    // This is long enough for the loot state to finish. A trigger left over from the tap during
    // the animation would start a second pass instead of leaving the player idle.
    f.simulate(0.6);
    EXPECT_EQ(anim.currentStateName(), "idle") << "one pass only";
    tap();
    f.simulate(0.15);
    EXPECT_EQ(anim.currentStateName(), "loot");
}

}  // namespace
}  // namespace holdout
