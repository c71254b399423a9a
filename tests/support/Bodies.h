#pragma once
// A person-sized body for behaviour tests: a capsule 1.8 m tall on a kinematic rigid body, so it
// stays where the test puts it; solid (a body) or a trigger (a reach volume).

#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/SimFixture.h"

namespace holdout::test {

inline GameObject& personBody(SimFixture& f, std::string name, std::string tag, bool trigger,
                              const Vec3& at) {
    auto& o = f.object(std::move(name));
    o.setTag(std::move(tag));
    o.setPosition(at);
    o.addComponent<Rigidbody>().isKinematic = true;
    auto& capsule = o.addComponent<CapsuleCollider>();
    capsule.isTrigger = trigger;
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    return o;
}

}  // namespace holdout::test
