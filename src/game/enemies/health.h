#pragma once
// The player's hit points, shown in a fill gauge that shakes and a screen glow that flashes at each
// blow. At zero the player dies and, three seconds later, the first scene loads again: hit points
// are not progress, so the player comes back full while the store keeps everything else.

#include <cstdint>

#include "engine/scene/Component.h"

namespace holdout {

class Animator;
class Image;

class health : public Component {
    HOLDOUT_COMPONENT(health)
public:
    Image* HPfill = nullptr;
    int32_t HP = 0;
    // Full hit points, taken from HP before the first frame.
    int32_t fhp = 0;
    Animator* hpanimator = nullptr;
    GameObject* screenGlow = nullptr;

    void Start() override;

    // One blow to the player.
    void hphit();

    static constexpr float kGlowSeconds = 2;
    static constexpr float kReplaySeconds = 3;

private:
    void offglow();
    void replay();
    void showFill();
};

}  // namespace holdout
