/*
 * Runs the player's engagements with zombies, from picking a target to putting the gun away. A
 * trigger report leads through acquire to engage, which latches the gun and sets `shooting`; from
 * then on Update works on `zombie` each frame. Firing itself is left to the gun's BulletControl or
 * to the flame, both started by a delayed call that checks `shooting` first. An engagement ends
 * through endByDeath, stopShooting or OnTriggerExit. Stored progress is reached through
 * `levelLoader`, whose fields are loaded before they are read and saved after they change.
 */
#include "game/weapons/GunHold.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/enemies/KillSequence.h"
#include "game/enemies/Zombie.h"
#include "game/movement/cameramovement.h"
#include "game/movement/joystickmovement.h"
#include "game/player/Player.h"
#include "game/weapons/BulletControl.h"
#include "game/weapons/CloseCombat.h"

namespace holdout {

HOLDOUT_REGISTER(GunHold) {
    t.triggersFrom({"zombie"});
    t.field("animator", &GunHold::animator, false);
    t.field("guns", &GunHold::guns);
    t.field("gonholding", &GunHold::gonholding, false);
    t.field("shooting", &GunHold::shooting, false);
    t.field("joystickmovement", &GunHold::joystickmovement);
    t.field("zombie", &GunHold::zombie, false);
    t.field("bullets", &GunHold::bullets);
    t.field("cameramovement", &GunHold::cameramovement, false);
    t.field("Ammo", &GunHold::Ammo, false);
    t.field("player", &GunHold::player, false);
    t.field("killnum", &GunHold::killnum);
    t.field("flame", &GunHold::flame);
    t.field("timestart", &GunHold::timestart, false);
    t.field("Curgun", &GunHold::Curgun, false);
    t.field("pistolAmmo", &GunHold::pistolAmmo, false);
    t.field("assaultAmmo", &GunHold::assaultAmmo, false);
    t.field("shotgunAmmo", &GunHold::shotgunAmmo, false);
    t.field("time", &GunHold::time, false);
    t.field("engagedGun", &GunHold::engagedGun, false);
    t.op("updateKill", &GunHold::updateKill);
    t.op("ammoshot", &GunHold::ammoshot);
    t.op("stopShooting", &GunHold::stopShooting);
    t.op("bathit", &GunHold::bathit);
    t.op("startFire", &GunHold::startFire);
    t.op("startFT", &GunHold::startFT);
    t.op("checkzombie", &GunHold::checkzombie);
    t.routine("DoFlame", &GunHold::DoFlame);
    t.required("guns");
    t.minEntries("guns", 1, "weapon (the melee weapon at index 0)");
    // Melee weapons need no further entry and a flamethrower needs only `flame`; for the other
    // kinds `bullets` must hold a BulletControl object at the gun's own index. writeBack relies on
    // the flame rule when it stops the flame without a null test.
    t.check([](GunHold& g, ContentCheck& c) {
        for (size_t i = 0; i < g.guns.size(); ++i) {
            const std::string at = "entry " + std::to_string(i);
            const Kind kind = kindOf(*g.guns[i]);
            if (kind == Kind::Melee) continue;
            if (kind == Kind::Flame) {
                if (!g.flame) c.fail("flame", "the flamethrower at guns " + at + " needs the flame");
                continue;
            }
            GameObject* controller = i < g.bullets.size() ? g.bullets[i] : nullptr;
            if (!controller || !controller->getComponent<BulletControl>())
                c.fail("bullets", at + " must name the shot controller of " + g.guns[i]->path());
        }
    });
}

GunHold::Kind GunHold::kindOf(const GameObject& gun) {
    if (gun.compareTag("pistol")) return Kind::Pistol;
    if (gun.compareTag("assault")) return Kind::Assault;
    if (gun.compareTag("FT")) return Kind::Flame;
    if (gun.compareTag("closeCombat")) return Kind::Melee;
    // A gun with none of the four tags counts as a shotgun, so a mistyped tag draws on the
    // shotgun's rounds instead of failing.
    return Kind::Shotgun;
}

void GunHold::Start() {
    animator = getComponent<Animator>();
    // The class name is qualified because the member `cameramovement` hides it inside this class.
    // The same goes for `Player` beside it only in style, as that member is spelled `player`.
    if (GameObject* cam = scene().mainCamera()) cameramovement = cam->getComponent<holdout::cameramovement>();
    player = getComponent<holdout::Player>();
    updateKill();
}

void GunHold::Update() {
    if (!shooting || !zombie) return;
    leanCamera();
    faceTarget();
    holdingAnimation();
    flameTick();
    // Tested last, since flameTick may just have killed the target and endByDeath clears the
    // `zombie` pointer that the steps above dereference.
    if (zombie->dead || (player && player->dead)) endByDeath();
}

// Target acquisition: the first qualifying zombie reported while no engagement runs.
void GunHold::OnTriggerStay(Collider& other) {
    // Once engage has set `shooting`, a further report cannot replace the target. In the melee
    // fallback `shooting` stays false, so each new report runs acquire again and the latest zombie
    // becomes the target.
    if (!other.gameObject().compareTag("zombie") || !listensForTriggerStay()) return;
    Zombie* target = other.gameObject().getComponent<Zombie>();
    if (!target || target->dead) return;
    acquire(*target);
}

// Only a holder that could start an engagement hears the zombies that stay in its reach: while one
// runs, the reach's hundreds of stays at night are not delivered at all.
bool GunHold::listensForTriggerStay() const {
    // A holder without a Player component still listens; driving and death block it only when
    // there is a player to ask.
    return !shooting && !(player && (player->cardrive || player->bikedrive || player->dead));
}

// A live zombie leaving the reach ends the engagement, whether or not it was the target.
void GunHold::OnTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("zombie")) return;
    const Zombie* leaving = other.gameObject().getComponent<Zombie>();
    if (!leaving || leaving->dead) return;
    // Remembered here because the branch below clears `shooting` before the write-back is decided.
    const bool wasShooting = shooting;

    levelLoader.LoadcurGun();
    // While an engagement's gun is out, that gun is the one in the hands.
    const int32_t held = gonholding ? engagedGun : levelLoader.curGun;
    GameObject* gun = gunAt(held);
    const bool melee = gun && kindOf(*gun) == Kind::Melee;
    // Found before the gun goes away: the stance may sit on the melee weapon itself.
    CloseCombat* stance = melee ? getComponentInChildren<CloseCombat>() : nullptr;
    // For a holder between engagements this is the selected gun, which may already be inactive.
    if (gun) gun->setActive(false);

    if (melee) {
        if (stance) stance->weightzero();
    } else {
        gonholding = false;
        shooting = false;
        levelLoader.LoadcurGun();
        // The flamethrower has no shot controller; writeBack stops its flame instead.
        if (!gun || kindOf(*gun) != Kind::Flame)
            if (GameObject* c = controllerAt(held)) c->setActive(false);
    }
    // Without a running engagement `Ammo` and the latched kind are left over from an earlier one,
    // so nothing is written.
    if (wasShooting) writeBack(true);
    zombie = nullptr;
    relax();
}

void GunHold::updateKill() {
    levelLoader.LoadKill();
    if (killnum) killnum->text = std::to_string(levelLoader.kill);
}

// A zombie's kill shows here (declared in enemies/Zombie.h, whose area the gun holder includes).
void showKills(GameObject& player) {
    if (auto* gun = player.getComponent<GunHold>()) gun->updateKill();
}

void GunHold::ammoshot() {
    writeBack(false);
    if (player) player->updateAmmo();
}

void GunHold::stopShooting() {
    levelLoader.LoadcurGun();
    levelLoader.LoadPistolAmmo();
    levelLoader.LoadassaultAmmo();
    levelLoader.LoadshotgunAmmo();
    const bool none =
        levelLoader.pistolAmmo <= 0 && levelLoader.assaultAmmo <= 0 && levelLoader.shotgunAmmo <= 0;

    // Put the gun away before the melee weapon comes out, so nothing fires on an empty count.
    if (GameObject* gun = gunAt(engagedGun)) gun->setActive(false);
    // Both flags are cleared before the write-back, so a startFire or startFT call still pending
    // finds `shooting` false and does nothing.
    gonholding = false;
    shooting = false;
    levelLoader.LoadcurGun();
    if (engagedKind_ != Kind::Flame)
        if (GameObject* c = controllerAt(engagedGun)) c->setActive(false);

    if (none) {
        levelLoader.Loadclosegun();
        if (GameObject* melee = gunAt(levelLoader.closegun)) melee->setActive(true);
    }
    writeBack(true);
    zombie = nullptr;
    relax();
}

void GunHold::bathit() {
    CloseCombat* stance = getComponentInChildren<CloseCombat>();
    // The blow lands on the zombie the stance remembers, not on this holder's `zombie`, so it
    // needs no engagement.
    if (!stance || !stance->zombie) return;
    Zombie& target = *stance->zombie;
    if (cameramovement) cameramovement->hit = true;
    target.hit();
    target.HP -= 1;
    // A zombie with 1 HP drops to 0 and is killed by this blow; one with 3 HP takes three.
    if (target.HP <= 0) killZombie(target, Kill::Shot);
}

void GunHold::startFire() {
    // The call arrives 0.3 s after the gun was drawn. If the engagement ended in between, the
    // controller must stay off.
    if (!shooting) return;
    levelLoader.LoadcurGun();
    if (GameObject* c = controllerAt(engagedGun)) c->setActive(true);
}

void GunHold::startFT() {
    if (!shooting) return;
    // Any earlier run is stopped first; two running side by side would spend ammunition twice as
    // fast.
    stopRoutine(&GunHold::DoFlame);
    startRoutine(&GunHold::DoFlame);
    // Starts the damage clock, so the first tick comes more than 0.3 s after the flame and not at
    // once.
    timestart = static_cast<float>(now());
    if (flame) flame->play();
}

void GunHold::checkzombie() {
    // A new engagement began meanwhile: its gun stays out.
    if (shooting) return;
    levelLoader.LoadcurGun();
    // Uses the latched gun, not the selected one: a pickup during the 0.5 s wait may have changed
    // `curGun` while the old gun is still out.
    if (GameObject* gun = gunAt(engagedGun)) gun->setActive(false);
    gonholding = false;
    relax();
}

// The flamethrower's ammunition use. The first flame damage tick stops it, so a flame engagement
// normally spends a single unit.
Routine GunHold::DoFlame() {
    while (true) {
        if (Ammo < 1) {
            // stopShooting also stops this very routine through writeBack, so nothing but the
            // return may follow it.
            stopShooting();
            co_return;
        }
        Ammo -= 1;
        ammoshot();
        // The wait is longer than the damage interval. With the flame lit at 10.0 s, the first
        // tick comes just after 10.3 s and stops the routine before the unit due at 10.5 s.
        co_await waitSeconds(kFlameAmmoSeconds);
    }
}

void GunHold::acquire(Zombie& target) {
    levelLoader.LoadcurGun();
    levelLoader.LoadPistolAmmo();
    levelLoader.LoadassaultAmmo();
    levelLoader.LoadshotgunAmmo();
    // Three counts cover every gun, because the flamethrower draws on the assault count.
    if (levelLoader.pistolAmmo <= 0 && levelLoader.assaultAmmo <= 0 && levelLoader.shotgunAmmo <= 0) {
        levelLoader.Loadclosegun();
        if (GameObject* melee = gunAt(levelLoader.closegun)) melee->setActive(true);
        zombie = &target;
        return;
    }
    const int32_t gun = levelLoader.curGun;
    // An index outside `guns` is treated as melee, which guarantees that engage finds a gun at the
    // index it gets.
    const Kind kind = gunAt(gun) ? kindOf(*gunAt(gun)) : Kind::Melee;
    if (kind == Kind::Melee) {
        // The melee weapon never shoots: it neither fires bullets nor spends shotgun rounds.
        meleeFallback(target);
        return;
    }
    const int32_t count = levelLoader.load(ammoKey(kind));
    // Reached when another kind still has rounds: with the pistol selected, 0 pistol rounds and 20
    // assault rounds, the test above passes but the melee weapon comes out here. The assault rifle
    // is not chosen in its place.
    if (count < 1) {
        meleeFallback(target);
        return;
    }
    engage(target, gun, kind, count);
}

void GunHold::meleeFallback(Zombie& target) {
    // Index 0 exists because the content check demands at least one gun. `shooting` is left false,
    // so Update does nothing for this target and the reach keeps listening.
    guns[0]->setActive(true);
    zombie = &target;
}

void GunHold::engage(Zombie& target, int32_t gun, Kind kind, int32_t ammo) {
    // The last engagement's gun, still out while it waited to be put away, goes away if another
    // gun has been selected since: nothing else would ever put it away.
    if (gonholding && engagedGun != gun)
        if (GameObject* previous = gunAt(engagedGun)) previous->setActive(false);
    engagedGun = gun;
    engagedKind_ = kind;
    GameObject& g = *gunAt(gun);
    Curgun = &g;
    // Read before the switch activates the gun; afterwards it would be true in every case.
    const bool drawn = g.activeSelf();
    switch (kind) {
        case Kind::Pistol:
        case Kind::Assault:
            // A gun still out from the last engagement fires at once.
            if (drawn) {
                // Set ahead of the call, since startFire returns at once when `shooting` is false.
                shooting = true;
                startFire();
            } else {
                invoke(&GunHold::startFire, kDrawSeconds);
            }
            g.setActive(true);
            Ammo = ammo;
            gonholding = true;
            if (kind == Kind::Assault) invoke(&GunHold::startFire, kDrawSeconds);
            shooting = true;
            break;
        case Kind::Flame:
            g.setActive(true);
            Ammo = ammo;
            gonholding = true;
            shooting = true;
            invoke(&GunHold::startFT, kDrawSeconds);
            break;
        case Kind::Shotgun:
            g.setActive(true);
            Ammo = ammo;
            gonholding = true;
            invoke(&GunHold::startFire, kDrawSeconds);
            shooting = true;
            break;
        case Kind::Melee:
            break;
    }
    // The baseline for the first write-back. It must equal the count just loaded, or rounds never
    // fired would be subtracted from the store.
    written_ = Ammo;
    zombie = &target;
}

void GunHold::leanCamera() {
    if (!cameramovement) return;
    // Measured along the world's x axis, whichever way the player faces. A target at -6 leans the
    // camera left, one at 6 right, and one at exactly 5 on either side not at all.
    const float dx = zombie->gameObject().position().x - gameObject().position().x;
    cameramovement->left = dx < -kLean;
    cameramovement->right = dx > kLean;
}

void GunHold::faceTarget() {
    GameObject& self = gameObject();
    const Quat look = Quat::lookRotation(zombie->gameObject().position() - self.position());
    const Quat heading = headingOnly(look, self.rotation());
    // Turns by a share of the remaining angle: at 60 frames a second 15/60 gives a quarter per
    // frame. The clamp matters on long frames, where 0.1 s would give 1.5 and is held to a full
    // turn onto the target.
    self.setRotation(slerp(self.rotation(), heading, clamp01(deltaTime() * kTurnRate)));
}

void GunHold::holdingAnimation() {
    levelLoader.LoadcurGun();
    if (!animator) return;
    // The latched kind is used, so selecting another gun during a fight does not change the pose
    // of the one in the hands.
    const bool pistol = engagedKind_ == Kind::Pistol;
    if (joystickmovement && joystickmovement->move)
        animator->setFloat("movement", pistol ? 1.25f : 1.75f);
    else
        animator->setFloat("idle", pistol ? 0.3f : 0.6f);
}

void GunHold::flameTick() {
    if (!flame || !flame->isPlaying()) return;
    const float clock = static_cast<float>(now());
    // Damage depends on the flame playing, not on DoFlame running, so ticks go on after the
    // routine has been stopped.
    if (clock - timestart <= kFlameTick) return;
    zombie->hit();
    zombie->HP -= 1;
    if (zombie->HP <= 0) killZombie(*zombie, Kill::Shot);
    timestart = clock;
    stopRoutine(&GunHold::DoFlame);
}

void GunHold::endByDeath() {
    // `gonholding` stays true and the gun stays out until checkzombie runs. A pistol or assault
    // rifle engaged again within that 0.5 s counts as drawn and fires without the delay.
    zombie = nullptr;
    shooting = false;
    levelLoader.LoadcurGun();
    if (flame && flame->isPlaying()) {
        flame->stop();
    } else if (GameObject* c = controllerAt(engagedGun)) {
        c->setActive(false);
    }
    stopRoutine(&GunHold::DoFlame);
    invoke(&GunHold::checkzombie, kPutAwaySeconds);
}

void GunHold::writeBack(bool stopFlame) {
    // Melee is the value before the first engagement, and engage is never given that kind, so
    // there is no count to store yet.
    if (engagedKind_ == Kind::Melee) return;
    // Only the difference is taken off the store. If 30 were loaded, 27 remain and a pickup has
    // raised the store to 40, then 3 were used, 37 is saved, and both `Ammo` and the baseline
    // become 37. A second call right after subtracts 0.
    const int32_t used = written_ - Ammo;
    const LevelLoader::Key key = ammoKey(engagedKind_);
    levelLoader.load(key);
    int32_t& stored = levelLoader.field(key);
    stored -= used;
    levelLoader.save(key);
    Ammo = stored;
    written_ = Ammo;
    if (engagedKind_ == Kind::Flame && stopFlame) {
        stopRoutine(&GunHold::DoFlame);
        flame->stop();
    }
}

void GunHold::relax() {
    if (animator) animator->setFloat("idle", 0);
    if (cameramovement) {
        cameramovement->left = false;
        cameramovement->right = false;
    }
}

GameObject* GunHold::gunAt(int32_t index) const {
    // The index can be -1 before the first engagement or come from stored progress, so callers
    // must expect null.
    return index >= 0 && static_cast<size_t>(index) < guns.size() ? guns[static_cast<size_t>(index)]
                                                                  : nullptr;
}

GameObject* GunHold::controllerAt(int32_t index) const {
    // `bullets` may be shorter than `guns`, and an entry inside it may itself be null; both cases
    // reach the caller as null.
    return index >= 0 && static_cast<size_t>(index) < bullets.size() ? bullets[static_cast<size_t>(index)]
                                                                     : nullptr;
}

LevelLoader::Key GunHold::ammoKey(Kind kind) {
    switch (kind) {
        case Kind::Pistol:
            return LevelLoader::Key::pistolAmmo;
        case Kind::Shotgun:
            return LevelLoader::Key::shotgunAmmo;
        // Serves the assault rifle and the flamethrower. Melee would land here too, so acquire and
        // writeBack turn that kind away before asking.
        default:
            return LevelLoader::Key::assaultAmmo;
    }
}

}  // namespace holdout
