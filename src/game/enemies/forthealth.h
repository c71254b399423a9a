#pragma once
// A fort's strength, held in a slider that shows for a second after each blow. The blow that takes
// it to zero plays the explosion and switches the fort off, which makes its attackers let go.

#include "engine/scene/Component.h"

namespace holdout {

class ParticleEffect;
class Slider;

class forthealth : public Component {
    HOLDOUT_COMPONENT(forthealth)
public:
    // Placed outside the fort, so it stays active when the fort falls.
    ParticleEffect* expl = nullptr;
    Slider* HP = nullptr;
    // Set to deal one blow in the next frame.
    bool hit = false;

    void Update() override;

    // One blow to the fort.
    void gothit();

    static constexpr float kBlow = 0.1f;
    static constexpr float kSliderSeconds = 1;
    static constexpr float kExplosionHeight = 1.5f;

private:
    void offHP();
};

}  // namespace holdout
