// Figures: the pose follows the pace and the controller's state, the figure measures its pace from
// how its object moves, notes hits as falls of a watched field and picks a look per object without
// the game's random numbers.

#include "engine/render/Figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/FigurePose.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180;

// The widest swing of a stride is a quarter of the way through it.
FigurePose striding(FigureKind kind, float speed) {
    FigureMotion m;
    m.speed = speed;
    m.stride = kPi / 2;
    return poseFigure(kind, m);
}

TEST(FigurePose, WalkCycleFollowsTheSpeed) {
    // Standing still, walking and running: legs and arms swing wider, the knees fold more and the
    // body leans further as the pace rises; arms swing against the legs.
    const struct Case {
        FigureKind kind;
        float still, walk, run;
    } cases[] = {{FigureKind::Person, 0, 1.6f, 6}, {FigureKind::Zombie, 0, 1.6f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const FigurePose still = striding(c.kind, c.still), walk = striding(c.kind, c.walk),
                         run = striding(c.kind, c.run);
        EXPECT_EQ(still.leg[0], 0);
        EXPECT_EQ(still.leg[1], 0);
        EXPECT_GT(walk.leg[0], 15 * kDeg);
        EXPECT_NEAR(walk.leg[1], -walk.leg[0], 1e-6f) << "the legs swing in opposition";
        EXPECT_GT(run.leg[0], walk.leg[0] + 15 * kDeg);
        EXPECT_GT(run.knee[1], walk.knee[1]);
        EXPECT_GT(run.lean, walk.lean);
        EXPECT_GT(walk.lean, still.lean);
        if (c.kind == FigureKind::Person) {
            EXPECT_LT(walk.arm[0], 0) << "the left arm swings back as the left leg goes forward";
            EXPECT_GT(run.arm[1], walk.arm[1]);
        } else {
            EXPECT_GT(walk.arm[0], 60 * kDeg) << "a zombie reaches out in front";
        }
    }
    // A dog's diagonal legs go together.
    const FigurePose dog = striding(FigureKind::Dog, 5);
    EXPECT_GT(dog.leg[0], 20 * kDeg);
    EXPECT_EQ(dog.leg[0], dog.leg[3]);
    EXPECT_EQ(dog.leg[1], dog.leg[2]);
    EXPECT_EQ(striding(FigureKind::Dog, 0).leg[0], 0);
}

TEST(FigurePose, DeathFallsOverAndLiesDown) {
    const struct Case {
        FigureKind kind;
        const char* state;
        bool side;
    } cases[] = {{FigureKind::Zombie, "die", false},
                 {FigureKind::Zombie, "die1", true},
                 {FigureKind::Zombie, "cardeath", false},
                 {FigureKind::Person, "death", false},
                 {FigureKind::Dog, "death", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        FigureMotion m;
        m.speed = 3;  // still moving as it is struck down: the stride stops
        m.stride = kPi / 2;
        m.action = figureAction(c.kind, c.state, 0);
        m.actionLength = 1.2f;
        const FigurePose first = poseFigure(c.kind, m);
        EXPECT_LT(first.fall, 5 * kDeg);
        m.actionTime = 0.3f;
        const FigurePose falling = poseFigure(c.kind, m);
        m.actionTime = 2;
        const FigurePose lying = poseFigure(c.kind, m);
        EXPECT_GT(falling.fall, first.fall);
        EXPECT_LT(falling.fall, lying.fall);
        EXPECT_NEAR(lying.fall, 88 * kDeg, 1e-4f);
        EXPECT_EQ(lying.fallSide, c.side);
        EXPECT_EQ(lying.leg[0], 0) << "no stride on the ground";
    }
}

TEST(FigurePose, ControllerStatesAndHitsShowAsActions) {
    const struct Case {
        FigureKind kind;
        const char* state;
        int layer;
        FigureAction action;
    } cases[] = {
        {FigureKind::Zombie, "attack", 0, FigureAction::Strike},
        {FigureKind::Zombie, "walk", 0, FigureAction::None},
        {FigureKind::Dog, "attack", 0, FigureAction::Strike},
        {FigureKind::Dog, "scavenge", 0, FigureAction::Dig},
        {FigureKind::Person, "hit", 1, FigureAction::Swing},
        {FigureKind::Person, "none", 1, FigureAction::None},
        {FigureKind::Person, "loot", 0, FigureAction::Loot},
        {FigureKind::Person, "hit", 0, FigureAction::None},
    };
    for (const Case& c : cases) EXPECT_EQ(figureAction(c.kind, c.state, c.layer), c.action) << c.state;

    // A zombie's blow: arms up over the head before it, brought down onto the target after it.
    FigureMotion m;
    m.action = FigureAction::Strike;
    m.actionLength = 1.4f;
    m.actionTime = 0.7f;
    const float raised = poseFigure(FigureKind::Zombie, m).arm[0];
    m.actionTime = 0.95f;
    const float struck = poseFigure(FigureKind::Zombie, m).arm[0];
    EXPECT_GT(raised, 140 * kDeg);
    EXPECT_LT(struck, 90 * kDeg);
    // The bat: wound back, then swung across to the other side.
    m.action = FigureAction::Swing;
    m.actionLength = 0.4f;
    m.actionTime = 0.15f;
    const float wound = poseFigure(FigureKind::Person, m).twist;
    m.actionTime = 0.26f;
    EXPECT_LT(wound, 0);
    EXPECT_GT(poseFigure(FigureKind::Person, m).twist, 30 * kDeg);
    // Aiming holds the gun arm out; a hit throws the body back for a moment, then it stands again.
    FigureMotion aim;
    aim.aiming = true;
    EXPECT_GT(poseFigure(FigureKind::Person, aim).arm[1], 70 * kDeg);
    FigureMotion hit;
    hit.sinceHit = 0.15f;
    EXPECT_LT(poseFigure(FigureKind::Person, hit).lean, -15 * kDeg);
    hit.sinceHit = 0.5f;
    EXPECT_NEAR(poseFigure(FigureKind::Person, hit).lean, 0, 1e-6f);
}

class FigureTest : public ::testing::Test {
protected:
    Figure& figure(const char* name, GameObject* parent = nullptr) {
        return f.object(name, parent).addComponent<Figure>();
    }
    test::SimFixture f;
};

TEST_F(FigureTest, MeasuresItsPaceAndStridesByTheDistanceCovered) {
    const float speeds[] = {0, 1.5f, 3.2f, 6};
    std::vector<Figure*> figures;
    for (float s : speeds) figures.push_back(&figure(("F" + std::to_string(s)).c_str()));
    f.begin();
    std::vector<double> strides(figures.size(), 0);
    std::vector<float> last(figures.size(), 0);
    for (int frame = 0; frame < 90; ++frame) {
        for (size_t i = 0; i < figures.size(); ++i) {
            GameObject& o = figures[i]->gameObject();
            o.setPosition(o.position() + Vec3{0.6f, 0, 0.8f} * (speeds[i] * f.dt));
        }
        f.step();
        for (size_t i = 0; i < figures.size(); ++i) {
            float d = figures[i]->stride() - last[i];
            if (d < 0) d += 2 * kPi;
            strides[i] += d;
            last[i] = figures[i]->stride();
        }
    }
    for (size_t i = 0; i < figures.size(); ++i) {
        SCOPED_TRACE(speeds[i]);
        EXPECT_NEAR(figures[i]->speed(), speeds[i], 0.01f + speeds[i] * 0.01f);
        if (speeds[i] == 0) {
            EXPECT_EQ(strides[i], 0);
            continue;
        }
        // 1.5 s at this pace, less the first frames while the measure catches up.
        const double cycles = strides[i] / (2 * kPi);
        const double expected = speeds[i] * 1.5 / Figure::strideLength("person", 1, speeds[i]);
        EXPECT_NEAR(cycles, expected, expected * 0.1);
        if (i > 1) {
            EXPECT_GT(strides[i], strides[i - 1]) << "a faster pace strides more often";
        }
    }

    // A jump across the map (a reset to the spawn point) is not a sprint.
    GameObject& o = figures[1]->gameObject();
    o.setPosition(o.position() + Vec3{200, 0, 0});
    f.step();
    EXPECT_LT(figures[1]->speed(), speeds[1]);
}

TEST_F(FigureTest, AnAgentsLegsSwingAsFastAndAsWideAsItGoes) {
    auto& ground = f.object("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {100, 1, 100};
    ground.addComponent<NavMeshModifier>().walkable = true;
    ground.addComponent<NavMeshSurface>();
    // Standing, walking at a zombie's pace, running at a dog's.
    const float speeds[] = {0, 1.6f, 6.5f};
    std::vector<NavMeshAgent*> agents;
    std::vector<Figure*> figures;
    for (int i = 0; i < 3; ++i) {
        Figure& fig = figure(("Agent" + std::to_string(i)).c_str());
        fig.gameObject().setPosition({-40, 0, static_cast<float>(i) * 5 - 5});
        auto& agent = fig.gameObject().addComponent<NavMeshAgent>();
        agent.speed = speeds[i];
        agent.acceleration = 50;
        figures.push_back(&fig);
        agents.push_back(&agent);
    }
    f.begin();
    for (int i = 1; i < 3; ++i) agents[i]->setDestination({40, 0, static_cast<float>(i) * 5 - 5});
    f.simulate(2.0);
    float swing[3], cadence[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(speeds[i]);
        const float v = agents[i]->velocity().length();
        EXPECT_NEAR(v, speeds[i], 0.05f);
        EXPECT_NEAR(figures[i]->speed(), v, 0.05f + v * 0.03f);
        FigureMotion m;
        m.speed = figures[i]->speed();
        m.stride = kPi / 2;
        swing[i] = poseFigure(FigureKind::Person, m).leg[0];
        cadence[i] = m.speed / Figure::strideLength("person", 1, m.speed);
    }
    EXPECT_EQ(swing[0], 0);
    EXPECT_GT(swing[1], 15 * kDeg);
    EXPECT_GT(swing[2], swing[1] + 15 * kDeg);
    EXPECT_EQ(cadence[0], 0);
    EXPECT_GT(cadence[2], cadence[1] * 1.5f) << "strides come quicker at a run";
}

TEST_F(FigureTest, AFallOfTheWatchedFieldIsAHitAndARiseIsNot) {
    Figure& fig = figure("Hurt");
    auto& effect = fig.gameObject().addComponent<ParticleEffect>();
    effect.count = 10;
    fig.hpComponent = "ParticleEffect";
    fig.hpField = "count";
    f.begin();
    f.step();
    EXPECT_LT(fig.hitTime(), 0);
    effect.count = 7;
    f.step();
    const double struck = fig.hitTime();
    EXPECT_GE(struck, 0);
    EXPECT_EQ(fig.lastDamage(), 3);
    effect.count = 10;  // healed back (a reset): no hit
    f.step(3);
    EXPECT_EQ(fig.hitTime(), struck);
}

TEST_F(FigureTest, LooksVaryByObjectAndNotByRun) {
    // Zombies of one spawn group share a name; their place among their siblings tells them apart.
    auto looks = [](test::SimFixture& fx) {
        GameObject& group = fx.object("Group");
        std::vector<Figure*> figs;
        for (int i = 0; i < 24; ++i) {
            Figure& z = fx.object("Zombie", &group).addComponent<Figure>();
            z.kind = "zombie";
            z.variants = 5;
            figs.push_back(&z);
        }
        fx.begin();
        fx.step();
        std::vector<int> out;
        for (Figure* z : figs) out.push_back(z->look());
        return out;
    };
    const std::vector<int> first = looks(f);
    test::SimFixture again;
    EXPECT_EQ(looks(again), first);
    const std::set<int> distinct(first.begin(), first.end());
    EXPECT_GE(distinct.size(), 4u);
    for (int l : first) EXPECT_TRUE(l >= 0 && l < 5);
}

}  // namespace
}  // namespace holdout
