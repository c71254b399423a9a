#pragma once
// The player's gun holder, on the player's object beside Player. Its trigger volume is the weapon's
// reach: the first live zombie reported inside while no engagement runs becomes the target, the gun
// selected by "curGun" comes out and its shot controller (or, for the flamethrower, the flame)
// starts. While engaged the holder turns the player to the target, leans the camera, drives the
// holding animation and deals the flame's damage. The engagement ends when the target or the player
// dies, any live zombie leaves the volume, or the ammunition runs out. With no ammunition the melee
// weapon (guns[0]) comes out instead, and the swing's hit event lands the blow through `bathit`.
//
// Ammunition: the working count `Ammo` is loaded when an engagement starts. A write-back stores
// the rounds used since the previous write-back (load, subtract, save) and carries on from the
// stored value, so rounds collected during a fight survive the next shot. The gun and its kind are
// latched when the engagement starts; everything that ends or writes back an engagement uses the
// latched gun, so a pickup during a fight never puts one kind's count into another kind's key.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Animator;
class ParticleEffect;
class Player;
class Text;
class Zombie;
class cameramovement;
class joystickmovement;

class GunHold : public Component {
    HOLDOUT_COMPONENT(GunHold)
public:
    // What a gun is, by the tag of its object; the kind decides the ammunition key.
    enum class Kind { Pistol, Assault, Flame, Melee, Shotgun };
    static Kind kindOf(const GameObject& gun);

    LevelLoader levelLoader{this};
    Animator* animator = nullptr;
    // The weapons in the player's hands by index: 0 the melee weapon, then the guns "curGun" selects.
    std::vector<GameObject*> guns;
    // A gun is out for an engagement.
    bool gonholding = false;
    // An engagement is running.
    bool shooting = false;
    holdout::joystickmovement* joystickmovement = nullptr;
    Zombie* zombie = nullptr;
    // Per gun index, the object of its shot controller (null where a gun fires no bullets).
    std::vector<GameObject*> bullets;
    holdout::cameramovement* cameramovement = nullptr;
    int32_t Ammo = 0;
    holdout::Player* player = nullptr;
    Text* killnum = nullptr;
    ParticleEffect* flame = nullptr;
    // Clock time of the flame's start or of its last damage tick.
    float timestart = 0;
    // Declared for the content's sake; nothing reads them.
    GameObject* Curgun = nullptr;
    int32_t pistolAmmo = 0;
    int32_t assaultAmmo = 0;
    int32_t shotgunAmmo = 0;
    float time = 0;
    // The gun index of the engagement that began last (-1 before the first).
    int32_t engagedGun = -1;

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
    bool listensForTriggerStay() const override;
    void OnTriggerExit(Collider& other) override;

    // Shows the stored kill count.
    void updateKill();
    // Writes the rounds used back to the engaged gun's key and refreshes the ammunition labels.
    void ammoshot();
    // Ends the engagement for lack of ammunition.
    void stopShooting();
    // One melee blow on the zombie within the melee reach, if any.
    void bathit();

    // Camera lean threshold: the target this far to one side (in x) leans the camera that way.
    static constexpr float kLean = 5;
    static constexpr float kTurnRate = 15;
    static constexpr float kDrawSeconds = 0.3f;
    static constexpr float kFlameTick = 0.3f;
    static constexpr float kFlameAmmoSeconds = 0.5f;
    static constexpr float kPutAwaySeconds = 0.5f;

private:
    void startFire();
    void startFT();
    void checkzombie();
    Routine DoFlame();

    void acquire(Zombie& target);
    void meleeFallback(Zombie& target);
    void engage(Zombie& target, int32_t gun, Kind kind, int32_t ammo);
    void leanCamera();
    void faceTarget();
    void holdingAnimation();
    void flameTick();
    void endByDeath();
    void writeBack(bool stopFlame);
    void relax();

    double now() const { return Component::time(); }
    GameObject* gunAt(int32_t index) const;
    GameObject* controllerAt(int32_t index) const;
    // The ammunition key a gun of this kind draws on (the flamethrower's is the assault rifle's).
    static LevelLoader::Key ammoKey(Kind kind);

    Kind engagedKind_ = Kind::Melee;
    // `Ammo` as of the last write-back (or the engagement's start).
    int32_t written_ = 0;
};

}  // namespace holdout
