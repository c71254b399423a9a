#pragma once
// The tutorial's instruction: one short line for the stage the tutorial is at, gone once it is
// complete. It only reads the stage, which the rules raise. The bat's "Free the dog!" hint
// (`firsttut`, switched on by the pickup) has said its piece once the dog is free: from then on this
// line speaks alone, and the hint's text is switched off (its object stays as the pickup left it).
//
// Content: a Text on the same object; `lines` holds the line of each of the stages 0 to 5.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Text;

class tutText : public Component {
    HOLDOUT_COMPONENT(tutText)
public:
    LevelLoader levelLoader{this};
    std::vector<std::string> lines;
    GameObject* firsttut = nullptr;

    void Update() override;

    static constexpr int kStages = 6;
    // The stage from which the dog is free.
    static constexpr int kDogFree = 2;

private:
    static void show(Text* text, bool on);
};

}  // namespace holdout
