// The scenery props: cover spots, sleeping bodies, jiggling props and signs that face the camera.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "game/scenery/OJig.h"
#include "game/scenery/cameralook.h"
#include "game/scenery/setcover.h"
#include "game/scenery/sleep.h"
#include "support/Bodies.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::personBody;
using test::SimFixture;

// The volume reaches 2 m from the spot along x and z. Its centre is raised by half its height, so
// it stands on the spot's own level and spans y from 0 to 2.
GameObject& coverSpot(SimFixture& f, const Vec3& at) {
    auto& o = f.object("BusStop");
    o.setPosition(at);
    auto& volume = o.addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {4, 2, 4};
    volume.center = {0, 1, 0};
    o.addComponent<setcover>();
    return o;
}

TEST(setcover, ThePlayersBodyIsInCoverWhileInASpot_AndLeavingEitherOfTwoOverlappingSpotsEndsIt) {
    SimFixture f;
    coverSpot(f, {0, 0, 0});
    coverSpot(f, {3, 0, 0});  // overlaps the first between x = 1 and 2
    GameObject& playerObj = personBody(f, "Player", "Player", false, {-10, 0, 0});
    Player& player = playerObj.addComponent<Player>();
    test::AmmoPanels ammo(f, player);
    // The component is switched off so that its own updates play no part; the spots must still set
    // oncover on it.
    player.setEnabled(false);
    f.begin();
    f.step();
    EXPECT_FALSE(player.oncover);

    playerObj.setPosition({-0.5f, 0, 0});
    f.step(2);
    EXPECT_TRUE(player.oncover);
    playerObj.setPosition({1.5f, 0, 0});  // in both
    f.step(2);
    EXPECT_TRUE(player.oncover);
    // The second spot begins at x = 1, so this move leaves it while the first, from -2 to 2, still
    // holds the player. The flag is cleared all the same: any exit ends cover, with no count of
    // the spots occupied.
    playerObj.setPosition({-0.5f, 0, 0});  // out of the second, still in the first
    f.step(2);
    EXPECT_FALSE(player.oncover);
    playerObj.setPosition({-10, 0, 0});
    f.step(2);
    EXPECT_FALSE(player.oncover);
}

TEST(setcover, OnlyAPlayersBodyCounts_AndABodyWithoutAPlayerIsPassedOver) {
    SimFixture f;
    coverSpot(f, {0, 0, 0});
    GameObject& playerObj = personBody(f, "Player", "Player", false, {-10, 0, 0});
    Player& player = playerObj.addComponent<Player>();
    test::AmmoPanels ammo(f, player);
    player.setEnabled(false);
    // A reach volume of the player's: tagged like it, but a trigger.
    GameObject& reach = personBody(f, "Reach", "Player", true, {0, 0, 0});
    GameObject& zombie = personBody(f, "Zombie", "zombie", false, {0, 0, 0});
    // Tagged "Player" but carrying no Player: nothing to set, and nothing breaks.
    GameObject& stray = personBody(f, "Stray", "Player", false, {0, 0, 0});
    // The three bodies start inside the spot while the real player waits outside at x = -10, so an
    // oncover that turns true could only come from one of them.
    f.begin();
    f.step(2);
    EXPECT_FALSE(player.oncover);
    // Moving them out puts the leaving side through the same three bodies.
    for (GameObject* o : {&reach, &zombie, &stray}) o->setPosition({20, 0, 0});
    f.step(2);
    EXPECT_FALSE(player.oncover);
}

TEST(sleep, ABarrelSleepsUntilBumpedAndAgainFiveSecondsAfterItsLastContact) {
    SimFixture f{1, 0.02f};
    auto& ground = f.object("Ground");
    ground.setPosition({0, -0.5f, 0});
    // One metre thick and centred at y = -0.5, so its top surface lies at y = 0.
    ground.addComponent<BoxCollider>().size = {40, 1, 40};
    // Resting on the ground, under gravity.
    auto& resting = f.object("Bin");
    resting.setPosition({-5, 0.5f, 0});
    resting.addComponent<Rigidbody>();
    resting.addComponent<BoxCollider>();
    auto& restingSleep = resting.addComponent<sleep>();
    // Floating free: once bumped it drifts on and would never come to rest by itself.
    auto& barrel = f.object("Barrel");
    barrel.setPosition({5, 3, 0});
    auto& barrelBody = barrel.addComponent<Rigidbody>();
    barrelBody.useGravity = false;
    barrel.addComponent<SphereCollider>();
    barrel.addComponent<sleep>();
    f.begin();
    f.step();
    EXPECT_EQ(restingSleep.rigidbody, resting.getComponent<Rigidbody>());
    // Nothing holds the barrel up and nothing has touched it, yet it sleeps after the first frame:
    // the component puts it to sleep at the start.
    EXPECT_TRUE(barrelBody.isSleeping());
    f.simulate(2);
    EXPECT_TRUE(resting.getComponent<Rigidbody>()->isSleeping());
    EXPECT_TRUE(barrelBody.isSleeping());
    EXPECT_TRUE(approxEqual(barrel.position(), {5, 3, 0}));

    auto& ball = f.object("Ball");
    ball.setPosition({3, 3, 0});
    auto& ballBody = ball.addComponent<Rigidbody>();
    // Without gravity the ball flies level along x at 6 m/s and meets the barrel, which has the
    // same y and z.
    ballBody.useGravity = false;
    ball.addComponent<SphereCollider>().radius = 0.4f;
    ballBody.setVelocity({6, 0, 0});
    while (barrelBody.velocity().x < 1) f.step();
    // Read only by the failure message below, to show how long after the bump the check ran.
    const double bumped = f.scene().clock().time;
    // One contact only: the ball goes before it can catch the barrel up again.
    ball.setActive(false);
    // The two waits straddle the five seconds: 4.8 s after the bump the barrel must still be
    // awake, and 0.3 s later, at about 5.1 s, asleep.
    f.simulate(4.8);
    EXPECT_FALSE(barrelBody.isSleeping());
    const Vec3 drifting = barrel.position();
    EXPECT_GT(drifting.x, 6);
    f.simulate(0.3);
    EXPECT_TRUE(barrelBody.isSleeping()) << f.scene().clock().time - bumped;
    const Vec3 still = barrel.position();
    f.simulate(1);
    EXPECT_TRUE(approxEqual(barrel.position(), still));
}

TEST(OJig, WithItsDefaultsOnlyTheScaleSwings_ByAHundredthInOppositePhase) {
    SimFixture f;
    auto& plant = f.object("Plant");
    plant.setLocalPosition({1, 2, 3});
    plant.setLocalRotation(Quat::euler(0, 40, 0));
    plant.setLocalScale({2, 2, 2});
    plant.addComponent<OJig>();
    f.begin();
    // Both start outside the range the scale can reach, so the first frame replaces them.
    float lo = 10, hi = -10;
    // A negative time means that the peak has not been found yet.
    double firstPeak = -1, secondPeak = -1;
    float prev = 0, prevRise = 0;
    for (int i = 1; i <= 90; ++i) {
        f.step();
        const Vec3 s = plant.localScale();
        // The phase runs at 10 rad per second and has already advanced when a frame is drawn, so
        // after i frames it stands at i * dt * 10, and the first frame is not at zero.
        const float swing = std::sin(static_cast<float>(i) * f.dt * 10) * 0.01f;
        EXPECT_NEAR(s.x, 2 + swing, 1e-5f) << i;
        EXPECT_NEAR(s.y, 2 - swing, 1e-5f) << i;
        EXPECT_NEAR(s.z, 2 + swing, 1e-5f) << i;
        lo = std::min(lo, s.x);
        hi = std::max(hi, s.x);
        const float rise = s.x - prev;
        // A rise followed by no rise means the frame before was the peak, hence i - 1. The first
        // one found goes to firstPeak, the next to secondPeak, and later ones are ignored.
        if (i > 1 && prevRise > 0 && rise <= 0 && secondPeak < 0)
            (firstPeak < 0 ? firstPeak : secondPeak) = (i - 1) * f.dt;
        prev = s.x;
        prevRise = rise;
    }
    EXPECT_NEAR(hi, 2.01f, 1e-4f);
    EXPECT_NEAR(lo, 1.99f, 1e-4f);
    // One full swing takes 2 * pi / 10, about 0.63 s. Each peak is only known to the nearest
    // frame, so the gap may be off by a frame or so.
    EXPECT_NEAR(secondPeak - firstPeak, 2 * std::numbers::pi / 10, 1.5 * f.dt);
    EXPECT_TRUE(approxEqual(plant.localPosition(), {1, 2, 3}));
    EXPECT_LT(angle(plant.localRotation(), Quat::euler(0, 40, 0)), 1e-3f);
}

TEST(OJig, AChannelSwitchedOffIsLeftAlone_AndCarriesOnFromThePhaseReached) {
    SimFixture f{1, 0.05f};
    auto& sign = f.object("Sign");
    sign.setLocalRotation(Quat::euler(0, 90, 0));
    auto& jig = sign.addComponent<OJig>();
    // At power 1 the amounts below are the full reach of the swing: half a unit up and 20 degrees
    // of roll.
    jig.power = 1;
    jig.positionJigAmount = {0, 0.5f, 0};
    jig.rotationJigAmount = {0, 0, 20};
    jig.jigScale = false;
    f.begin();
    f.step(3);  // phases at 1.5 rad
    const float s = std::sin(1.5f);
    EXPECT_NEAR(sign.localPosition().y, 0.5f * s, 1e-5f);
    // The base rotation first, the jiggle about the prop's own axes after it.
    EXPECT_LT(angle(sign.localRotation(), Quat::euler(0, 90, 0) * Quat::euler(0, 0, 20 * s)), 0.01f);
    EXPECT_TRUE(approxEqual(sign.localScale(), Vec3::one()));

    jig.jigPosition = false;
    // With the channel off, a position set from outside has to survive the next frames.
    sign.setLocalPosition({7, 7, 7});
    f.step(2);
    EXPECT_TRUE(approxEqual(sign.localPosition(), {7, 7, 7}));
    jig.jigPosition = true;
    f.step();  // six frames: 3 rad
    // The phase kept running while the channel was off: 6 frames * 0.05 s * 10 is 3 rad, which
    // gives y of about 0.07. Had it paused for those two frames it would be at 2 rad, with y at
    // about 0.45.
    EXPECT_NEAR(sign.localPosition().y, 0.5f * std::sin(3.0f), 1e-5f);
    // The swing is laid over the position the prop began with, so the 7 set in between is dropped
    // once the channel is on again.
    EXPECT_NEAR(sign.localPosition().x, 0, 1e-6f);
}

struct SignScene {
    SimFixture f;
    GameObject& cam = f.object("Camera");
    GameObject& sign = f.object("Sign");
    GameObject& label = f.object("Label", &sign);
    cameralook& look = sign.addComponent<cameralook>();

    SignScene() {
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
        cam.setPosition({0, 10, 0});
        // Starts hidden, so a label that shows was switched on by the component.
        label.setActive(false);
    }
    // True when the sign's forward points at the camera.
    bool facesCamera() const {
        // Both vectors have length one, so the dot product is the cosine of the angle between
        // them; 0.9999 allows about 0.8 degrees.
        return dot(sign.forward(), (cam.position() - sign.position()).normalized()) > 0.9999f;
    }
};

TEST(cameralook, TheLabelShowsAndTheSignTurnsOnlyNearerThan25m) {
    // The sign is placed at the camera's height and straight along z, so "away" is the exact
    // distance. At 25 itself the label stays hidden.
    const struct {
        float away;
        bool shown;
    } cases[] = {{24.99f, true}, {25, false}, {40, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        SignScene s;
        s.sign.setPosition({0, 10, c.away});
        s.f.begin();
        s.f.step();
        // The scene never assigns the camera; the component finds the one tagged MainCamera by
        // itself.
        EXPECT_EQ(s.look.camera, s.cam.getComponent<Camera>());
        EXPECT_EQ(s.label.activeSelf(), c.shown);
        EXPECT_EQ(s.facesCamera(), c.shown);
    }

    // Moving off, the sign keeps its last facing and hides its label.
    SignScene s;
    s.sign.setPosition({0, 10, 10});
    s.f.begin();
    s.f.step();
    const Quat facing = s.sign.rotation();
    // Now about 31.6 m from the camera, the root of 30² + 10², and so out of range.
    s.sign.setPosition({30, 10, 10});
    s.f.step();
    EXPECT_FALSE(s.label.activeSelf());
    EXPECT_LT(angle(s.sign.rotation(), facing), 1e-3f);
}

TEST(cameralook, WithNoffTheSignAlwaysTurnsAndItsChildIsLeftAlone) {
    // One distance on each side of the 25 m limit. At 5 the label would show without noff, so its
    // staying hidden there proves that the child is left alone.
    for (float away : {5.0f, 60.0f}) {
        SignScene s;
        s.look.noff = true;
        s.sign.setPosition({away, 0, 0});
        s.f.begin();
        s.f.step();
        EXPECT_TRUE(s.facesCamera()) << away;
        EXPECT_FALSE(s.label.activeSelf()) << away;
    }
}

}  // namespace
}  // namespace holdout
