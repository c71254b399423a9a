#pragma once
// A gun's shot controller, at its muzzle. Its children are the gun's pooled bullets and nothing
// else (a flash or a shell effect goes beside it, not under it). While its
// object is active it fires every `shootTime` seconds: a shot takes the first child (five for a
// shotgun), switches it on and lets it go into the world; a returning bullet is appended as the last
// child, so the pool turns over as a queue. Each shot flashes the muzzle, kicks the recoil, ejects a
// shell and, unless the controller belongs to a dog, spends one round of the gun holder's `Ammo`.
//
// A shot that finds the pool short fires what is there; one that finds it empty is not a shot at all
// (no round spent) and is tried again next frame.

#include <cstdint>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class GunHold;
class ParticleEffect;

class BulletControl : public Component {
    HOLDOUT_COMPONENT(BulletControl)
public:
    // Seconds between shots.
    float shootTime = 0;
    // Clock time of the last shot or of the last activation.
    float timer = 0;
    bool shoot = false;
    // A shot was fired and the interval has not yet run out.
    bool Fshot = false;
    ParticleEffect* muzzle = nullptr;
    bool shotgun = false;
    // An object whose animation controller has the trigger "recoil".
    GameObject* recoil = nullptr;
    std::vector<ParticleEffect*> shells;
    int32_t shellnumber = 0;
    bool dog = false;
    // Declared for the content's sake; nothing reads them.
    GameObject* curBullet = nullptr;
    Vec3 spos;
    Quat srot;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Stops firing and switches the controller off (for an animation event or a button).
    void shotoff();

    static constexpr int kShotgunPellets = 5;

private:
    bool fire();
    void spendRound();
};

}  // namespace holdout
