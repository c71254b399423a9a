#pragma once
// The player's record: the state that the other areas read and write, declared once here (content
// and the dump rely on the fields, their order and the bound operations). Each share of the player's
// behaviour lives in its area, which defines the operations listed for it below: every area may
// include this file, which includes only the progress record, and Player.cpp reaches into no area
// but the wave spawner, whose type its field table names.
//
//   player/Player.cpp      the field table, Start and Update as one call per phase, the labels
//                          (the day label, the ammunition labels and their panels)
//   loot/Looting.cpp       looting a box: beginLooting (the box hands itself over), facing the box,
//                          lootanim (each tap reveals items), offlootUI
//   movement/Seats.cpp     the seats: caron and bikeon (which boarding a vehicle calls), close,
//                          showing the body; the camera rig that follows the seat
//   enemies/DayCycle.cpp   the day clock, beside the wave spawner: after the tutorial the gauge fills
//                          over about 33 seconds; when it is full the day count goes up, night falls,
//                          the wave banner shows and the spawner releases the night's zombies; when the
//                          wave's zombies have all been killed, day returns and scavenging is allowed
//   dogs/dogUI.cpp         closedogUI, beside the shop zone that opens the panel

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

    // ---- labels (Player.cpp)
    // Labels 0..2 from the stored ammunition counts.
    void updateAmmo();
    // Shows the ammunition panels of the owned guns; never hides one.
    void gunActive();

    // ---- looting (loot/Looting.cpp)
    // A full box walked into by day: the taps loot it until it is empty.
    void beginLooting(GameObject& box);
    // One loot tap, called by the loot animation's event: taps 1 and 2 reveal one item each (the
    // first also opens the lid), tap 3 reveals the rest, ends the looting and counts a load carried.
    void lootanim();

    // ---- seats (movement/Seats.cpp)
    // The body is no longer drawn, the camera follows the vehicle, the leave control shows, and the
    // capsule is off and the body kinematic (nothing can seat the player again meanwhile).
    void caron();
    void bikeon();
    // Leaves the seat, 2.5 m to the vehicle's left; bound to the leave control and called by the
    // joystick on an empty tank.
    void close();

    // ---- the dog shop (dogs/dogUI.cpp)
    // Hides the dog shop panel (its close button).
    void closedogUI();

private:
    // Start's own phases; the others are the areas'.
    void placeAtStart();
    void showHud();

    // ---- labels (Player.cpp)
    void setDayLabel(int32_t day);
    void setAmmoLabel(int index, int32_t value);
    void showPanelOf(int label);

    // ---- looting (loot/Looting.cpp)
    void faceLootBox();
    void offlootUI();

    // ---- seats (movement/Seats.cpp)
    void takeCameraRig();
    void takeSeat(bool& seat, GameObject* vehicle);
    // The field rules of `car` and `bike`: what the joystick drives.
    static void describeSeats(TypeBuilder<Player>& t);

    // ---- the day cycle (enemies/DayCycle.cpp)
    void startDayCycle();
    void fillDayGauge();
    void endDay();
    void offwaveTxt();
    void clearWave();

    static constexpr int kAmmoLabels = 3;

    // The camera rig on the main camera, found before the first frame: the seats point it at the
    // vehicle, the day cycle sets its light.
    cameramovement* rig_ = nullptr;
    // Boxes emptied whose panel close is still due, oldest first: each delayed close shrinks the box
    // its own tap emptied, even when another box is entered meanwhile (loot/Looting.cpp).
    std::deque<GameObject*> emptied_;
};

}  // namespace holdout
