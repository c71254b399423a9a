#include "game/scenery/tutText.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace holdout {

HOLDOUT_REGISTER(tutText) {
    t.field("lines", &tutText::lines);
    t.field("firsttut", &tutText::firsttut);
    t.required("firsttut");
    t.needs<Text>();
    t.entries("lines", kStages, "lines (one for each of the stages 0 to 5)");
    t.carries<Text>("firsttut");
}

void tutText::Update() {
    // The stage is raised elsewhere at any time.
    levelLoader.LoadTut();
    const int stage = levelLoader.tut;
    auto* text = getComponent<Text>();
    const bool during = stage >= 0 && stage < kStages;
    if (during) text->text = lines[static_cast<size_t>(stage)];
    show(text, during);
    // Only a hint that is up is taken down, so a game past the tutorial leaves it untouched.
    if (stage >= kDogFree && firsttut->activeInHierarchy()) show(firsttut->getComponent<Text>(), false);
}

void tutText::show(Text* text, bool on) {
    if (text->enabled() != on) text->setEnabled(on);
}

}  // namespace holdout
