/*
 * Swings a prop's local pose by sine waves. Start records the pose once and Update applies each
 * frame's offset to that record, so on a channel that is on, a change made to the pose by other
 * code is overwritten at the next update.
 */
#include "game/scenery/OJig.h"

#include <cmath>

namespace holdout {

HOLDOUT_REGISTER(OJig) {
    t.field("power", &OJig::power);
    t.field("jigPosition", &OJig::jigPosition);
    t.field("positionJigAmount", &OJig::positionJigAmount);
    t.field("positionFrequency", &OJig::positionFrequency);
    t.field("positionTime", &OJig::positionTime, false);
    t.field("jigRotation", &OJig::jigRotation);
    t.field("rotationJigAmount", &OJig::rotationJigAmount);
    t.field("rotationFrequency", &OJig::rotationFrequency);
    t.field("rotationTime", &OJig::rotationTime, false);
    t.field("jigScale", &OJig::jigScale);
    t.field("scaleJigAmount", &OJig::scaleJigAmount);
    t.field("scaleFrequency", &OJig::scaleFrequency);
    t.field("scaleTime", &OJig::scaleTime, false);
    t.field("basePosition", &OJig::basePosition, false);
    t.field("baseRotation", &OJig::baseRotation, false);
    t.field("baseScale", &OJig::baseScale, false);
    t.field("power1", &OJig::power1);
}

void OJig::Start() {
    basePosition = gameObject().localPosition();
    baseRotation = gameObject().localRotation();
    baseScale = gameObject().localScale();
}

void OJig::Update() {
    const float dt = deltaTime();
    // Adding up the phase step by step lets a change of frequency in mid-swing alter the speed
    // without making the prop jump.
    positionTime += dt * positionFrequency;
    rotationTime += dt * rotationFrequency;
    scaleTime += dt * scaleFrequency;
    GameObject& self = gameObject();
    if (jigPosition)
        self.setLocalPosition(basePosition + positionJigAmount * (std::sin(positionTime) * power));
    if (jigRotation)
        self.setLocalRotation(baseRotation *
                              Quat::euler(rotationJigAmount * (std::sin(rotationTime) * power)));
    // With the default amounts and power the offset at full swing is 0.1 * 0.1 = 0.01, so a scale
    // of 1 runs between 0.99 and 1.01, y shrinking while x and z grow.
    if (jigScale) self.setLocalScale(baseScale + scaleJigAmount * (std::sin(scaleTime) * power));
}

}  // namespace holdout
