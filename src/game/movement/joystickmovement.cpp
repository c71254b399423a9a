#include "game/movement/joystickmovement.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIService.h"
#include "game/movement/bike.h"
#include "game/movement/cameramovement.h"
#include "game/movement/car.h"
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
    if (car) {
        carsc_ = car->getComponent<holdout::car>();
        carBody_ = car->getComponent<Rigidbody>();
    }
    if (bike) {
        bikesc_ = bike->getComponent<holdout::bike>();
        bikeBody_ = bike->getComponent<Rigidbody>();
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

// The bike first, then the car, each only while the player sits in it and the stick is held.
void joystickmovement::FixedUpdate() {
    if (!Playersc) return;
    if (Playersc->bikedrive && move) driveBike();
    if (Playersc->cardrive && move) driveCar();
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

void joystickmovement::driveBike() {
    if (!bikesc_ || !bikeBody_ || !bikesc_->fill) return;
    const Vec3 g(dir.x, 0, dir.y);
    push(*bikeBody_);
    // The bike burns fuel while the stick is held, however little it is pushed.
    if (burnFuel(*bikesc_->fill)) {
        Playersc->close();
        Playersc->bikedrive = false;
        bikesc_->nofuelon();
        emptyGasoline();
    }
    GameObject* handles[] = {bikesc_->handle, bikesc_->handle1};
    if (!g.exactlyEquals(Vec3::zero()) && dir.length() > kTurnOffset) {
        bikeBody_->moveRotation(
            slerp(bike->rotation(), Quat::lookRotation(g), fixedDeltaTime() * kVehicleTurnRate));
        for (GameObject* h : handles)
            if (h) h->setLocalRotation(h->localRotation() * Quat::angleAxis(kSpinStep, Vec3::right()));
    } else {
        for (GameObject* h : handles)
            if (h) h->setLocalEulerAngles(Vec3::zero());
    }
}

void joystickmovement::driveCar() {
    if (!carsc_ || !carBody_ || !carsc_->fill) return;
    const Vec3 g(dir.x, 0, dir.y);
    push(*carBody_);
    // Near the centre the car coasts: no turn, no wheel spin, no fuel.
    if (g.exactlyEquals(Vec3::zero()) || dir.length() <= kTurnOffset) return;
    const Quat target = Quat::lookRotation(g);
    carBody_->moveRotation(slerp(car->rotation(), target, fixedDeltaTime() * kVehicleTurnRate));
    for (GameObject* w : {carsc_->rw, carsc_->lw, carsc_->rw1, carsc_->lw1})
        if (w) w->setLocalRotation(w->localRotation() * Quat::angleAxis(kSpinStep, Vec3::right()));
    if (burnFuel(*carsc_->fill)) {
        Playersc->close();
        Playersc->cardrive = false;
        carsc_->nofuelon();
        emptyGasoline();
    }
    // The wheels still steer in the step the tank runs dry.
    steerWheels(target);
}

// normalise(g) x |dir| x 0.5 as an acceleration: a zero stick pushes nothing.
void joystickmovement::push(Rigidbody& body) const {
    const Vec3 g(dir.x, 0, dir.y);
    body.addForce(g.normalized() * (dir.length() * kDrivePerPixel));
}

// One step of fuel from the tank (the gauge clamps at 0); true when it is empty.
bool joystickmovement::burnFuel(Image& tank) const {
    tank.setFillAmount(tank.fillAmount() - fixedDeltaTime() * kFuelPerSecond);
    return tank.fillAmount() <= 0;
}

// A vehicle that runs dry takes all the collected gasoline with it.
void joystickmovement::emptyGasoline() {
    levelLoader.Loadgasoline();
    levelLoader.gasoline = 0;
    levelLoader.Savegasoline();
}

void joystickmovement::steerWheels(const Quat& target) {
    float a = 0;
    float k = kStraightenRate;
    if (angle(car->rotation(), target) > kSteerFrom) {
        // The raw screen offset against the car's world right: a car heading along x never steers.
        const float s = dot(dir, car->right());
        if (s == 0) return;
        a = s > 0 ? kSteerAngle : -kSteerAngle;
        k = kSteerRate;
    }
    for (GameObject* w : {carsc_->rw, carsc_->lw}) {
        if (!w) continue;
        const Quat steered = Quat::euler(w->localEulerAngles().x, a, 0);
        w->setLocalRotation(slerp(w->localRotation(), steered, fixedDeltaTime() * k));
    }
}

void joystickmovement::showImages(bool on) {
    if (baseImage_) baseImage_->setEnabled(on);
    if (stickImage_) stickImage_->setEnabled(on);
}

}  // namespace holdout
