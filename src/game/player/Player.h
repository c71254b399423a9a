#pragma once
// The player: the hub of the player's state that the other components read and write, and the
// game's day clock. After the tutorial the day gauge fills over about 33 seconds; when it is full
// the day count goes up, night falls, the wave banner shows and the wave spawner releases the night's
// zombies; when the wave's zombies have all been killed, day returns and scavenging is allowed again.
// Also places the player at the start point of the current city, keeps the ammunition labels
// current and, while looting, turns the player to the box and turns taps into the "loot" animation.

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Animator;
class Image;
class LineRenderer;
class ParticleEffect;
class Text;
class ZombieManager;
class cameramovement;

class Player : public Component {
    HOLDOUT_COMPONENT(Player)
public:
    LevelLoader levelLoader{this};
    ZombieManager* zombieManager = nullptr;
    // Zombies in the current wave (raised by the wave spawner) and killed since the last clear.
    int32_t wavezombieNuml = 0;
    int32_t zombiekilled = 0;
    bool looting = false;
    GameObject* lootbox = nullptr;
    int32_t TapLoot = 0;
    Animator* animator = nullptr;
    GameObject* lootUI = nullptr;
    GameObject* loothint = nullptr;
    // True while the joystick is idle.
    bool standing = false;
    ParticleEffect* smokeExpl = nullptr;
    GameObject* car = nullptr;
    bool cardrive = false;
    GameObject* bike = nullptr;
    bool bikedrive = false;
    // Daytime scavenging is allowed: false through the tutorial and during a wave.
    bool scavenge = false;
    // Loot loads carried now (not the capacity).
    int32_t cap = 0;
    ParticleEffect* max = nullptr;
    LineRenderer* lineRenderer = nullptr;
    GameObject* dogUI = nullptr;
    Image* dayCounter = nullptr;
    Text* daynumber = nullptr;
    Text* zombieWave = nullptr;
    // The gauge is stopped, from a day's end to the wave's clear.
    bool daycountstop = false;
    // The day gauge panel: the parent of dayCounter.
    GameObject* timer = nullptr;
    // Ammunition labels: 0 pistol, 1 assault rifle, 2 shotgun; each under its gun's panel.
    std::vector<Text*> ammos;
    bool checkwave = false;
    GameObject* closevcl = nullptr;
    // One per city, indexed by the stored "city".
    std::vector<GameObject*> startingPoints;
    bool oncover = false;
    bool dead = false;
    GameObject* dogs = nullptr;

    void Start() override;
    void Update() override;

    // Labels 0..2 from the stored ammunition counts.
    void updateAmmo();
    // Shows the ammunition panels of the owned guns; never hides one.
    void gunActive();
    // One loot tap, called by the loot animation's event: taps 1 and 2 reveal one item each (the
    // first also opens the lid), tap 3 reveals the rest, ends the looting and counts a load carried.
    void lootanim();
    // Hides the dog shop panel (its close button).
    void closedogUI();

    // Seats: the body is no longer drawn, the camera follows the vehicle, the leave control shows,
    // and the capsule is off and the body kinematic (nothing can seat the player again meanwhile).
    void caron();
    void bikeon();
    // Leaves the seat, 2.5 m to the vehicle's left; bound to the leave control and called by the
    // joystick on an empty tank.
    void close();

    // Gauge fill per second of frame time: a day lasts 1 / 0.03 seconds.
    static constexpr float kDayRate = 0.03f;
    static constexpr float kBannerSeconds = 1.5f;
    static constexpr int kAmmoLabels = 3;
    // Slider gain per loot tap: three taps fill it.
    static constexpr float kLootStep = 0.34f;
    static constexpr float kLootPanelSeconds = 1;
    // Leaving a vehicle puts the player this far to its left.
    static constexpr float kLeaveDistance = 2.5f;

private:
    void offwaveTxt();
    void offlootUI();

    void fillDayGauge();
    void endDay();
    void clearWave();
    void faceLootBox();
    void setDayLabel(int32_t day);
    void setAmmoLabel(int index, int32_t value);
    void showPanelOf(int label);
    void takeSeat(bool& seat, GameObject* vehicle);
    void showBody(bool on);
    void setOnFoot(bool on);

    void revealLoot(GameObject& item, bool detachPlain);

    // The camera rig on the main camera, found before the first frame.
    cameramovement* rig_ = nullptr;
    // Boxes emptied whose panel close is still due, oldest first: each delayed close shrinks the box
    // its own tap emptied, even when another box is entered meanwhile.
    std::deque<GameObject*> emptied_;
};

}  // namespace holdout
