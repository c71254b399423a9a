#pragma once
// Makes a prop jiggle (a plant in the wind, a loose sign): its local position, rotation and scale
// swing by sine waves around the pose it started with. Each channel has its own amount and speed
// and can be switched off; the phases run on whether their channel is on or not, so a channel
// switched on again carries on from where its phase has got to. The offsets are taken from the
// recorded pose every frame and never drift.

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class OJig : public Component {
    HOLDOUT_COMPONENT(OJig)
public:
    // Common multiplier of all three offsets.
    float power = 0.1f;
    bool jigPosition = true;
    // Local units at full swing.
    Vec3 positionJigAmount{0, 0, 0};
    // Radians per second.
    float positionFrequency = 10;
    bool jigRotation = true;
    // Euler degrees at full swing, applied in the prop's own frame after its base rotation.
    Vec3 rotationJigAmount{0, 0, 0};
    float rotationFrequency = 10;
    bool jigScale = true;
    Vec3 scaleJigAmount{0.1f, -0.1f, 0.1f};
    float scaleFrequency = 10;
    float power1 = 0;

    void Start() override;
    void Update() override;

private:
    float positionTime = 0;
    float rotationTime = 0;
    float scaleTime = 0;
    Vec3 basePosition;
    Quat baseRotation;
    Vec3 baseScale;
};

}  // namespace holdout
