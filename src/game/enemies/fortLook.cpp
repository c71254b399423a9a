#include "game/enemies/fortLook.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "game/enemies/forthealth.h"

namespace holdout {

HOLDOUT_REGISTER(fortLook) {
    t.field("fort", &fortLook::fort);
    t.field("loose", &fortLook::loose);
    t.field("lost", &fortLook::lost);
    t.field("tilt", &fortLook::tilt);
    t.required("fort");
}

void fortLook::Start() {
    rest_.clear();
    for (GameObject* piece : loose) rest_.push_back(piece ? piece->localRotation() : Quat::identity());
}

void fortLook::Update() {
    const int nowLoose = given(loose.size()), nowLost = given(lost.size());
    // Only a change of what has given way touches the pieces: most frames move nothing.
    for (int i = std::min(shownLoose_, nowLoose); i < std::max(shownLoose_, nowLoose); ++i) {
        if (!loose[i]) continue;
        const float turn = i % 2 == 0 ? tilt : -tilt;
        loose[i]->setLocalRotation(i < nowLoose ? rest_[i] * Quat::euler({0, 0, turn}) : rest_[i]);
    }
    for (int i = std::min(shownLost_, nowLost); i < std::max(shownLost_, nowLost); ++i)
        if (lost[i]) lost[i]->setActive(i >= nowLost);
    shownLoose_ = nowLoose;
    shownLost_ = nowLost;
}

int fortLook::given(size_t count) const {
    const Slider* hp = fort ? fort->HP : nullptr;
    if (!hp || count == 0 || !(hp->maxValue > hp->minValue)) return 0;
    const float lostShare =
        std::clamp((hp->maxValue - hp->value()) / (hp->maxValue - hp->minValue), 0.0f, 1.0f);
    // Piece k gives way at a share of (k + 1) / (count + 1): none at full strength, all near the end.
    return std::min(static_cast<int>(std::floor(lostShare * static_cast<float>(count + 1) + 1e-4f)),
                    static_cast<int>(count));
}

}  // namespace holdout
