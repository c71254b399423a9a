#pragma once
// The floating on-screen joystick, the game's only steering input. The base appears where the
// finger goes down, the stick follows the finger within a fixed travel and both vanish when the
// finger lifts. Every frame it turns and walks the player from the stick offset and feeds the
// player's "move" and "movement" parameters and the camera rig's `running`. Every physics step,
// while the player sits on the bike or in the car and the stick is held, it pushes and turns the
// vehicle instead, spins its wheels or handles, burns its fuel and puts the player out when the
// tank is empty (the stored gasoline is then gone too).
//
// The base is this component's own object under the screen canvas; positions of base and stick
// are screen pixels.

#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Animator;
class GunHold;
class Image;
class Player;
class Rigidbody;
class bike;
class cameramovement;
class car;

class joystickmovement : public Component {
    HOLDOUT_COMPONENT(joystickmovement)
public:
    LevelLoader levelLoader{this};
    GameObject* stick = nullptr;
    GameObject* player = nullptr;
    // Press point: pointer (x, y) at the press, with the base's own z.
    Vec3 pointA;
    // Last ground direction (stick x, 0, stick y) while held.
    Vec3 dirrotlast;
    // From an accepted press until release.
    bool move = false;
    float horizontalSpeed = 0;
    // Not read: the press asks for the primary pointer's id itself.
    Touch touch;
    Quat rotationY;
    // Stick offset in screen pixels, clamped to the travel.
    Vec3 dir;
    holdout::Player* Playersc = nullptr;
    holdout::GunHold* gunHold = nullptr;
    float speed = 0;
    cameramovement* camera = nullptr;
    GameObject* car = nullptr;
    GameObject* bike = nullptr;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Travel of the stick in reference pixels (scaled by the canvas).
    static constexpr float kTravel = 90;
    // Gait thresholds in raw screen pixels (not scaled).
    static constexpr float kRunOffset = 50;
    static constexpr float kWalkOffset = 5;
    static constexpr float kRun = 0.75f;
    static constexpr float kWalk = 0.25f;
    // World metres per second per screen pixel of offset.
    static constexpr float kSpeedPerPixel = 0.065f;
    static constexpr float kTurnRate = 15;
    // Vehicles: acceleration per pixel of offset (mass ignored), fuel per second, and the offset in
    // raw pixels above which a vehicle turns (and the car burns fuel).
    static constexpr float kDrivePerPixel = 0.5f;
    static constexpr float kFuelPerSecond = 0.1f;
    static constexpr float kTurnOffset = 10;
    static constexpr float kVehicleTurnRate = 6;
    // Degrees per physics step.
    static constexpr float kSpinStep = 10;
    // The front wheels steer this far while the car turns by more than kSteerFrom degrees.
    static constexpr float kSteerAngle = 50;
    static constexpr float kSteerFrom = 5;
    static constexpr float kSteerRate = 5;
    static constexpr float kStraightenRate = 6;

private:
    void press();
    void hold();
    void release();
    void walk();
    void setIdle();
    void showImages(bool on);
    void driveBike();
    void driveCar();
    void push(Rigidbody& body) const;
    bool burnFuel(Image& tank) const;
    void emptyGasoline();
    void steerWheels(const Quat& target);

    Animator* playerAnimator_ = nullptr;
    Image* baseImage_ = nullptr;
    Image* stickImage_ = nullptr;
    // Found with the copies of car and bike, once.
    holdout::car* carsc_ = nullptr;
    Rigidbody* carBody_ = nullptr;
    holdout::bike* bikesc_ = nullptr;
    Rigidbody* bikeBody_ = nullptr;
};

}  // namespace holdout
