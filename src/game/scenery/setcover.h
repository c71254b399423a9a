#pragma once
// A cover spot (a bus stop): while the player's body stands in its trigger volume the player is in
// cover, and following dogs stop and wait. Leaving any cover spot ends the cover, even while the
// player still stands in another one.

#include "engine/scene/Component.h"

namespace holdout {

class setcover : public Component {
    HOLDOUT_COMPONENT(setcover)
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    static void cover(Collider& other, bool on);
};

}  // namespace holdout
