// The detonator trap: the player's body sets it off, with the pose, the detonator shown and the
// explosions a second after each entry.

#include "game/enemies/detonator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/Bodies.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// Of the player's controller, only what the trap plays: the detonation pose.
std::shared_ptr<const AnimatorController> poseController() {
    std::string error;
    auto c = AnimatorController::parse(R"({"layers": [{"entry": "idle", "states": {"idle": {"loop": true},
        "detonate": {"duration": 0.8}}, "transitions": [{"from": "detonate", "to": "idle", "exitTime": 1, "duration": 0.1}]}]})",
                                       error);
    EXPECT_TRUE(c) << error;
    return c;
}
// Twenty units out along z, far beyond the trap's volume, which ends at z = -1.5. A body placed
// here has left the trap, so moving it back to the origin counts as a fresh entry.
const Vec3 kAway{0, 0, -20};

// The members are initialised in the order they are declared, so the fixture must stay first: the
// trap and the plunger are created from it.
struct TrapScene {
    SimFixture f;
    GameObject& trap = f.object("Detonator");
    detonator& det = trap.addComponent<detonator>();
    GameObject& plunger = f.object("Plunger", &trap);
    std::vector<ParticleEffect*> blasts;

    TrapScene() {
        auto& volume = trap.addComponent<BoxCollider>();
        volume.isTrigger = true;
        // With the centre raised by 1, the volume spans -1.5 to 1.5 in x and z and 0 to 2 in y, so
        // a walker set at the origin stands inside it.
        volume.size = {3, 2, 3};
        volume.center = {0, 1, 0};
        // Hidden at the start, so that an active plunger later proves the trap showed it.
        plunger.setActive(false);
        for (int i = 0; i < 3; ++i) {
            auto& e = f.object("Expl", &trap).addComponent<ParticleEffect>();
            e.duration = 0.3f;
            blasts.push_back(&e);
        }
        det.expl = blasts;
        det.detonatorO = &plunger;
    }
    GameObject& walker(const char* tag, bool trigger, bool animated) {
        GameObject& o = test::personBody(f, "Walker", tag, trigger, kAway);
        if (animated) o.addComponent<Animator>().setController(poseController());
        return o;
    }
    double now() { return f.scene().clock().time; }
    // True only when every effect plays at once, so a trap that fired just the first of its three
    // would fail.
    bool exploding() const {
        for (auto* e : blasts)
            if (!e->isPlaying()) return false;
        return true;
    }
};

TEST(detonator, ThePlayerWalkingInPlaysTheDetonationShowsThePlungerAndExplodesASecondLater) {
    // The pose is optional: a player without an Animator must still get the plunger and the blast.
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "with its controller" : "without an animation controller");
        TrapScene s;
        GameObject& player = s.walker("Player", false, animated);
        s.f.begin();
        s.f.step();
        player.setPosition({0, 0, 0});
        s.f.step();
        const double entered = s.now();
        EXPECT_TRUE(s.plunger.activeSelf());
        if (animated) {
            EXPECT_EQ(player.getComponent<Animator>()->currentStateName(), "detonate");
        }
        // The two waits bracket the second: nothing at about 0.95 s after the entry, all three
        // playing at about 1.05 s, which is still within their 0.3 s.
        s.f.simulate(0.95);
        EXPECT_FALSE(s.blasts[0]->isPlaying());
        s.f.simulate(0.1);
        EXPECT_TRUE(s.exploding());
        EXPECT_NEAR(s.blasts[0]->startTime() - entered, 1, 0.02);
    }
}

TEST(detonator, ZombiesAndThePlayersTriggerVolumesLeaveItAlone) {
    // Each case breaks one condition only: the first two have a solid body with the wrong tag, the
    // last has the right tag on a trigger collider.
    const struct {
        const char* tag;
        bool trigger;
    } cases[] = {{"zombie", false}, {"vehicle", false}, {"Player", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.trigger ? " trigger" : ""));
        TrapScene s;
        GameObject& w = s.walker(c.tag, c.trigger, true);
        s.f.begin();
        w.setPosition({0, 0, 0});
        s.f.simulate(1.5);
        EXPECT_FALSE(s.plunger.activeSelf());
        // A negative start time means the effect has not started. Asking isPlaying() here would
        // prove less, since a 0.3 s blast begun at 1 s could be over by 1.5 s.
        EXPECT_LT(s.blasts[0]->startTime(), 0);
        EXPECT_NE(w.getComponent<Animator>()->currentStateName(), "detonate");
    }
}

TEST(detonator, EveryEntryExplodesASecondAfterIt_TwoEntriesHalfASecondApartGiveTwoBlasts) {
    TrapScene s;
    GameObject& player = s.walker("Player", false, true);
    s.f.begin();
    s.f.step();
    std::vector<double> entries, blasts;
    // Matches the start time of an effect that has not started yet, otherwise the first watched
    // step would log a blast that never happened.
    double lastStart = -1;
    // Steps frame by frame and logs a blast whenever the third effect's start time changes, so a
    // restart is counted even if the effect never stopped playing in between.
    auto watch = [&](double seconds) {
        for (double end = s.now() + seconds; s.now() < end;) {
            s.f.step();
            if (s.blasts[2]->startTime() != lastStart) blasts.push_back(lastStart = s.blasts[2]->startTime());
        }
    };
    // Entries fall at about 0 and 0.5 s, each followed by an exit 0.25 s later. The second entry
    // comes while the first countdown still runs, and must neither cancel nor delay it.
    for (int i = 0; i < 2; ++i) {
        player.setPosition({0, 0, 0});
        s.f.step();
        entries.push_back(s.now());
        watch(0.25);
        player.setPosition(kAway);
        watch(0.25);
    }
    // The loop ends about 1 s after the first entry and the second blast is due at about 1.5 s, so
    // this wait covers it and would also reveal a surplus one.
    watch(1.5);
    ASSERT_EQ(blasts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(blasts[i] - entries[i], 1, 0.02) << i;
}

}  // namespace
}  // namespace holdout
