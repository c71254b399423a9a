// The sink display: pieces join the stream 0.4 s apart, rise, fly to the target and start again
// from home; a stop sends them home hidden; a target under a moving rig is still reached.

#include <gtest/gtest.h>

#include "game/building/UnlockPoint.h"
#include "game/building/UnlockScene.h"

namespace holdout {
namespace {

using test::UnlockScene;

struct SinkScene : UnlockScene {
    GameObject& target = f.object("Target");
    SinkScene() {
        target.setPosition({6, 0, 4});
        begin();
        sink.time = static_cast<float>(f.scene().clock().time);
        sink.goResourcepos = &target;
        sink.Resourcego = true;
    }
};

TEST(Sink, PiecesJoinFourTenthsOfASecondApartAndTheSixthNeverFlies) {
    SinkScene s;
    const double start = s.sink.time;
    std::vector<double> joined(moneysink::kPieces + 1, -1);
    while (s.f.scene().clock().time - start < 2.5) {
        s.f.step();
        for (size_t i = 0; i < joined.size(); ++i)
            if (joined[i] < 0 && s.sink.woods[i]->activeSelf()) joined[i] = s.f.scene().clock().time - start;
    }
    for (int i = 0; i < moneysink::kPieces; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(joined[static_cast<size_t>(i)], i * 0.4);
        EXPECT_LT(joined[static_cast<size_t>(i)], i * 0.4 + 0.05);
    }
    EXPECT_LT(joined[moneysink::kPieces], 0);
    for (GameObject* m : s.sink.metals) EXPECT_FALSE(m->activeSelf());
}

TEST(Sink, APieceRisesThenFliesIntoTheTargetAndStartsAgainFromHome) {
    SinkScene s;
    GameObject& p = *s.sink.woods[0];
    bool flew = false, arrived = false;
    float smallest = 1;
    for (int i = 0; i < 300 && !arrived; ++i) {
        s.f.step();
        smallest = std::min(smallest, p.localScale().x / UnlockScene::kPieceScale.x);
        if (s.sink.wood0) {
            if (!flew) {
                EXPECT_GT(p.localPosition().y, moneysink::kRiseTop);
            }
            flew = true;
        } else if (flew) {
            arrived = true;
        }
    }
    ASSERT_TRUE(arrived);
    EXPECT_LT(smallest, 0.9f);
    EXPECT_TRUE(p.localPosition().exactlyEquals(UnlockScene::kPieceHome));
    EXPECT_TRUE(p.localScale().exactlyEquals(UnlockScene::kPieceScale));
}

// Under a turned rig, the world position read back after a move can miss the target by a rounding
// (it does for this pose, every time); the arrival must follow the move itself, or the piece hangs
// at the target for good.
TEST(Sink, APieceArrivesWhereTheReadBackPositionMissesTheTarget) {
    SinkScene s;
    s.playerObj.setPosition({20.3191528f, 0, -68.684021f});
    s.playerObj.setEulerAngles({0, 74.9332123f, 0});
    s.target.setPosition({135.97963f, -0.836381078f, -60.5874252f});
    int arrivals = 0;
    bool was = false;
    for (int i = 0; i < 1200; ++i) {
        s.f.step();
        if (was && !s.sink.wood0) ++arrivals;
        was = s.sink.wood0;
    }
    EXPECT_GE(arrivals, 2);
}

TEST(Sink, AStopSendsThePiecesHomeHiddenAtTheScaleTheyHad) {
    SinkScene s;
    s.f.simulate(0.3);
    const Vec3 shrunk = s.sink.woods[0]->localScale();
    EXPECT_LT(shrunk.x, UnlockScene::kPieceScale.x);
    UnlockPoint::stopStream(&s.sink, UnlockPoint::Material::Wood);
    EXPECT_FALSE(s.sink.Resourcego);
    for (GameObject* w : s.sink.woods) {
        EXPECT_FALSE(w->activeSelf());
        EXPECT_TRUE(w->localPosition().exactlyEquals(UnlockScene::kPieceHome));
    }
    EXPECT_TRUE(s.sink.woods[0]->localScale().exactlyEquals(shrunk));
    s.f.simulate(1.0);
    EXPECT_FALSE(s.anyPieceActive());
}

}  // namespace
}  // namespace holdout
