// The camera rig: the measured follow offset, the on-foot pitch and aim yaw, the field of view
// while running and driving, the first dog's view and the day and night light.

#include "game/movement/cameramovement.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// Places a player, a sun light and a camera with the rig in a simulation and checks where the
// camera ends up, how it is turned and how wide it sees. Each test builds this scene on its own
// fixture, then calls begin and takes one step, in which the rig fixes its offset, its base field
// of view and the day colour from what the scene holds. Flags such as right, running or cardrive
// are therefore set after that step, and the simulated time that follows lets the camera glide to
// its new goal.
struct RigScene {
    explicit RigScene(SimFixture& f) {
        // The player comes first in scene order, yet the rig must measure before it moves.
        auto& playerObj = f.object("Player");
        playerObj.setPosition({0, 0, -40});
        player = &playerObj.addComponent<Player>();
        test::AmmoPanels ammo(f, *player);
        auto& start = f.object("Start");
        start.setPosition({100, 0, -40});
        player->startingPoints.push_back(&start);

        auto& lightObj = f.object("Sun");
        light = &lightObj.addComponent<Light>();
        light->color = {1, 0.9f, 0.8f, 1};

        cam = &f.object("Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 14, -51});
        camera = &cam->addComponent<Camera>();
        camera->fieldOfView = 50;
        rig = &cam->addComponent<cameramovement>();
        rig->target = &playerObj;
        rig->light = light;
    }

    Player* player;
    Light* light;
    GameObject* cam;
    Camera* camera;
    cameramovement* rig;
};

TEST(CameraRig, OffsetIsMeasuredFromTheScenePlacementBeforeThePlayerMoves) {
    SimFixture f;
    RigScene s(f);
    s.rig->offset = {5, 5, 5};  // a content value is replaced
    f.begin();
    f.step();
    // Camera (0, 14, -51) minus the player's scene position (0, 0, -40). Measured after the move
    // to the starting point, x would be -100 instead.
    EXPECT_TRUE(approxEqual(s.rig->offset, {0, 14, -11}));
    EXPECT_TRUE(approxEqual(s.player->gameObject().position(), {100, 0, -40}));
    EXPECT_EQ(s.rig->player, s.player);
    EXPECT_FLOAT_EQ(s.rig->fov, 50);
    EXPECT_TRUE(s.rig->day == s.light->color);
    f.simulate(5);
    EXPECT_LT(distance(s.cam->position(), {100, 14, -51}), 0.01f) << "then it follows the moved player";
}

TEST(CameraRig, PitchesDownAndYawsTowardsTheAimSide) {
    struct Case {
        bool right, left;
        float yaw;
    };
    // With both sides set, right wins: the last case expects +12, not 0.
    for (const Case& c :
         {Case{false, false, 0}, Case{true, false, 12}, Case{false, true, -12}, Case{true, true, 12}}) {
        SimFixture f;
        RigScene s(f);
        f.begin();
        f.step();
        s.rig->right = c.right;
        s.rig->left = c.left;
        f.simulate(6);
        EXPECT_LT(angle(s.cam->rotation(), Quat::euler(38, c.yaw, 0)), 0.1f) << c.right << c.left;
    }
}

TEST(CameraRig, FieldOfViewWidensWhileRunningAndDriving) {
    SimFixture f;
    RigScene s(f);
    f.begin();
    f.step();
    s.rig->running = true;
    // 0.25 s at 16 degrees a second adds 4 to the base of 50.
    f.simulate(0.25);
    EXPECT_NEAR(s.camera->fieldOfView, 54, 0.3f) << "16 degrees a second towards fov + 7";
    // In 1.25 s the rate alone would give 70, so the exact 57 shows that the widening stops at its
    // goal.
    f.simulate(1);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 57);

    // The running flag stays set here, so 64 also shows that driving takes the place of the
    // running goal and is not added to it.
    s.player->cardrive = true;
    f.simulate(1);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 64) << "fov + 14 while driving";

    // Leaving the vehicle: back at 14 degrees a second.
    s.player->cardrive = false;
    s.rig->running = false;
    // Half a second at 14 degrees a second takes 7 off 64.
    f.simulate(0.5);
    EXPECT_NEAR(s.camera->fieldOfView, 57, 0.3f);
    f.simulate(1);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 50);
}

TEST(CameraRig, DrivingFollowsTheVehicleInPhysicsStepsAndKeepsTheRotation) {
    SimFixture f;
    RigScene s(f);
    auto& car = f.object("Car");
    car.setPosition({20, 0, 0});
    f.begin();
    f.step();
    s.rig->target1 = &car;
    s.player->cardrive = true;
    const Quat before = s.cam->rotation();
    s.rig->right = true;  // no yaw while driving
    f.simulate(5);
    // The offset measured from the player, (0, 14, -11), is kept and now applied to the car at
    // (20, 0, 0).
    EXPECT_LT(distance(s.cam->position(), Vec3(20, 14, -11)), 0.01f);
    EXPECT_LT(angle(s.cam->rotation(), before), 1e-3f);
}

TEST(CameraRig, FirstDogViewGlidesThereAndTheFirstOffEndsIt) {
    SimFixture f;
    RigScene s(f);
    s.rig->firstdogPos = {-30, 20, 10};
    f.begin();
    f.step();
    s.rig->onfirstdog();
    f.simulate(1);
    s.rig->onfirstdog();  // a second call within the view adds a second end, it does not postpone the first
    // Now 3 s after the first call, so the view still holds. At 3.6 s it is over, although the end
    // from the second call is not due before 4.5 s.
    f.simulate(2);
    EXPECT_TRUE(s.rig->firstdog);
    EXPECT_LT(distance(s.cam->position(), s.rig->firstdogPos), 0.01f);
    f.simulate(0.6);
    EXPECT_FALSE(s.rig->firstdog) << "3.5 s after the first call";
    f.simulate(5);
    EXPECT_LT(distance(s.cam->position(), {100, 14, -51}), 0.01f) << "back to the on-foot view";
}

TEST(CameraRig, LightSwitchesBetweenDayAndNightAndHitClearsAfterAFrame) {
    SimFixture f;
    RigScene s(f);
    f.begin();
    f.step();
    const Color day = s.light->color;
    s.rig->nightColor();
    EXPECT_TRUE(s.light->color == Color(0.7718594f, 0.6673193f, 0.8679245f, 1));
    s.rig->daycolor();
    EXPECT_TRUE(s.light->color == day);
    s.rig->hit = true;
    f.step();
    EXPECT_FALSE(s.rig->hit);
}

}  // namespace
}  // namespace holdout
