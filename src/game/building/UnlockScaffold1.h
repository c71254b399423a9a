#pragma once
// A point of the second scaffold chain (key "scaffold1"): the tutorial's small fences, counted
// twice as fast as the first chain, 0.1 s per unit.

#include "game/building/ScaffoldPoint.h"

namespace holdout {

class UnlockScaffold1 : public ScaffoldPoint {
    HOLDOUT_COMPONENT(UnlockScaffold1)
public:
    static constexpr double kStepSeconds = 0.1;

protected:
    int32_t& loadChain() override;
    void saveChain() override;
    double stepWait() const override { return kStepSeconds; }
};

}  // namespace holdout
