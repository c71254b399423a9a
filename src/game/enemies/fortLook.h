#pragma once
// How a fort shows its strength: as the strength slider of `fort` empties, the pieces of `loose`
// give way one after another (each turned by `tilt` degrees about its own length, the sign taking
// turns) and the pieces of `lost` are knocked away (switched off), both spread evenly over the
// strength so that the last piece goes just before the fort falls. It reads the slider only and
// moves nothing but its drawn pieces; a strength given back puts them back in place.

#include <vector>

#include "engine/math/Quat.h"
#include "engine/scene/Component.h"

namespace holdout {

class forthealth;

class fortLook : public Component {
    HOLDOUT_COMPONENT(fortLook)
public:
    forthealth* fort = nullptr;
    std::vector<GameObject*> loose;
    std::vector<GameObject*> lost;
    float tilt = 30;

    void Start() override;
    void Update() override;

private:
    // How many of `count` pieces have given way at the slider's present value.
    int given(size_t count) const;

    std::vector<Quat> rest_;
    int shownLoose_ = 0;
    int shownLost_ = 0;
};

}  // namespace holdout
