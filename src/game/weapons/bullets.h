#pragma once
// One pooled bullet, a child of its gun's shot controller. Fired, it flies straight along its own
// forward direction; it goes back under the controller in its rest pose, as the last child, when
// it outlives `deadtime`, touches a solid body or strikes a zombie (1 hit point).
//
// The rest pose is taken at the bullet's first activation, which a shot makes before it lets the
// bullet go, so it is the pose the content laid out under the controller.

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class BulletControl;

class bullets : public Component {
    HOLDOUT_COMPONENT(bullets)
public:
    Vec3 spos;
    Quat srot;
    // The controller's object: the bullet's parent at rest.
    GameObject* parent = nullptr;
    // Lifetime of a fired bullet, seconds.
    float deadtime = 5;
    // Clock time of the activation.
    float timer = 0;
    // The zombie struck last.
    GameObject* zombie = nullptr;
    // Metres per second.
    float speed = 15;
    // Declared for the content's sake; nothing reads it.
    holdout::BulletControl* BulletControl = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(Collider& other) override;
    void OnTriggerEnter(Collider& other) override;

private:
    void returnToPool();
};

}  // namespace holdout
