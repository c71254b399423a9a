/*
 * Carries a weapon pickup from the player's touch to its handover. OnTriggerStay records the
 * player and starts the rise, Update moves the object up and then into the player, and on arrival
 * checkgun stores ownership and selects the gun. `collect` marks the rising phase, and a set
 * `player` with `collect` clear marks the flight. At the start of the scene the stored ownership
 * decides whether the pickup stays.
 */
#include "game/weapons/WeaponCollect.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/movement/cameramovement.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(WeaponCollect) {
    t.triggersFrom({"Player"});
    t.field("collect", &WeaponCollect::collect, false);
    t.field("player", &WeaponCollect::player, false);
    t.field("fpos", &WeaponCollect::fpos, false);
    t.field("one", &WeaponCollect::one, false);
    t.field("weaponNum", &WeaponCollect::weaponNum);
    t.field("firsttut", &WeaponCollect::firsttut);
    t.op("checkgun", &WeaponCollect::checkgun);
    t.oneOf("weaponNum", {0, 1, 2, 3}, "melee, pistol, assault rifle, flamethrower");
}

void WeaponCollect::Start() {
    fpos = gameObject().position();
    bool owned = false;
    switch (weaponNum) {
        case 1:
            levelLoader.Loadgun1();
            owned = levelLoader.gun1 == 1;
            break;
        case 2:
            levelLoader.Loadgun2();
            owned = levelLoader.gun2 == 1;
            break;
        case 3:
            levelLoader.LoadFT();
            owned = levelLoader.flamethrower == 1;
            break;
        // Pickup 0 has no ownership flag to look up, so it stays in the scene.
        default:
            break;
    }
    if (owned) gameObject().setActive(false);
}

void WeaponCollect::Update() {
    if (collect) rise();
    // A separate test rather than an else: the frame that completes the rise also makes the first
    // step of the flight.
    if (!collect && player) fly();
}

// Only the player's body touches a pickup: its reach volumes are triggers.
void WeaponCollect::OnTriggerStay(Collider& other) {
    // `one` is never cleared, so touches during the rise or flight cannot restart them.
    if (!other.gameObject().compareTag("Player") || other.isTrigger || one) return;
    player = &other.gameObject();
    one = true;
    collect = true;
    if (weaponNum == 0) {
        levelLoader.raise(LevelLoader::Key::tut, 1);
    }
}

void WeaponCollect::checkgun() {
    switch (weaponNum) {
        case 0:
            if (GameObject* cam = scene().mainCamera())
                if (auto* rig = cam->getComponent<cameramovement>()) rig->onfirstdog();
            if (firsttut) firsttut->setActive(true);
            break;
        case 1:
            levelLoader.Loadgun1();
            levelLoader.gun1 = 1;
            levelLoader.Savegun1();
            selectGun(1);
            break;
        case 2:
            levelLoader.Loadgun2();
            levelLoader.gun2 = 1;
            levelLoader.Savegun2();
            selectGun(2);
            break;
        case 3:
            levelLoader.LoadFT();
            levelLoader.flamethrower = 1;
            levelLoader.SaveFT();
            selectGun(3);
            break;
        default:
            break;
    }
}

void WeaponCollect::rise() {
    GameObject& self = gameObject();
    // Measured from the starting position, so the goal stays put while the object moves. Four
    // metres at 3.5 per second take about 1.1 s.
    const Vec3 top = fpos + Vec3::up() * kRiseHeight;
    self.setPosition(moveTowards(self.position(), top, deltaTime() * kRiseSpeed));
    if (approxEqual(self.position(), top)) collect = false;
}

void WeaponCollect::fly() {
    GameObject& self = gameObject();
    // Recomputed each frame so the pickup follows a moving player, aiming one unit above the
    // player's position.
    const Vec3 aim = player->position() + Vec3::up();
    self.setPosition(lerp(self.position(), aim, clamp01(deltaTime() * kFlightRate)));
    self.setLocalScale(lerp(self.localScale(), Vec3::zero(), clamp01(deltaTime() * kShrinkRate)));
    // Each step covers only a share of the gap, so arrival is a distance and not an exact match.
    // At 60 frames a second a fifth is covered per frame, and a gap of 4 to a standing player
    // falls below 0.4 on the 11th.
    if (distance(self.position(), aim) < kArrival) {
        self.setActive(false);
        checkgun();
    }
}

void WeaponCollect::selectGun(int32_t gun) {
    levelLoader.LoadcurGun();
    levelLoader.curGun = gun;
    levelLoader.SavecurGun();
    // `player` is null if checkgun is called without a touch; the selection is saved even then.
    // GunHold keeps its latched gun during a fight and takes up the new one at its next
    // engagement.
    if (auto* p = player ? player->getComponent<Player>() : nullptr) p->gunActive();
}

}  // namespace holdout
