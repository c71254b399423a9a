#pragma once
// The dog house point: wood paid in after the tutorial raises the dog house (beside it the dog
// shop's zone). Off for the whole scene while the tutorial runs, with its count of completions
// ("doghouse") reset. Pieces fly only when the wood held at entry covers the whole need.

#include <cstdint>

#include "game/building/UnlockPoint.h"

namespace holdout {

class UnlockDogHouse : public UnlockPoint {
    HOLDOUT_COMPONENT(UnlockDogHouse)
public:
    // Shows 0/ and the metal need; nothing counts metal here.
    Text* price1 = nullptr;
    int32_t moneynum = 0;
    int32_t moneynum1 = 0;
    int32_t woodneeded = 0;
    int32_t metalneeded = 0;
    // Built when "doghouse" has reached this number.
    int32_t ScaffoldNum = 1;
    bool wood = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static constexpr double kStepSeconds = 0.2;

private:
    Routine moneycheck();
    void complete();
};

}  // namespace holdout
