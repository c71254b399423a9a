#pragma once
// Keeps a physics prop (a bin, a barrel) at rest: its body sleeps from the start, and again five
// seconds after each contact, so that a bumped prop settles instead of rocking on for ever. Every
// contact schedules its own sleep; none is cancelled.

#include "engine/scene/Component.h"

namespace holdout {

class Rigidbody;

class sleep : public Component {
    HOLDOUT_COMPONENT(sleep)
public:
    Rigidbody* rigidbody = nullptr;

    void Start() override;
    void OnCollisionEnter(Collider& other) override;

    static constexpr float kSettle = 5;

private:
    void sleepon();
};

}  // namespace holdout
