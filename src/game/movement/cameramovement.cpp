/*
 * Moves the camera after the player or a vehicle and adjusts its field of view. Start records the
 * placement, lens and light colour that later steps return to. On foot, Update eases position,
 * turn and lens together; in a vehicle it only widens the lens, and FixedUpdate moves the camera.
 * While `firstdog` is set, following on foot stops and Update draws the camera towards
 * `firstdogPos`. Whether the player drives is read from the player's own seat flags.
 */
#include "game/movement/cameramovement.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/Scene.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(cameramovement) {
    t.field("offset", &cameramovement::offset);
    t.field("caroffset", &cameramovement::caroffset);
    t.field("target", &cameramovement::target);
    t.field("target1", &cameramovement::target1);
    t.field("target2", &cameramovement::target2);
    t.field("desiredposition", &cameramovement::desiredposition, false);
    t.field("hit", &cameramovement::hit);
    t.field("fovon", &cameramovement::fovon);
    t.field("fov", &cameramovement::fov, false);
    t.field("extend1show", &cameramovement::extend1show);
    t.field("extend2show", &cameramovement::extend2show);
    t.field("extend3show", &cameramovement::extend3show);
    t.field("building", &cameramovement::building);
    t.field("rain", &cameramovement::rain);
    t.field("localrain", &cameramovement::localrain);
    t.field("camout", &cameramovement::camout);
    t.field("right", &cameramovement::right);
    t.field("left", &cameramovement::left);
    t.field("stargo1", &cameramovement::stargo1);
    t.field("firstdog", &cameramovement::firstdog);
    t.field("firstdogPos", &cameramovement::firstdogPos);
    t.field("light", &cameramovement::light);
    t.field("player", &cameramovement::player, false);
    t.field("day", &cameramovement::day, false);
    t.field("night", &cameramovement::night);
    t.field("running", &cameramovement::running);
    t.field("camera", &cameramovement::camera, false);
    t.op("nightColor", &cameramovement::nightColor);
    t.op("daycolor", &cameramovement::daycolor);
    t.op("onfirstdog", &cameramovement::onfirstdog);
    t.op("offfirstdog", &cameramovement::offfirstdog);
    t.op("offanim", &cameramovement::offanim);
    // The offset is the content's placement of the camera relative to the player's, so it is taken
    // before Player moves the player to the city's start point.
    t.executionOrder(-100);
}

void cameramovement::Start() {
    if (light) day = light->color;
    // This replaces an offset from the content. With the camera at height 10 and the target at 1,
    // the height offset becomes 9.
    if (target) offset = gameObject().position() - target->position();
    camera = getComponent<Camera>();
    if (camera) fov = camera->fieldOfView;
    player = target ? target->getComponent<holdout::Player>() : nullptr;
}

void cameramovement::Update() {
    if (firstdog || driving()) {
        if (driving()) widenForVehicle();
    } else {
        followOnFoot();
    }
    if (firstdog) {
        const Vec3 p = gameObject().position();
        // Each frame covers a fraction of the distance left, so the approach slows near the goal.
        // The clamp stops a long frame from overshooting it.
        gameObject().setPosition(p + (firstdogPos - p) * clamp01(deltaTime() * kFollowRate));
    }
    if (hit) hit = false;
}

void cameramovement::FixedUpdate() {
    if (!driving() || !target1) return;
    // Uses the offset measured from the walking target, so the camera keeps the same placement
    // over a vehicle.
    desiredposition = target1->position() + offset;
    const Vec3 p = gameObject().position();
    gameObject().setPosition(p + (desiredposition - p) * clamp01(fixedDeltaTime() * kFollowRate));
}

void cameramovement::nightColor() {
    if (light) light->color = night;
}

void cameramovement::daycolor() {
    if (light) light->color = day;
}

void cameramovement::onfirstdog() {
    firstdog = true;
    // The view is handed back by a delayed call, so the caller need not end it.
    invoke(&cameramovement::offfirstdog, kFirstDogSeconds);
}

void cameramovement::offfirstdog() { firstdog = false; }

void cameramovement::offanim() {
    if (auto* a = getComponent<Animator>()) a->setEnabled(false);
}

bool cameramovement::driving() const { return player && (player->cardrive || player->bikedrive); }

void cameramovement::followOnFoot() {
    // `right` wins when both flags are set; with neither, the camera turns back to straight ahead.
    const float yaw = right ? kAimYaw : left ? -kAimYaw : 0.0f;
    gameObject().setRotation(slerp(gameObject().rotation(), Quat::euler(kPitch, yaw, 0), deltaTime() * 2));
    if (target) {
        desiredposition = target->position() + offset;
        const Vec3 p = gameObject().position();
        gameObject().setPosition(p + (desiredposition - p) * clamp01(deltaTime() * kFollowRate));
    }
    if (camera) {
        // The rates are in degrees per second: widening by 7 at 16 takes about 0.44 seconds, and
        // returning at 14 takes 0.5.
        camera->fieldOfView = running ? moveTowards(camera->fieldOfView, fov + 7, deltaTime() * 16)
                                      : moveTowards(camera->fieldOfView, fov, deltaTime() * 14);
    }
}

void cameramovement::widenForVehicle() {
    // Widening by 14 at 20 per second takes 0.7 seconds. Nothing is undone on leaving, because
    // followOnFoot then narrows the lens again.
    if (camera) camera->fieldOfView = moveTowards(camera->fieldOfView, fov + 14, deltaTime() * 20);
}

}  // namespace holdout
