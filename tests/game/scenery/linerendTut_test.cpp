// The tutorial's guide line: the restart of an unfinished tutorial and the end of a finished one at
// the start, and what each stage draws and changes.

#include "game/scenery/linerendTut.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/LineRenderer.h"
#include "game/loot/LootBox.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

struct TutorialScene {
    SimFixture f;
    GameObject& playerObj = f.object("Player");
    Player& player = playerObj.addComponent<Player>();
    test::AmmoPanels ammo{f, player};
    GameObject& tutorialObj = f.object("Tutorial");
    LineRenderer& line = tutorialObj.addComponent<LineRenderer>();
    linerendTut& tut = tutorialObj.addComponent<linerendTut>();
    GameObject& bat = f.object("Bat");
    GameObject* points[6] = {};
    LootBox* box = nullptr;

    TutorialScene() {
        // The player's own day cycle plays no part here.
        player.setEnabled(false);
        player.scavenge = true;
        playerObj.setPosition({1, 0, 2});
        line.setPositionCount(2);
        for (int i = 0; i < 6; ++i) {
            if (i == 1) continue;
            points[i] = &f.object("Point" + std::to_string(i));
            points[i]->setPosition({10.0f * static_cast<float>(i), 0, 5});
        }
        // Stage 3 switches this container on; the stage-4 box sits inactive below its point.
        points[3]->setActive(false);
        auto& boxObj = f.object("Box", &f.object("Pile", points[4]));
        boxObj.setActive(false);
        boxObj.addComponent<Animator>();
        box = &boxObj.addComponent<LootBox>();
        box->Loots = {&f.object("Item", &boxObj), &f.object("Item", &boxObj)};
        tut.player = &playerObj;
        tut.points.assign(points, points + 6);
        tut.bat = &bat;
    }
    void begin(std::optional<int> stored) {
        if (stored) f.store.set("tut", *stored);
        f.begin();
        f.step();
    }
    void stage(int s) {
        f.store.set("tut", s);
        f.step();
    }
    void expectLineTo(const GameObject& point) {
        const Vec3 lift{0, 0.2f, 0};
        EXPECT_TRUE(approxEqual(line.getPosition(0), playerObj.position() + lift));
        EXPECT_TRUE(approxEqual(line.getPosition(1), point.position() + lift));
    }
};

TEST(linerendTut, AnUnfinishedTutorialRestartsAtZero_AFinishedOneIsGoneWithItsBat) {
    const struct {
        std::optional<int> stored;
        int after;
        bool running;
    } cases[] = {{std::nullopt, 0, true}, {0, 0, true}, {3, 0, true}, {4, 0, true}, {5, 0, true},
                 {6, 6, false},           {7, 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-1));
        TutorialScene s;
        s.begin(c.stored);
        EXPECT_EQ(s.f.store.get("tut"), c.after);
        EXPECT_EQ(s.tutorialObj.activeSelf(), c.running);
        EXPECT_EQ(s.bat.activeSelf(), c.running);
        // Scavenging waits for the tutorial; after it, the player keeps what the content gave it.
        EXPECT_EQ(s.player.scavenge, !c.running);
        EXPECT_EQ(s.tut.lineRenderer, &s.line);
        // A restart from stage 4 leaves the box alone until stage 4 comes again.
        EXPECT_FALSE(s.box->first);
        EXPECT_FALSE(s.points[3]->activeSelf());
        if (c.running) s.expectLineTo(*s.points[0]);
    }
}

TEST(linerendTut, EachStageDrawsToItsPointAndMakesItsChange) {
    TutorialScene s;
    s.begin(0);
    s.playerObj.setPosition({-3, 0, 7});
    s.f.step();
    s.expectLineTo(*s.points[0]);

    // Stage 1 draws nothing: the line stays hidden where it was, wherever the player goes.
    const Vec3 was = s.line.getPosition(0);
    s.stage(1);
    EXPECT_FALSE(s.line.enabled());
    s.playerObj.setPosition({4, 0, -6});
    s.f.step();
    EXPECT_TRUE(approxEqual(s.line.getPosition(0), was));

    s.stage(2);
    EXPECT_TRUE(s.line.enabled());
    s.expectLineTo(*s.points[2]);

    // Stage 3 switches its point on in every frame it lasts.
    s.stage(3);
    EXPECT_TRUE(s.points[3]->activeSelf());
    s.expectLineTo(*s.points[3]);
    s.points[3]->setActive(false);
    s.f.step();
    EXPECT_TRUE(s.points[3]->activeSelf());

    // Stage 4 marks the box below its point once: a box unmarked again stays so.
    s.stage(4);
    EXPECT_TRUE(s.box->first);
    EXPECT_TRUE(s.tut.one);
    s.expectLineTo(*s.points[4]);
    s.box->first = false;
    s.f.step();
    EXPECT_FALSE(s.box->first);

    s.stage(5);
    s.expectLineTo(*s.points[5]);

    // Stage 6 allows scavenging in its first frame and the line goes with its object.
    s.player.scavenge = false;
    s.stage(6);
    EXPECT_TRUE(s.player.scavenge);
    EXPECT_FALSE(s.tutorialObj.activeSelf());
    EXPECT_EQ(s.f.store.get("tut"), 6);
    const Vec3 last = s.line.getPosition(0);
    s.playerObj.setPosition({20, 0, 20});
    s.f.step();
    EXPECT_TRUE(approxEqual(s.line.getPosition(0), last));
    // The bat stays: only a later start without the tutorial hides it.
    EXPECT_TRUE(s.bat.activeSelf());
}

}  // namespace
}  // namespace holdout
