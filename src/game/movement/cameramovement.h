#pragma once
// The camera rig on the main camera. Follows the player on foot at the offset the content placed
// it at (pitched down, yawing a little while the player aims sideways), follows the vehicle while
// the player drives, widens the view while running or driving, glides to a fixed spot for the first
// dog's arrival, and switches the scene light between day and night.
//
// It measures its offset before the first frame, from the player's scene placement: it starts
// before Player, which moves the player to the city's start point.

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class Camera;
class Light;
class ParticleEffect;
class Player;

class cameramovement : public Component {
    HOLDOUT_COMPONENT(cameramovement)
public:
    // Camera minus player, measured before the first frame (a content value is replaced).
    Vec3 offset;
    Vec3 caroffset;
    // The player's object.
    GameObject* target = nullptr;
    // The vehicle followed while the player drives.
    GameObject* target1 = nullptr;
    GameObject* target2 = nullptr;
    Vec3 desiredposition;
    // A melee strike landed; cleared at the end of the next frame.
    bool hit = false;
    bool fovon = false;
    // Base field of view, measured before the first frame.
    float fov = 0;
    bool extend1show = false;
    bool extend2show = false;
    bool extend3show = false;
    GameObject* building = nullptr;
    ParticleEffect* rain = nullptr;
    Vec3 localrain;
    bool camout = false;
    // Aim side, from the gun holder.
    bool right = false;
    bool left = false;
    GameObject* stargo1 = nullptr;
    bool firstdog = false;
    Vec3 firstdogPos;
    Light* light = nullptr;
    holdout::Player* player = nullptr;
    // The light's content colour, taken as the day colour before the first frame.
    Color day;
    Color night{0.7718594f, 0.6673193f, 0.8679245f, 1.0f};
    bool running = false;
    Camera* camera = nullptr;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void nightColor();
    void daycolor();
    // The first dog's view for 3.5 seconds.
    void onfirstdog();
    void offfirstdog();
    // Ends the camera's own animation (bound to an animation event).
    void offanim();

    static constexpr float kPitch = 38;
    static constexpr float kAimYaw = 12;
    static constexpr float kFollowRate = 6.5f;
    static constexpr float kFirstDogSeconds = 3.5f;

private:
    bool driving() const;
    void followOnFoot();
    void widenForVehicle();
};

}  // namespace holdout
