#pragma once
// A dog companion. A shop dog (`dognum` 1..6) is in the scene only while its key "dogN" holds 1; it
// follows the player on the navigation mesh, and a scavenger spends the day walking to random
// scavenge points and digging up items that fly to it and add their resources. Any dog that senses a
// zombie takes it up: a biter runs at it and kills it with one bite, a shooter stands, turns to it and
// lets its own gun fire. A dog whose health runs out dies, is removed 5 seconds later and must be
// bought again.
//
// The tutorial's first dog (`dognum` outside 1..6, `first` set) holds a defensive pose, ignores
// zombies, and is freed by the death of its third guard.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Animator;
class NavMeshAgent;
class ParticleEffect;
class Player;
class Zombie;

class Dog : public Component {
    HOLDOUT_COMPONENT(Dog)
public:
    int32_t dognum = 0;
    LevelLoader levelLoader{this};
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
    GameObject* player = nullptr;
    Player* playersc = nullptr;
    // Declared for the content's sake; nothing reads them.
    bool enemy = false;
    bool scavenger = false;
    bool follow = false;
    // Walking to its scavenge point.
    bool dochores = false;
    GameObject* ScavengePoint = nullptr;
    // Both cities' points: city 0 draws from all but the last 8, other cities from index 8 on.
    std::vector<GameObject*> points;
    // Hidden descendants carrying an ItemDrop: 0..2 are city 0's finds, 3..6 the other cities'.
    std::vector<GameObject*> items;
    // Fighting `zombie`.
    bool attack = false;
    GameObject* zombie = nullptr;
    float time = 0;
    // A delayed stop is pending while the dog is close to the player.
    bool one = false;
    bool first = false;
    // Guards of the first dog that have died.
    int32_t ifirst = 0;
    ParticleEffect* happy = nullptr;
    ParticleEffect* dirt = nullptr;
    bool shooter = false;
    bool shoot = false;
    // A shooter's gun: a shot controller marked `dog`, firing while it is active.
    GameObject* bullet = nullptr;
    int32_t health = 0;
    int32_t fhp = 0;
    bool dead = false;
    // Sent on the day's first trip already.
    bool scavenging = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Decides at load whether the dog is present.
    void check();
    // One guard of the first dog has died; the third frees it.
    void freedog();
    // Sends the dog to a random scavenge point of the current city.
    void scavenge();
    // The bite, at the bite animation's event.
    void attackhit();
    // Removes a dying dog: its key back to 0, health restored for the next purchase.
    void offdog();

    static constexpr int kGuards = 3;
    static constexpr float kFollowDistance = 3;
    static constexpr float kStopDelayMin = 0.4f;
    static constexpr float kStopDelayMax = 1.0f;
    static constexpr float kBiteReach = 2;
    static constexpr float kTurnRate = 5;
    static constexpr float kArrival = 0.5f;
    static constexpr float kTripSpeed = 3;
    static constexpr float kReturnSpeed = 6.5f;
    static constexpr float kDigSeconds = 6;
    static constexpr float kFindSeconds = 4.5f;
    static constexpr float kAfterKillSeconds = 0.3f;
    static constexpr float kBiteSeconds = 0.5f;
    static constexpr float kDyingSeconds = 5;
    // Scavenge points that belong to the other city, at each end of `points`.
    static constexpr int kPointsPerCity = 8;
    static constexpr int kItems = 7;
    static constexpr int kCity0Items = 3;

private:
    void stopAgent();
    void checkzombie();
    void itemfound();
    void offattack();

    void followPlayer();
    bool startDaysScavenging();
    void fight();
    void trip();
    void runTo(const GameObject& target);
    void setBullet(bool on);
    // The zombie a sensed collider belongs to, when the dog may take it up.
    Zombie* sensed(Collider& other) const;
};

}  // namespace holdout
