// The way to the next city: kills counted every 0.05 s and charged at completion, "city" raised,
// the barrier's pieces sent their "off" animation; done at load once the city is stored.

#include <gtest/gtest.h>

#include "game/building/UnlockNextCity.h"
#include "game/building/UnlockScene.h"

namespace holdout {
namespace {

using test::UnlockScene;

struct NextCityScene : UnlockScene {
    UnlockNextCity& point = addPoint<UnlockNextCity>();
    GameObject& wreck = f.object("Wreck");
    GameObject& bare = f.object("Bare");

    explicit NextCityScene(int32_t need) {
        point.Kill = true;
        point.killNeeded = need;
        point.CityNum = 1;
        point.disappear = {&wreck, &bare};
        wreck.addComponent<Animator>().controller = test::kRaiseController;
    }
};

TEST(NextCity, KillsOpenTheWay_TheWrecksGoAndTheCityIsRaised) {
    NextCityScene s(100);
    s.f.store.set("kill", 130);
    s.player.cap = 1;
    s.begin();
    s.enter();
    EXPECT_EQ(s.price.text, "1/100");
    EXPECT_FALSE(s.sink.Resourcego);
    EXPECT_EQ(s.player.cap, 0);
    // 99 steps of 0.05 s after the first: 4.95 s.
    s.f.simulate(4.9);
    EXPECT_TRUE(s.pointObj.activeSelf());
    EXPECT_EQ(s.f.store.get("kill"), 130);
    s.f.simulate(0.1);
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_EQ(s.price.text, "100/100");
    EXPECT_EQ(s.f.store.get("kill"), 30);
    EXPECT_EQ(s.f.store.get("city"), 1);
    EXPECT_TRUE(s.raised.activeSelf());
    s.f.simulate(1.0);
    EXPECT_EQ(s.wreck.getComponent<Animator>()->currentStateName(), "off");
    EXPECT_TRUE(s.wreck.localScale().exactlyEquals(Vec3::zero()));
    // Without a controller a piece stays until the next load.
    EXPECT_TRUE(s.bare.activeSelf());
    EXPECT_TRUE(s.bare.localScale().exactlyEquals(Vec3::one()));
}

TEST(NextCity, FewerKillsThanNeededCountUpToTheKillsHeldAndResumeLater) {
    NextCityScene s(20);
    s.f.store.set("kill", 8);
    s.begin();
    s.enter();
    s.f.simulate(1.0);
    EXPECT_EQ(s.point.killnum, 8);
    EXPECT_EQ(s.f.store.get("kill"), 8);
    s.leave();
    s.f.store.set("kill", 25);
    s.enter();
    s.f.simulate(1.0);
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_EQ(s.f.store.get("kill"), 5);
    EXPECT_EQ(s.f.store.get("city"), 1);
}

TEST(NextCity, AnOpenWayIsDoneAtLoad_AndKillOffIgnoresEntries) {
    NextCityScene open(10);
    open.f.store.set("city", 1);
    open.begin();
    EXPECT_FALSE(open.pointObj.activeSelf());
    EXPECT_TRUE(open.raised.activeSelf());
    EXPECT_FALSE(open.wreck.activeSelf());
    EXPECT_FALSE(open.bare.activeSelf());

    NextCityScene off(10);
    off.point.Kill = false;
    off.f.store.set("kill", 50);
    off.begin();
    off.enter();
    off.f.simulate(1.0);
    EXPECT_EQ(off.point.killnum, 0);
    EXPECT_TRUE(off.pointObj.activeSelf());
    EXPECT_FALSE(off.raised.activeSelf());
}

}  // namespace
}  // namespace holdout
