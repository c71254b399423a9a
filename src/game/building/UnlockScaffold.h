#pragma once
// A point of the first scaffold chain (key "scaffold"): the watchtower, forts and walls raised
// with wood and metal, 0.2 s per unit. Entering it with wood at the tutorial's last stage ends the
// tutorial and shows the day gauge and the loot hint, so the first night comes.

#include "game/building/ScaffoldPoint.h"

namespace holdout {

class UnlockScaffold : public ScaffoldPoint {
    HOLDOUT_COMPONENT(UnlockScaffold)
public:
    static constexpr double kStepSeconds = 0.2;

protected:
    int32_t& loadChain() override;
    void saveChain() override;
    double stepWait() const override { return kStepSeconds; }
    void finishTutorial(const GameObject& body) override;
};

}  // namespace holdout
