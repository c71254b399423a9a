#pragma once
// A small scene for the weapon tests: a player with its gun holder, the gun reach, the player's
// animation controller and a melee stance on the melee weapon; the five kinds of gun (0 melee,
// 1 pistol, 2 assault rifle, 3 flamethrower, 4 shotgun) with shot controllers and bullet pools;
// a camera rig; and zombies that stand where the test puts them.
//
// The Player, camera rig and zombies' own behaviours that would move things are left out or
// switched off: the zombies' agents have no navigation mesh to walk on and they have no animator, so
// they never walk or strike.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/enemies/Zombie.h"
#include "game/movement/cameramovement.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "game/weapons/BulletControl.h"
#include "game/weapons/CloseCombat.h"
#include "game/weapons/GunHold.h"
#include "game/weapons/bullets.h"
#include "support/SimFixture.h"

namespace holdout::test {

inline const std::string kPlayerController = std::string(HOLDOUT_CONTENT_DIR) + "/anim/player.json";

// A zombie as the city has it: a trigger capsule on a kinematic body and its agent, with no target
// yet.
inline Zombie& makeZombie(SimFixture& f, const Vec3& at, int32_t hp) {
    auto& z = f.object("Zombie");
    z.setTag("zombie");
    z.setPosition(at);
    z.addComponent<Rigidbody>().isKinematic = true;
    auto& capsule = z.addComponent<CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    z.addComponent<NavMeshAgent>();
    auto& zombie = z.addComponent<Zombie>();
    zombie.HP = hp;
    return zombie;
}

struct WeaponScene {
    static constexpr float kReach = 8;
    static constexpr float kMeleeReach = 2;
    static constexpr int kPool = 12;

    SimFixture f;
    GameObject& playerObj = f.object("Player");
    Animator& animator = playerObj.addComponent<Animator>();
    Player& player = playerObj.addComponent<Player>();
    AmmoPanels ammo{f, player};
    SphereCollider& reach = playerObj.addComponent<SphereCollider>();
    GunHold& gun = playerObj.addComponent<GunHold>();
    cameramovement* rig = nullptr;
    CloseCombat* stance = nullptr;
    ParticleEffect* flame = nullptr;
    Text* killLabel = nullptr;
    std::vector<BulletControl*> controllers;  // by gun index, null where there is none
    std::vector<Zombie*> zombies;

    WeaponScene() {
        playerObj.setTag("Player");
        animator.controller = kPlayerController;
        player.setEnabled(false);
        reach.isTrigger = true;
        reach.radius = kReach;
        killLabel = &f.object("Kills").addComponent<Text>();
        gun.killnum = killLabel;

        auto& cam = f.object("Camera");
        cam.setTag("MainCamera");
        rig = &cam.addComponent<cameramovement>();
        rig->setEnabled(false);

        addMelee();
        addGun("Pistol", "pistol", 0.2f);
        addGun("Assault", "assault", 0.1f);
        addFlamethrower();
        addGun("Shotgun", "shotgun", 0.3f, true);
    }

    // Stored ammunition and the selected gun, before the scene begins.
    void load(int32_t curGun, int32_t pistol, int32_t assault, int32_t shotgun) {
        f.store.set("curGun", curGun);
        f.store.set("pistolAmmo", pistol);
        f.store.set("assaultAmmo", assault);
        f.store.set("shotgunAmmo", shotgun);
    }

    Zombie& addZombie(const Vec3& at, int32_t hp = 100) {
        auto& zombie = makeZombie(f, at, hp);
        zombie.player = &playerObj;
        zombies.push_back(&zombie);
        return zombie;
    }

    // Steps until the holder has a target (at most a second).
    void stepUntilTargeted() {
        for (int i = 0; i < 60 && !gun.zombie; ++i) f.step();
    }
    void begin() {
        f.begin();
        f.step();
    }
    bool shown(int index) const { return gun.guns[static_cast<size_t>(index)]->activeSelf(); }
    bool firing(int index) const {
        BulletControl* c = controllers[static_cast<size_t>(index)];
        return c && c->gameObject().activeSelf();
    }
    int32_t stored(const char* key) { return f.store.get(key); }

private:
    void addMelee() {
        auto& bat = f.object("Bat", &playerObj);
        bat.setTag("closeCombat");
        bat.setActive(false);
        auto& sphere = bat.addComponent<SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = kMeleeReach;
        stance = &bat.addComponent<CloseCombat>();
        gun.guns.push_back(&bat);
        gun.bullets.push_back(nullptr);
        controllers.push_back(nullptr);
    }

    void addGun(const char* name, const char* tag, float shootTime, bool shotgun = false) {
        auto& g = f.object(name, &playerObj);
        g.setTag(tag);
        g.setActive(false);
        g.setLocalPosition({0.3f, 1.2f, 0.5f});
        auto& muzzle = f.object("Muzzle", &g);
        muzzle.setActive(false);
        auto& c = muzzle.addComponent<BulletControl>();
        c.shootTime = shootTime;
        c.shotgun = shotgun;
        // Bullets without colliders: they fly and come back, but never strike, so the tests decide
        // when a zombie dies.
        for (int i = 0; i < kPool; ++i) {
            auto& b = f.object("Bullet", &muzzle);
            b.setActive(false);
            b.addComponent<bullets>().deadtime = 0.1f;
        }
        gun.guns.push_back(&g);
        gun.bullets.push_back(&muzzle);
        controllers.push_back(&c);
    }

    void addFlamethrower() {
        auto& g = f.object("FT", &playerObj);
        g.setTag("FT");
        g.setActive(false);
        auto& fx = f.object("Flame", &g);
        flame = &fx.addComponent<ParticleEffect>();
        flame->loop = true;
        gun.flame = flame;
        gun.guns.push_back(&g);
        gun.bullets.push_back(nullptr);
        controllers.push_back(nullptr);
    }
};

}  // namespace holdout::test
