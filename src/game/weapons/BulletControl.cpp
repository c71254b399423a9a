/*
 * Fires pooled bullets at a fixed interval while its object is active. Enabling the object sets
 * `shoot`; Update then fires whenever `Fshot` is clear and clears that flag again once the
 * interval has passed. GunHold starts and stops the firing by switching this object on and off.
 * Each round spent is taken from the GunHold found among the parents, which can switch this object
 * off while Update is still running.
 */
#include "game/weapons/BulletControl.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "game/weapons/GunHold.h"

namespace holdout {

HOLDOUT_REGISTER(BulletControl) {
    t.field("shootTime", &BulletControl::shootTime);
    t.field("timer", &BulletControl::timer, false);
    t.field("shoot", &BulletControl::shoot, false);
    t.field("Fshot", &BulletControl::Fshot, false);
    t.field("muzzle", &BulletControl::muzzle);
    t.field("shotgun", &BulletControl::shotgun);
    t.field("recoil", &BulletControl::recoil);
    t.field("shells", &BulletControl::shells);
    t.field("shellnumber", &BulletControl::shellnumber, false);
    t.field("dog", &BulletControl::dog);
    t.field("curBullet", &BulletControl::curBullet, false);
    t.field("spos", &BulletControl::spos, false);
    t.field("srot", &BulletControl::srot, false);
    t.op("shotoff", &BulletControl::shotoff);
    t.required("shells");
    t.notNegative("shootTime");
}

void BulletControl::Awake() {
    if (GameObject* first = gameObject().child(0)) {
        spos = first->localPosition();
        srot = first->localRotation();
    }
}

void BulletControl::OnEnable() {
    // `Fshot` is not cleared here, so a controller switched off just after a shot waits a full
    // interval from now. One with `Fshot` clear fires in its first Update.
    timer = static_cast<float>(time());
    shoot = true;
}

void BulletControl::Update() {
    if (!shoot) return;
    const float clock = static_cast<float>(time());
    if (!Fshot && fire()) {
        Fshot = true;
        timer = clock;
        if (muzzle) {
            muzzle->gameObject().setPosition(gameObject().position());
            muzzle->play();
        }
        if (recoil)
            if (auto* a = recoil->getComponent<Animator>()) a->setTrigger("recoil");
        if (!shells.empty()) {
            // The index is checked before use because `shells` and `shellnumber` are public. With
            // three shells the order is 0, 1, 2, 0.
            if (shellnumber < 0 || static_cast<size_t>(shellnumber) >= shells.size()) shellnumber = 0;
            shells[static_cast<size_t>(shellnumber)]->play();
            shellnumber += 1;
            if (static_cast<size_t>(shellnumber) >= shells.size()) shellnumber = 0;
        }
        // Comes after `Fshot` and `timer` are set, because the last round makes the holder switch
        // this controller off from inside the call.
        if (!dog) spendRound();
    }
    if (clock - timer > shootTime) Fshot = false;
}

void BulletControl::shotoff() {
    Fshot = false;
    shoot = false;
    gameObject().setActive(false);
}

// Lets the next bullets of the pool go; false when the pool had none to give.
bool BulletControl::fire() {
    GameObject& self = gameObject();
    const int wanted = shotgun ? kShotgunPellets : 1;
    int fired = 0;
    for (; fired < wanted && self.childCount() > 0; ++fired) {
        // Detaching a bullet moves the next one up to index 0, so the first child is taken each
        // time.
        GameObject& bullet = *self.child(0);
        bullet.setActive(true);
        if (!shotgun) curBullet = &bullet;
        bullet.setParent(nullptr, true);
    }
    return fired > 0;
}

void BulletControl::spendRound() {
    GunHold* holder = getComponentInParent<GunHold>();
    if (!holder) return;
    holder->Ammo -= 1;
    // A shotgun shot costs one round however many pellets left; other guns store the new count at
    // once.
    if (!shotgun) holder->ammoshot();
    if (holder->Ammo <= 0) holder->stopShooting();
}

}  // namespace holdout
