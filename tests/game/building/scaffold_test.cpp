// Scaffold unlock points: the drain step by step with its timing, completion and its charge,
// running out of material, the two-material points, the stored chain, the tutorial's last step,
// and the mends for points completed on their first step.

#include <gtest/gtest.h>

#include "game/building/UnlockScaffold.h"
#include "game/building/UnlockScaffold1.h"
#include "game/building/UnlockScene.h"

namespace holdout {
namespace {

using test::UnlockScene;

template <class P>
P& woodPoint(UnlockScene& s, int32_t need, int32_t num = 1) {
    P& p = s.addPoint<P>();
    p.wood = true;
    p.woodneeded = need;
    p.ScaffoldNum = num;
    return p;
}

// A wood-and-metal point of the first chain, with its metal label, and the materials in store.
UnlockScaffold& bothPoint(UnlockScene& s, int32_t woodNeed, int32_t metalNeed, int32_t wood, int32_t metal) {
    auto& p = woodPoint<UnlockScaffold>(s, woodNeed);
    p.metal = true;
    p.metalneeded = metalNeed;
    p.price1 = &s.price1;
    s.f.store.set("wood", wood);
    s.f.store.set("metal", metal);
    return p;
}

// With the body inside from the start, the entry comes at the first physics step (frame 2).
template <class P>
void drainsStepByStepAndCompletes(int framesTo29) {
    UnlockScene s;
    P& p = woodPoint<P>(s, 30);
    s.f.store.set("wood", 50);
    s.player.cap = 1;
    s.playerObj.setPosition(Vec3::zero());
    s.f.begin();
    s.f.step(2);
    EXPECT_EQ(s.price.text, "1/30");
    EXPECT_TRUE(s.sink.Resourcego);
    EXPECT_EQ(s.sink.goResourcepos, &s.pointObj);
    EXPECT_EQ(s.player.cap, 0);
    EXPECT_EQ(p.player, &s.playerObj);

    s.f.step(framesTo29 - 2);
    EXPECT_EQ(s.price.text, "29/30");
    EXPECT_FLOAT_EQ(s.fill.fillAmount(), 29.0f / 30);
    EXPECT_TRUE(s.pointObj.activeSelf());
    // Charged only at completion.
    EXPECT_EQ(s.f.store.get("wood"), 50);

    s.f.step();
    EXPECT_EQ(s.price.text, "30/30");
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_EQ(s.f.store.get("wood"), 20);
    EXPECT_EQ(s.f.store.get(std::is_same_v<P, UnlockScaffold> ? "scaffold" : "scaffold1"), 1);
    EXPECT_FALSE(s.sink.Resourcego);
    EXPECT_FALSE(s.anyPieceActive());
    // Raised: the animated one from zero scale by its "appear" state, the other as it is.
    EXPECT_TRUE(s.raised.activeSelf());
    EXPECT_TRUE(s.plain.activeSelf());
    EXPECT_LT(s.raised.localScale().x, UnlockScene::kRaisedScale.x);
    s.f.simulate(1.0);
    EXPECT_TRUE(s.raised.localScale().exactlyEquals(UnlockScene::kRaisedScale));
    EXPECT_EQ(s.f.store.get("wood"), 20);
}

TEST(Scaffold, DrainsOneWoodPerStepAndCompletesAtTheNeed_TwiceAsFastOnTheSecondChain) {
    {
        SCOPED_TRACE("UnlockScaffold");
        drainsStepByStepAndCompletes<UnlockScaffold>(349);
    }
    {
        SCOPED_TRACE("UnlockScaffold1");
        drainsStepByStepAndCompletes<UnlockScaffold1>(175);
    }
}

TEST(Scaffold, RunningOutOfWoodStopsTheStreamChargesNothingAndKeepsTheCount) {
    UnlockScene s;
    auto& p = woodPoint<UnlockScaffold1>(s, 30);
    s.f.store.set("wood", 10);
    s.begin();
    s.enter();
    s.f.simulate(0.5);
    EXPECT_TRUE(s.sink.Resourcego);
    EXPECT_TRUE(s.sink.woods[0]->activeSelf());
    s.f.simulate(1.0);
    EXPECT_EQ(p.moneynum, 10);
    EXPECT_EQ(s.price.text, "10/30");
    EXPECT_FALSE(s.sink.Resourcego);
    EXPECT_FALSE(s.anyPieceActive());
    for (GameObject* w : s.sink.woods) EXPECT_TRUE(w->localPosition().exactlyEquals(UnlockScene::kPieceHome));
    EXPECT_EQ(s.f.store.get("wood"), 10);
    EXPECT_FALSE(s.f.store.has("scaffold1"));

    // Wood collected while inside does not extend the drain; after a new entry the count resumes.
    s.f.store.set("wood", 40);
    s.f.simulate(0.5);
    EXPECT_EQ(p.moneynum, 10);
    s.leave();
    EXPECT_EQ(s.price.text, "10/30");
    s.enter();
    EXPECT_EQ(p.moneynum, 11);
    s.f.simulate(2.5);
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_EQ(s.f.store.get("wood"), 10);
}

TEST(Scaffold, LeavingPausesTheDrain_EvenByAReachVolume_WhichCannotStartOne) {
    UnlockScene s;
    auto& p = woodPoint<UnlockScaffold>(s, 30);
    s.f.store.set("wood", 50);
    s.begin();
    // The reach volume is tagged like the player but is a trigger: it starts nothing.
    s.reachObj.setPosition(Vec3::zero());
    s.f.step(2);
    EXPECT_EQ(p.moneynum, 0);
    s.enter();
    s.f.simulate(1.0);
    const int32_t counted = p.moneynum;
    EXPECT_GT(counted, 1);
    s.reachObj.setPosition(UnlockScene::kAway);
    s.f.step(2);
    s.f.simulate(1.0);
    EXPECT_EQ(p.moneynum, counted);
    EXPECT_EQ(s.f.store.get("wood"), 50);
}

TEST(Scaffold, AWoodAndMetalPointChargesOnlyTheMaterialThatCompletesIt) {
    UnlockScene s;
    auto& p = bothPoint(s, 5, 20, 50, 50);
    s.player.cap = 3;
    s.begin();
    s.enter();
    EXPECT_EQ(s.player.cap, 1);
    EXPECT_TRUE(s.sink.Resourcego && s.sink.Resourcego1);
    s.f.simulate(0.5);
    EXPECT_FLOAT_EQ(s.fill.fillAmount(), float(p.moneynum + p.moneynum1) / 25);
    s.f.simulate(1.0);
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_EQ(s.f.store.get("wood"), 45);
    EXPECT_EQ(s.f.store.get("metal"), 50);
    // Both count in step; wood's fifth step comes first and ends the metal routine with the point.
    EXPECT_EQ(s.price1.text, "4/20");
    EXPECT_FALSE(s.sink.Resourcego || s.sink.Resourcego1);
    EXPECT_FALSE(s.anyPieceActive());

    // With no wood at all only the metal routine runs, and metal completes it.
    UnlockScene m;
    bothPoint(m, 5, 4, 0, 9);
    m.begin();
    m.enter();
    EXPECT_FALSE(m.sink.Resourcego);
    EXPECT_TRUE(m.sink.Resourcego1);
    m.f.simulate(1.0);
    EXPECT_FALSE(m.pointObj.activeSelf());
    EXPECT_EQ(m.f.store.get("metal"), 5);
    EXPECT_EQ(m.f.store.get("wood"), 0);
    EXPECT_EQ(m.price.text, "0/5");
}

TEST(Scaffold, APointOfTheStoredChainIsDoneAtLoad) {
    UnlockScene s;
    woodPoint<UnlockScaffold>(s, 10, 2);
    s.raised.setActive(false);
    s.f.store.set("scaffold", 3);
    s.begin();
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_TRUE(s.raised.activeSelf());
    EXPECT_TRUE(s.plain.activeSelf());
    EXPECT_TRUE(s.raised.localScale().exactlyEquals(UnlockScene::kRaisedScale));
    EXPECT_EQ(s.raised.getComponent<Animator>()->currentStateName(), "standing");
    EXPECT_EQ(s.price.text, "0/10");

    UnlockScene w;
    woodPoint<UnlockScaffold>(w, 10, 4);
    w.f.store.set("scaffold", 3);
    w.begin();
    EXPECT_TRUE(w.pointObj.activeSelf());
    EXPECT_FALSE(w.raised.activeSelf());
    EXPECT_FALSE(w.plain.activeSelf());
}

// The stored chain value is the highest completed number, even when the content lets a later
// point of the chain be finished first.
TEST(Scaffold, CompletingAnEarlierPointNeverLowersTheChain) {
    UnlockScene s;
    woodPoint<UnlockScaffold>(s, 3, 1);
    s.f.store.set("wood", 10);
    s.begin();
    s.f.store.set("scaffold", 4);  // a later point completed meanwhile
    s.enter();
    s.f.simulate(1.0);
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_EQ(s.f.store.get("scaffold"), 4);
}

TEST(Scaffold, TheTutorialsLastStepMovesFiveToSixOnly_AndTheWatchtowerShowsTheDay) {
    const struct {
        bool first;  // UnlockScaffold, else UnlockScaffold1
        int32_t stage, after;
        bool shown;
    } cases[] = {{true, 5, 6, true}, {true, 4, 4, false}, {true, 6, 6, false}, {false, 5, 6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first ? "UnlockScaffold" : "UnlockScaffold1") + " at stage " +
                     std::to_string(c.stage));
        UnlockScene s;
        if (c.first)
            woodPoint<UnlockScaffold>(s, 30);
        else
            woodPoint<UnlockScaffold1>(s, 30);
        GameObject& panel = s.f.object("DayPanel");
        panel.setActive(false);
        s.player.dayCounter = &s.f.object("Fill", &panel).addComponent<Image>();
        GameObject& hint = s.f.object("LootHint");
        hint.setActive(false);
        s.player.loothint = &hint;
        s.f.store.set("tut", c.stage);
        s.begin();
        s.enter();
        EXPECT_EQ(s.f.store.get("tut"), c.after);
        EXPECT_EQ(panel.activeSelf(), c.shown);
        EXPECT_EQ(hint.activeSelf(), c.shown);
    }
}

// A need of 1 completes on the first step, inside the entry. Nothing must keep flying at the
// dead point, and metal must not be counted or charged after wood has completed it.
TEST(Scaffold, APointCompletedOnItsFirstStepStartsNoStreamAndChargesOneMaterial) {
    UnlockScene s;
    auto& p = bothPoint(s, 1, 1, 5, 5);
    s.player.cap = 2;
    s.begin();
    s.enter();
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_EQ(s.f.store.get("wood"), 4);
    EXPECT_EQ(s.f.store.get("metal"), 5);
    EXPECT_EQ(p.moneynum1, 0);
    EXPECT_EQ(s.price1.text, "0/1");
    EXPECT_EQ(s.player.cap, 0);
    s.f.simulate(2.0);
    EXPECT_FALSE(s.sink.Resourcego || s.sink.Resourcego1);
    EXPECT_FALSE(s.anyPieceActive());
}

TEST(Scaffold, AGaugeWithNothingToPayShowsFull) {
    UnlockScene s;
    woodPoint<UnlockScaffold1>(s, 0);
    s.f.store.set("wood", 3);
    s.begin();
    s.enter();
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_FLOAT_EQ(s.fill.fillAmount(), 1.0f);
    EXPECT_EQ(s.f.store.get("wood"), 3);
}

// A solid body tagged "Player" without the player's components still counts in; what needs the
// missing partner is skipped.
TEST(Scaffold, ABodyWithoutPlayerOrSinkStillPays) {
    UnlockScene s;
    woodPoint<UnlockScaffold1>(s, 4);
    s.f.store.set("wood", 9);
    GameObject& other = s.f.object("Other");
    other.setTag("Player");
    other.setPosition(UnlockScene::kAway);
    other.addComponent<Rigidbody>().isKinematic = true;
    other.addComponent<SphereCollider>().radius = 0.4f;
    s.begin();
    other.setPosition(Vec3::zero());
    s.f.simulate(1.0);
    EXPECT_FALSE(s.pointObj.activeSelf());
    EXPECT_EQ(s.f.store.get("wood"), 5);
    EXPECT_FALSE(s.sink.Resourcego);
}

}  // namespace
}  // namespace holdout
