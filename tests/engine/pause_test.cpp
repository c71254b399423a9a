// A paused frame: game time stands still (clock, physics, Update, routines, delayed calls), while the
// components' PausedUpdate and the UI's button presses still run; resumed, the run goes on exactly
// as one that never paused.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "support/SimFixture.h"

namespace holdout {

class PauseProbe : public Component {
    HOLDOUT_COMPONENT(PauseProbe)
public:
    int updates = 0, fixedUpdates = 0, pausedUpdates = 0, routineTicks = 0, delayed = 0, presses = 0;

    void Start() override {
        startRoutine(&PauseProbe::ticker);
        invoke(&PauseProbe::later, 0.75f);
    }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void PausedUpdate() override { ++pausedUpdates; }
    void later() { ++delayed; }
    void press() { ++presses; }
    Routine ticker() {
        for (;;) {
            ++routineTicks;
            co_await waitSeconds(0.1);
        }
    }
};

HOLDOUT_REGISTER(PauseProbe) {
    t.op("later", &PauseProbe::later);
    t.op("press", &PauseProbe::press);
    t.routine("ticker", &PauseProbe::ticker);
}

namespace {

struct World {
    test::SimFixture f;
    PauseProbe* probe = nullptr;
    GameObject* ball = nullptr;

    World() {
        auto& o = f.object("Probe");
        probe = &o.addComponent<PauseProbe>();
        ball = &f.object("Ball");
        ball->setPosition({0, 10, 0});
        ball->addComponent<Rigidbody>();
        ball->addComponent<SphereCollider>();
        auto& canvas = f.object("Canvas");
        canvas.addComponent<Canvas>();
        auto& button = f.object("Button", &canvas);
        button.setPosition({100, 100, 0});
        auto& b = button.addComponent<Button>();
        b.target = &o;
        b.component = "PauseProbe";
        b.operation = "press";
        f.begin();
    }

    // What game time moves (the presses are the UI's and count apart).
    std::string gameState() {
        std::ostringstream s;
        s << "time " << f.runtime.scene()->clock().time << " frame " << f.runtime.scene()->clock().frame
          << " updates " << probe->updates << " fixed " << probe->fixedUpdates << " routine "
          << probe->routineTicks << " delayed " << probe->delayed << " ball y " << ball->position().y;
        return s.str();
    }
};

TEST(Pause, StopsGameTimeAndResumesWhereItWas) {
    World paused, straight;
    paused.f.step(30);
    ASSERT_LT(paused.ball->position().y, 9.5f);  // the ball falls, the routine ticks: game time runs
    ASSERT_GT(paused.probe->routineTicks, 3);
    const std::string atPause = paused.gameState();
    paused.f.runtime.setPause(Runtime::Pause::Menu);
    paused.f.step(120);
    EXPECT_EQ(paused.gameState(), atPause);
    EXPECT_EQ(paused.probe->pausedUpdates, 120);
    paused.f.runtime.setPause(Runtime::Pause::Running);
    paused.f.step(30);

    straight.f.step(60);
    EXPECT_EQ(paused.gameState(), straight.gameState());
    EXPECT_EQ(straight.probe->pausedUpdates, 0);
    EXPECT_EQ(paused.probe->delayed, 1);  // due at 0.75 s: after the pause, not during it
}

TEST(Pause, ButtonsTakeTapsWhileGameTimeStandsStill) {
    World w;
    w.f.step(2);
    w.f.runtime.setPause(Runtime::Pause::Title);
    Input& in = w.f.runtime.input();
    in.pointerDown({100, 100});
    w.f.step();
    in.pointerUp();
    w.f.step();
    EXPECT_EQ(w.probe->presses, 1);
    EXPECT_EQ(w.probe->updates, 2);
}

}  // namespace
}  // namespace holdout
