#pragma once
// The floating on-screen joystick, the game's only steering input. The base appears where the
// finger goes down, the stick follows the finger within a fixed travel and both vanish when the
// finger lifts. Every frame it turns and walks the player from the stick offset and feeds the
// player's "move" and "movement" parameters and the camera rig's `running`.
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
class cameramovement;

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

private:
    void press();
    void hold();
    void release();
    void walk();
    void setIdle();
    void showImages(bool on);

    Animator* playerAnimator_ = nullptr;
    Image* baseImage_ = nullptr;
    Image* stickImage_ = nullptr;
};

}  // namespace holdout
