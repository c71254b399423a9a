#pragma once
// A small scene for the dog tests: flat walkable ground, a player (its Player component carries only
// the state the dogs read and stays switched off), a camera with the resource HUD, and dogs and
// zombies made to order. A dog is built as the city's: a navigation agent, the dog controller whose
// bite calls attackhit, a sensing trigger sphere on a kinematic body, and no solid collider.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/dogs/Dog.h"
#include "game/enemies/Zombie.h"
#include "game/loot/ItemDrop.h"
#include "game/loot/loadItems.h"
#include "game/movement/cameramovement.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "game/weapons/BulletControl.h"
#include "game/weapons/WeaponScene.h"
#include "game/weapons/bullets.h"
#include "support/SimFixture.h"

namespace holdout::test {

inline const std::string kDogController = std::string(HOLDOUT_CONTENT_DIR) + "/anim/dog.json";
inline const std::string kZombieController = std::string(HOLDOUT_CONTENT_DIR) + "/anim/zombie.json";

struct DogScene {
    static constexpr float kSense = 6;

    SimFixture f;
    GameObject& playerObj = f.object("Player");
    Player& player = playerObj.addComponent<Player>();
    AmmoPanels ammo{f, player};
    GameObject& cam = f.object("Camera");

    explicit DogScene(uint64_t seed = 1) : f(seed) {
        auto& ground = f.object("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {120, 1, 120};
        ground.addComponent<NavMeshModifier>().walkable = true;
        ground.addComponent<NavMeshSurface>();
        playerObj.setTag("Player");
        player.setEnabled(false);
        cam.setTag("MainCamera");
        cam.addComponent<cameramovement>().setEnabled(false);
    }

    Dog& addDog(const Vec3& at, int32_t dognum = 2, int32_t hp = 10) {
        auto& o = f.object("Dog");
        o.setPosition(at);
        auto& agent = o.addComponent<NavMeshAgent>();
        agent.speed = 6.5f;
        agent.radius = 0.35f;
        o.addComponent<Animator>().controller = kDogController;
        o.addComponent<Rigidbody>().isKinematic = true;
        auto& sense = o.addComponent<SphereCollider>();
        sense.isTrigger = true;
        sense.radius = kSense;
        auto& dog = o.addComponent<Dog>();
        dog.dognum = dognum;
        dog.player = &playerObj;
        dog.health = hp;
        dog.follow = true;
        dog.dirt = &f.object("Dirt", &o).addComponent<ParticleEffect>();
        return dog;
    }

    // Owned dog 2 as a scavenger, with its seven items and the given scavenge points.
    Dog& addScavenger(const Vec3& at, const std::vector<Vec3>& pointsAt) {
        f.store.set("dog2", 1);
        Dog& dog = addDog(at, 2);
        dog.scavenger = true;
        addItems(dog);
        addPoints(dog, pointsAt);
        return dog;
    }

    // Seven hidden items under the dog: 0..2 tagged city0Tag, 3..6 city1Tag.
    void addItems(Dog& dog, const std::string& city0Tag = "metal", const std::string& city1Tag = "glass") {
        for (int i = 0; i < Dog::kItems; ++i) {
            auto& item = f.object("Item", &dog.gameObject());
            item.setTag(i < Dog::kCity0Items ? city0Tag : city1Tag);
            item.setLocalPosition({0, 0.3f, 0});
            item.setLocalScale({0.3f, 0.3f, 0.3f});
            item.setActive(false);
            item.addComponent<Rigidbody>();
            item.addComponent<SphereCollider>().radius = 0.15f;
            item.addComponent<ItemDrop>();
            dog.items.push_back(&item);
        }
    }

    // Scavenge points at the given places, in list order.
    void addPoints(Dog& dog, const std::vector<Vec3>& at) {
        for (const Vec3& p : at) {
            auto& o = f.object("Point");
            o.setPosition(p);
            dog.points.push_back(&o);
        }
    }

    // A shooter's gun on the dog's front: a dog's shot controller with a pool of bullets.
    BulletControl& addGun(Dog& dog) {
        auto& gun = f.object("Gun", &dog.gameObject());
        gun.setLocalPosition({0, 0.6f, 0.5f});
        gun.setActive(false);
        auto& control = gun.addComponent<BulletControl>();
        control.shootTime = 0.2f;
        control.dog = true;
        for (int i = 0; i < 12; ++i) {
            auto& b = f.object("Bullet", &gun);
            b.setActive(false);
            b.addComponent<Rigidbody>().isKinematic = true;
            b.addComponent<SphereCollider>().radius = 0.08f;
            auto& shot = b.addComponent<bullets>();
            shot.speed = 20;
            shot.deadtime = 1;
        }
        dog.shooter = true;
        dog.bullet = &gun;
        return control;
    }

    // A zombie that walks and strikes with the city's controller, targeting the player.
    Zombie& addZombie(const Vec3& at, int32_t hp = 3) {
        Zombie& zombie = makeZombie(f, at, hp);
        zombie.gameObject().addComponent<Animator>().controller = kZombieController;
        f.object("Arms", &zombie.gameObject());  // swung by the controller
        auto& agent = *zombie.getComponent<NavMeshAgent>();
        agent.speed = 2;
        agent.radius = 0.4f;
        zombie.player = &playerObj;
        return zombie;
    }

    // Begins the scene and runs the frames that the first physics step and its trigger events need.
    void begin() {
        f.begin();
        f.step(2);
    }
    int32_t stored(const char* key) { return f.store.has(key) ? f.store.get(key) : -1; }
};

}  // namespace holdout::test
