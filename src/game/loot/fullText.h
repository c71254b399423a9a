#pragma once
// A short line beside the golden burst that says why a crate did not open: the player carries as
// many loads as may be carried. Shown for a few seconds from each burst; it only reads the burst.
//
// Content: a Text on the same object, off (disabled) until the first burst.

#include "engine/scene/Component.h"

namespace holdout {

class Player;

class fullText : public Component {
    HOLDOUT_COMPONENT(fullText)
public:
    Player* player = nullptr;
    float seconds = 2.5f;

    void Update() override;

private:
    // Game time of the last burst seen, and until when the line shows.
    double seen_ = -1;
    double until_ = -1;
};

}  // namespace holdout
