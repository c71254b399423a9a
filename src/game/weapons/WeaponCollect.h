#pragma once
// A weapon pickup lying in the city, with a trigger volume. The player's first touch lifts it four
// metres into the air; it then flies into the player while shrinking and, on arrival, vanishes and
// hands its weapon over: owned, selected as the gun holder's gun, its ammunition panel shown.
// Pickups of guns already owned are gone when the scene starts. Pickup 0 is the tutorial's melee
// weapon: its touch advances the tutorial, its arrival shows the first dog and the hint.

#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class WeaponCollect : public Component {
    HOLDOUT_COMPONENT(WeaponCollect)
public:
    LevelLoader levelLoader{this};
    // Rising.
    bool collect = false;
    // The player's object, once touched.
    GameObject* player = nullptr;
    // World position at scene start.
    Vec3 fpos;
    // Touched: it reacts only once.
    bool one = false;
    // 0 the melee weapon (tutorial), 1 pistol, 2 assault rifle, 3 flamethrower.
    int32_t weaponNum = 0;
    // The tutorial hint shown when pickup 0 arrives.
    GameObject* firsttut = nullptr;

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;

    // Hands the weapon over.
    void checkgun();

    static constexpr float kRiseHeight = 4;
    static constexpr float kRiseSpeed = 3.5f;
    static constexpr float kFlightRate = 12;
    static constexpr float kShrinkRate = 2;
    static constexpr float kArrival = 0.4f;

private:
    void rise();
    void fly();
    void selectGun(int32_t gun);
};

}  // namespace holdout
