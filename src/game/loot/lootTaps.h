#pragma once
// The loot panel's tap count ("1/3", "2/3") and a short pulse of it for a tap that the running loot
// swing cannot take (the swing takes one tap at a time; the rest are not counted). It only reads
// the player's looting state.
//
// Content: a Text on the same object, inside the loot panel.

#include "engine/scene/Component.h"

namespace holdout {

class Player;

class lootTaps : public Component {
    HOLDOUT_COMPONENT(lootTaps)
public:
    Player* player = nullptr;

    void Update() override;

    // A box takes this many taps.
    static constexpr int kTaps = 3;
    static constexpr float kPulseSeconds = 0.3f;
    static constexpr float kPulseGrowth = 0.4f;

private:
    bool swallowed() const;
    double pulseAt_ = -1;
};

}  // namespace holdout
