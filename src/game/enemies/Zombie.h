#pragma once
// One pooled enemy: chases its target on the navigation mesh, strikes the player, forts and dogs
// that engage it, and flashes when struck (Zombie.cpp). Attackers lower HP and kill it through the
// one kill function (KillSequence.h), beside which its death, its count and its reset after the
// death live (KillSequence.cpp); the zombie never hurts itself.

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Animator;
class CapsuleCollider;
class MeshRenderer;
class NavMeshAgent;
class ParticleEffect;
class Player;
class cameramovement;
enum class Kill;

class Zombie : public Component {
    HOLDOUT_COMPONENT(Zombie)
public:
    LevelLoader levelLoader{this};
    Animator* animator = nullptr;
    NavMeshAgent* agent = nullptr;
    // The target: the player's object, or for a `first` zombie the dog it guards.
    GameObject* player = nullptr;
    // Chase latch: true while walking at the target. Survives the reset on purpose.
    bool one = false;
    bool dogattack = false;
    GameObject* dog = nullptr;
    bool dead = false;
    bool cardead = false;
    int32_t HP = 0;
    int32_t fhp = 0;
    Color white = Color::white();
    Color fmat;
    ParticleEffect* hitexpl = nullptr;
    Vec3 fpos;
    Vec3 fscale;
    bool first = false;
    GameObject* fort = nullptr;
    Vec3 backpos;
    holdout::Player* Player = nullptr;
    holdout::cameramovement* cameramovement = nullptr;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Hit flash: `white` for 0.1 s, then the own material again; plays `hitexpl`.
    void hit();
    // A dog has engaged it: it fights that dog, and every blow goes to that dog until the reset.
    void fightDog(GameObject& engaging);
    // One blow, at the blow moment of the attack animation.
    void attack();
    // The kill's count and the reset's schedule, once: killZombie's step, which sets `dead` after it.
    void death();
    // Schedules the reset; a guard of the first dog frees the dog.
    void cardeath();

    // The speed above which a vehicle running into a zombie kills it (metres per second).
    static constexpr float kVehicleKillSpeed = 10.0f;
    // Reach of a strike: pursuit stops at this distance, a blow lands only below it.
    static constexpr float kReach = 2.5f;

private:
    // The kill function schedules the reset.
    friend void killZombie(Zombie&, Kill);

    void mainCol();
    void deathOn();
    void vehicleKill(Collider& vehicle);
    void pursue();
    void releaseFallenFort();
    void setMaterial(const Color& c);

    // Looked up once, so the per-frame step makes no searches.
    CapsuleCollider* capsule_ = nullptr;
    MeshRenderer* body_ = nullptr;
};

// What a zombie reaches in the areas that hunt it, defined there: they include enemies/ to find
// their targets, so enemies/ includes neither.
// One blow on the dog on `dog`; true when the dog's health has run out (dogs/Dog.cpp).
bool strikeDog(GameObject& dog);
// A guard of the first dog on `dog` has died: the dog counts it, the third frees it. Returns the
// dog's player, whose gun holder shows the kill; null without a dog there (dogs/Dog.cpp).
GameObject* guardDied(GameObject& dog);
// The gun holder on `player`, if there is one, shows the stored kill count (weapons/GunHold.cpp).
void showKills(GameObject& player);

}  // namespace holdout
