// The tutorial's path in the built-in city from the first box on: the fence point and the box
// behind it, the second small point on the way to the stage-4 box, and the watchtower that ends
// the tutorial. A tutorial restarted with the fences already built can still be finished: the drop
// points standing in for the built fences take the load carried before each box.

#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "engine/scene/Scene.h"
#include "game/loot/LootBox.h"
#include "game/player/Player.h"

namespace holdout {
namespace {

constexpr float kDt = 1.0f / 60;

struct CityTutorial {
    std::unique_ptr<Session> session;
    Player* player = nullptr;

    explicit CityTutorial(const SessionOptions& o) {
        std::string error;
        session = openSession(o, &error);
        EXPECT_TRUE(session) << error;
        if (!session) return;
        player = scene().find("Player")->getComponent<Player>();
        frames(1);
    }
    Scene& scene() { return session->scene(); }
    GameObject& at(const char* path) {
        GameObject* o = scene().find(path);
        if (!o) throw std::runtime_error(std::string("no object ") + path);
        return *o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) session->runtime().frame(kDt);
    }
    // Walks the player's body there at 5 m/s, then stands for `stand` seconds.
    void walkTo(Vec3 to, double stand = 0) {
        GameObject& body = player->gameObject();
        to.y = 0;
        auto flat = [&] { return Vec3{body.position().x, 0, body.position().z}; };
        for (int i = 0; i < 60 * 60 && !approxEqual(flat(), to); ++i) {
            body.setPosition(moveTowards(flat(), to, 5 * kDt));
            frames(1);
        }
        frames(static_cast<int>(stand * 60));
    }
    // The three loot taps, as the loot animation's events would make them.
    void lootIt() {
        for (int tap = 0; tap < 3; ++tap) {
            player->lootanim();
            frames(30);
        }
    }
    int tut() { return session->store().get("tut"); }
};

TEST(CityTutorial, FromTheFirstBoxToTheWatchtower_WithTheFencesNewOrAlreadyBuilt) {
    for (int built : {0, 2}) {
        SCOPED_TRACE(built ? "fences built before" : "fences new");
        SessionOptions o;
        o.sets = {{"tut", 3}, {"scaffold1", built}};
        CityTutorial c(o);
        ASSERT_TRUE(c.session);
        // The stored stage restarts, and the fences wait for stage 3.
        EXPECT_EQ(c.tut(), 0);
        EXPECT_FALSE(c.at("TutorialFences").activeSelf());
        EXPECT_FALSE(c.at("Canvas/DayGauge").activeSelf());
        EXPECT_FALSE(c.player->scavenge);

        // The bat, the dog and the first box behind us: stage 3, the first box's load carried.
        c.player->gameObject().setPosition({-20, 0, -33});
        c.session->store().set("tut", 3);
        c.player->cap = 1;
        c.frames(2);
        EXPECT_TRUE(c.at("TutorialFences").activeSelf());
        EXPECT_EQ(c.at("TutorialFences/Fence1").activeSelf(), !built);
        EXPECT_EQ(c.at("TutorialFences/Fence1Drop").activeSelf(), built > 0);
        EXPECT_EQ(c.at("TutorialFences/Raised/Fence1").activeSelf(), built > 0);

        // Through the fence point (or the drop point where it stood) to the box behind it.
        c.walkTo({-28, 0, -22}, built ? 0 : 1.0);
        EXPECT_EQ(c.player->cap, 0);
        EXPECT_EQ(c.session->store().get("scaffold1"), built ? 2 : 1);
        EXPECT_TRUE(c.at("TutorialFences/Raised/Fence1").activeSelf());
        c.walkTo({-28, 0, -18.5});
        ASSERT_TRUE(c.player->looting);
        EXPECT_EQ(c.player->lootbox, &c.at("TutorialFences/Box"));
        c.lootIt();
        EXPECT_EQ(c.tut(), 4);

        // Stage 4 marks the next box; the second small point lies on the way and takes the load.
        c.frames(1);
        EXPECT_TRUE(c.at("Loot/TutorialBoxes/Point4").getComponent<LootBox>()->first);
        EXPECT_EQ(c.player->cap, 1);
        c.walkTo({-28, 0, -40});
        EXPECT_EQ(c.player->cap, 0);
        c.walkTo({-28, 0, -49.5});
        ASSERT_TRUE(c.player->looting);
        EXPECT_EQ(c.player->lootbox, &c.at("Loot/TutorialBoxes/Point4"));
        c.lootIt();
        EXPECT_EQ(c.tut(), 5);

        // The watchtower ends it: scavenging, the day gauge and the loot hint; the line is gone.
        c.walkTo({-8, 0, -54}, 0.1);
        EXPECT_EQ(c.tut(), 6);
        EXPECT_TRUE(c.player->scavenge);
        EXPECT_TRUE(c.at("Canvas/DayGauge").activeSelf());
        EXPECT_TRUE(c.at("Canvas/LootHint").activeSelf());
        EXPECT_FALSE(c.at("Tutorial").activeSelf());
    }
}

}  // namespace
}  // namespace holdout
