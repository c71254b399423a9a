// The floating joystick: press, hold and release, the stick's travel, the gait thresholds, walking,
// the looting freeze, presses over the interface and turning while the gun is busy.

#include "game/movement/joystickmovement.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/movement/cameramovement.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "game/weapons/GunHold.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// Drives the joystick through simulated pointer events and watches the stick, the player, the
// animator and the camera rig. A press needs a step of its own before the pointer moves, because
// that step fixes the press point from which the later offset is measured. The offset then sets
// the walking speed, the heading and the gait, which reaches the animator as a parameter and the
// rig as its running flag. The controller built here has just the two parameters the tests read
// back, and the scene below joins it to the player.
std::shared_ptr<const AnimatorController> walkController() {
    std::string error;
    // The default of 0.5 differs from the 0.25 and 0.75 that the gaits write, so a test can tell
    // an untouched value from a written one.
    auto c = AnimatorController::parse(R"({
        "parameters": { "move": {"type": "bool"}, "movement": {"type": "float", "default": 0.5} },
        "layers": [ { "states": { "idle": {"loop": true} } } ] })",
                                       error);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a parse error is reported
    // here and the null controller is still returned.
    EXPECT_TRUE(c) << error;
    return c;
}

// The player with its gun hold and animator, the camera rig, and the joystick base with the stick
// as its child. All of it is made through the fixture, which has to outlive this struct's
// pointers. canvasScale is there for the tests that depend on the stick's travel.
struct StickScene {
    explicit StickScene(SimFixture& f, float canvasScale = 1) {
        playerObj = &f.object("Player");
        player = &playerObj->addComponent<Player>();
        test::AmmoPanels ammo(f, *player);
        gun = &playerObj->addComponent<GunHold>();
        auto& bat = f.object("Bat", playerObj);
        bat.setTag("closeCombat");
        bat.setActive(false);
        gun->guns.push_back(&bat);
        anim = &playerObj->addComponent<Animator>();
        anim->setController(walkController());

        auto& cam = f.object("Camera");
        cam.setTag("MainCamera");
        rig = &cam.addComponent<cameramovement>();
        rig->target = playerObj;

        // Stands in for the screen canvas: the base's parent, whose x scale sets the travel.
        auto& canvas = f.object("Canvas");
        canvas.setLocalScale({canvasScale, canvasScale, canvasScale});
        base = &f.object("Joystick", &canvas);
        baseImage = &base->addComponent<Image>();
        stick = &f.object("Stick", base);
        stickImage = &stick->addComponent<Image>();
        joy = &base->addComponent<joystickmovement>();
        joy->stick = stick;
        joy->player = playerObj;
    }

    GameObject* playerObj;
    Player* player;
    GunHold* gun;
    Animator* anim;
    cameramovement* rig;
    GameObject* base;
    Image* baseImage;
    GameObject* stick;
    Image* stickImage;
    joystickmovement* joy;
};

Input& input(SimFixture& f) { return f.runtime.input(); }

TEST(Joystick, PressHoldReleaseWalksThePlayerAlongTheStick) {
    SimFixture f;
    StickScene s(f);
    f.begin();
    f.step();
    EXPECT_FALSE(s.baseImage->enabled()) << "idle: hidden";
    EXPECT_FALSE(s.stickImage->enabled());

    input(f).pointerDown({400, 300});
    f.step();
    EXPECT_TRUE(approxEqual(s.base->position(), {400, 300, 0}));
    EXPECT_TRUE(approxEqual(s.joy->pointA, {400, 300, 0}));
    EXPECT_TRUE(s.baseImage->enabled());
    EXPECT_TRUE(s.stickImage->enabled());
    EXPECT_TRUE(s.joy->move);
    EXPECT_FALSE(s.player->standing);

    input(f).pointerMove({430, 340});  // offset (30, 40): 50 pixels
    f.step();
    // Taken one step after the pointer moved, so the second measured below is walked with the full
    // offset from its start.
    const Vec3 start = s.playerObj->position();
    f.simulate(1);
    EXPECT_TRUE(approxEqual(s.stick->position(), {430, 340, 0}));
    // The screen's y becomes the world's z: an offset of (30, 40) on the screen is the direction
    // (30, 0, 40) on the ground.
    EXPECT_TRUE(approxEqual(s.joy->dirrotlast, {30, 0, 40}));
    EXPECT_TRUE(s.anim->getBool("move"));
    const Vec3 walked = s.playerObj->position() - start;
    // 50 pixels at 0.065 give 3.25 m in the second.
    EXPECT_NEAR(walked.length(), 50 * 0.065f, 0.02f) << "0.065 m/s per pixel of offset";
    EXPECT_NEAR(walked.x / walked.z, 30.0f / 40.0f, 1e-3f);
    EXPECT_LT(angle(s.playerObj->rotation(), Quat::lookRotation({30, 0, 40})), 0.5f);

    input(f).pointerUp();
    f.step();
    EXPECT_FALSE(s.joy->move);
    EXPECT_FALSE(s.baseImage->enabled());
    // The stick is expected at the origin, not at the press point (400, 300).
    EXPECT_TRUE(approxEqual(s.stick->position(), Vec3::zero()));
    EXPECT_FALSE(s.anim->getBool("move"));
    EXPECT_TRUE(s.player->standing);
    EXPECT_FALSE(s.rig->running);
    const Vec3 stopped = s.playerObj->position();
    // Ten more steps without any movement show that the release stops the player at once, with no
    // gliding on.
    f.step(10);
    EXPECT_TRUE(approxEqual(s.playerObj->position(), stopped));
}

// Offsets from 50 up give 0.75 and running, those above 5 and below 50 give 0.25 and no running,
// and 5 or less writes neither value. The cases sit on both sides of the two limits: 5 still
// counts as no gait, 50 already as a run.
TEST(Joystick, GaitThresholdsAreRawPixels) {
    struct Case {
        float offset;
        float movement;  // 0.5: unchanged from the controller's default
        bool running;
    };
    // A canvas scale of 2 doubles the travel, not the thresholds.
    for (const Case& c : {Case{50, 0.75f, true}, Case{120, 0.75f, true}, Case{49.9f, 0.25f, false},
                          Case{5.01f, 0.25f, false}, Case{5, 0.5f, true}, Case{0, 0.5f, true}}) {
        SimFixture f;
        // At scale 2 the stick may travel 180 pixels, so the case of 120 is not clamped.
        StickScene s(f, 2);
        f.begin();
        f.step();
        s.rig->running = true;  // left as it is by offsets of 5 or less
        input(f).pointerDown({600, 300});
        f.step();
        input(f).pointerMove({600, 300 + c.offset});
        f.step();
        EXPECT_FLOAT_EQ(s.anim->getFloat("movement"), c.movement) << c.offset;
        EXPECT_EQ(s.rig->running, c.running) << c.offset;
    }
}

// A pull of 300 pixels is cut to 90 at scale 1 and to 135 at scale 1.5. The speed follows the
// clamped length: 90 x 0.065 = 5.85 m/s, and 8.775 m/s at the larger scale. A bigger canvas thus
// also means a faster top speed.
TEST(Joystick, TravelIsClampedToNinetyReferencePixels) {
    for (float scale : {1.0f, 1.5f}) {
        SimFixture f;
        StickScene s(f, scale);
        f.begin();
        f.step();
        input(f).pointerDown({600, 300});
        f.step();
        input(f).pointerMove({900, 300});
        f.step();
        EXPECT_NEAR(s.joy->dir.length(), 90 * scale, 1e-3f);
        EXPECT_TRUE(approxEqual(s.stick->position(), {600 + 90 * scale, 300, 0}));
        const Vec3 start = s.playerObj->position();
        f.simulate(1);
        EXPECT_NEAR(distance(s.playerObj->position(), start), 5.85f * scale, 0.05f);
    }
}

TEST(Joystick, LootingFreezesTheStickUntilTheNextPress) {
    SimFixture f;
    StickScene s(f);
    f.begin();
    f.step();
    input(f).pointerDown({400, 300});
    f.step();
    input(f).pointerMove({400, 380});
    f.step();
    // Set in the middle of a hold: a single step has to hide the stick, stop the animation and
    // clear move, without a release of the pointer.
    s.player->looting = true;
    f.step();
    EXPECT_FALSE(s.joy->move);
    EXPECT_FALSE(s.baseImage->enabled());
    EXPECT_FALSE(s.stickImage->enabled());
    EXPECT_TRUE(approxEqual(s.stick->position(), Vec3::zero()));
    EXPECT_FALSE(s.anim->getBool("move"));
    EXPECT_TRUE(s.player->standing);
    const Vec3 frozen = s.playerObj->position();
    f.simulate(0.5);
    EXPECT_TRUE(approxEqual(s.playerObj->position(), frozen)) << "the finger is still down";

    // Looting over with the finger still down: the hold turns the player but does not walk it.
    s.player->looting = false;
    // The press point is still (400, 300), so this offset is (80, 0), which points along +x: a yaw
    // of 90 degrees.
    input(f).pointerMove({480, 300});
    f.simulate(1);
    EXPECT_TRUE(s.anim->getBool("move"));
    // Walking depends on move, which a new press sets. The animator's flag and the turning follow
    // the hold alone.
    EXPECT_FALSE(s.joy->move);
    EXPECT_TRUE(approxEqual(s.playerObj->position(), frozen));
    EXPECT_LT(angle(s.playerObj->rotation(), Quat::euler(0, 90, 0)), 0.5f);
}

TEST(Joystick, PressOverTheInterfaceDoesNotStartTheStick) {
    SimFixture f;
    StickScene s(f);
    auto& ui = f.object("UI");
    ui.addComponent<Canvas>();
    auto& button = f.object("Button", &ui);
    button.setPosition({100, 100, 0});
    auto& img = button.addComponent<Image>();
    // The image must be a raycast target for the press at (100, 100) to count as one over the
    // interface.
    img.raycastTarget = true;
    f.begin();
    f.step();
    const Vec3 basePos = s.base->position();
    input(f).pointerDown({100, 100});
    f.step();
    EXPECT_FALSE(s.joy->move);
    EXPECT_FALSE(s.baseImage->enabled());
    EXPECT_TRUE(approxEqual(s.base->position(), basePos));
    // The hold still runs from the old press point: the parameters change, the player stays.
    const Vec3 start = s.playerObj->position();
    input(f).pointerMove({100, 160});
    f.simulate(0.5);
    EXPECT_TRUE(s.anim->getBool("move"));
    EXPECT_TRUE(approxEqual(s.playerObj->position(), start));
}

// 20 pixels would write a movement of 0.25 and clear running if the gun were idle. Here both keep
// their earlier values, while the player still covers 20 x 0.065 = 1.3 m in the second without
// changing its facing.
TEST(Joystick, WhileShootingItWalksWithoutTurningAndKeepsTheGait) {
    SimFixture f;
    StickScene s(f);
    f.begin();
    f.step();
    s.gun->shooting = true;
    s.rig->running = true;
    const Quat facing = s.playerObj->rotation();
    input(f).pointerDown({400, 300});
    f.step();
    input(f).pointerMove({420, 300});  // 20 pixels: would be a walk
    const Vec3 start = s.playerObj->position();
    f.simulate(1);
    EXPECT_GT(distance(s.playerObj->position(), start), 1.0f);
    EXPECT_LT(angle(s.playerObj->rotation(), facing), 1e-3f);
    EXPECT_FLOAT_EQ(s.anim->getFloat("movement"), 0.5f);
    EXPECT_TRUE(s.rig->running);
}

// The three states block the walk, not the joystick: move still becomes true on the press. Each
// state gets a fresh scene, so none can hide the failure of another.
TEST(Joystick, NoWalkingWhileDrivingOrInTheFirstDogView) {
    for (int which = 0; which < 3; ++which) {
        SimFixture f;
        StickScene s(f);
        f.begin();
        f.step();
        if (which == 0) s.player->cardrive = true;
        if (which == 1) s.player->bikedrive = true;
        if (which == 2) s.rig->firstdog = true;
        input(f).pointerDown({400, 300});
        f.step();
        input(f).pointerMove({400, 360});
        const Vec3 start = s.playerObj->position();
        f.simulate(1);
        EXPECT_TRUE(s.joy->move);
        EXPECT_TRUE(approxEqual(s.playerObj->position(), start)) << which;
    }
}

}  // namespace
}  // namespace holdout
