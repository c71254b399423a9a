#pragma once
// The way to the next city: kills paid in at the barrier, 0.05 s per kill. At completion "city"
// goes up by one, the cleared road is raised and the barrier's wrecks are sent their "off"
// animation; the scene is not reloaded, so the road opens in place. Charges kills only at
// completion and drives no flying pieces.

#include <cstdint>
#include <vector>

#include "game/building/UnlockPoint.h"

namespace holdout {

class UnlockNextCity : public UnlockPoint {
    HOLDOUT_COMPONENT(UnlockNextCity)
public:
    int32_t killnum = 0;
    int32_t killNeeded = 0;
    // Sent away at completion; hidden at the start once the way is open.
    std::vector<GameObject*> disappear;
    // Open when "city" has reached this number.
    int32_t CityNum = 1;
    bool Kill = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static constexpr double kStepSeconds = 0.05;

private:
    Routine moneycheck();
    void complete();
};

}  // namespace holdout
