#include "game/movement/joystickmovement.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIService.h"
#include "game/movement/cameramovement.h"
#include "game/player/Player.h"
#include "game/weapons/GunHold.h"

namespace holdout {

HOLDOUT_REGISTER(joystickmovement) {
    t.field("stick", &joystickmovement::stick);
    t.field("player", &joystickmovement::player);
    t.field("pointA", &joystickmovement::pointA, false);
    t.field("dirrotlast", &joystickmovement::dirrotlast, false);
    t.field("move", &joystickmovement::move);
    t.field("horizontalSpeed", &joystickmovement::horizontalSpeed);
    t.field("rotationY", &joystickmovement::rotationY);
    t.field("dir", &joystickmovement::dir, false);
    t.field("Playersc", &joystickmovement::Playersc, false);
    t.field("gunHold", &joystickmovement::gunHold, false);
    t.field("speed", &joystickmovement::speed);
    t.field("camera", &joystickmovement::camera, false);
    t.field("car", &joystickmovement::car, false);
    t.field("bike", &joystickmovement::bike, false);
    t.required("stick", "player");
    t.check([](joystickmovement& j, ContentCheck& c) {
        if (!j.gameObject().parent()) c.fail("", "the joystick base must sit under the screen canvas");
    });
}

void joystickmovement::Start() {
    baseImage_ = getComponent<Image>();
    stickImage_ = stick->getComponent<Image>();
    showImages(false);
    if (GameObject* cam = scene().mainCamera()) camera = cam->getComponent<cameramovement>();
    Playersc = player->getComponent<holdout::Player>();
    gunHold = player->getComponent<holdout::GunHold>();
    playerAnimator_ = player->getComponent<Animator>();
    // Taken once: later changes to the player's vehicles are not followed.
    if (Playersc) {
        car = Playersc->car;
        bike = Playersc->bike;
    }
}

void joystickmovement::Update() {
    if (Playersc && Playersc->looting) {
        // Looting owns the taps: the stick lets go although the finger may still be down.
        setIdle();
    } else {
        const Input& in = scene().input();
        if (in.pointerWentDown()) press();
        if (in.pointerHeld()) hold();
        if (in.pointerWentUp()) release();
    }
    walk();
}

void joystickmovement::press() {
    const Input& in = scene().input();
    if (scene().service<UIService>().isPointerOverUI(in.primaryPointerId())) return;
    const Vec2 p = in.pointerPosition();
    pointA = Vec3(p.x, p.y, gameObject().position().z);
    gameObject().setPosition(pointA);
    stick->setPosition(pointA);
    showImages(true);
    move = true;
    if (Playersc) Playersc->standing = false;
}

void joystickmovement::hold() {
    const Vec2 p = scene().input().pointerPosition();
    // The travel follows the canvas scale; the gait thresholds below do not.
    const GameObject* canvas = gameObject().parent();
    const float travel = kTravel * (canvas ? canvas->lossyScale().x : 1.0f);
    dir = clampLength(Vec3(p.x, p.y, 0) - pointA, travel);
    const Vec3 g(dir.x, 0, dir.y);
    const bool shooting = gunHold && gunHold->shooting;
    const bool holding = gunHold && gunHold->gonholding;
    if (!g.exactlyEquals(Vec3::zero()) && !shooting)
        player->setRotation(slerp(player->rotation(), Quat::lookRotation(g), deltaTime() * kTurnRate));
    if (playerAnimator_) playerAnimator_->setBool("move", true);
    stick->setPosition(pointA + dir);
    dirrotlast = g;
    const float offset = dir.length();
    if (shooting || holding) return;
    if (offset >= kRunOffset) {
        if (playerAnimator_) playerAnimator_->setFloat("movement", kRun);
        if (camera) camera->running = true;
    } else if (offset > kWalkOffset) {
        if (playerAnimator_) playerAnimator_->setFloat("movement", kWalk);
        if (camera) camera->running = false;
    }
}

void joystickmovement::release() {
    setIdle();
    if (camera) camera->running = false;
}

void joystickmovement::walk() {
    if (!move) return;
    if (Playersc && (Playersc->cardrive || Playersc->bikedrive)) return;
    if (camera && camera->firstdog) return;
    const Vec3 p = player->position();
    player->setPosition(
        moveTowards(p, p + Vec3(dir.x, 0, dir.y), dir.length() * kSpeedPerPixel * deltaTime()));
}

void joystickmovement::setIdle() {
    showImages(false);
    stick->setPosition(Vec3::zero());
    move = false;
    if (playerAnimator_) playerAnimator_->setBool("move", false);
    if (Playersc) Playersc->standing = true;
}

void joystickmovement::showImages(bool on) {
    if (baseImage_) baseImage_->setEnabled(on);
    if (stickImage_) stickImage_->setEnabled(on);
}

}  // namespace holdout
