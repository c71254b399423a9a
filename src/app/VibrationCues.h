#pragma once
// When the phone gives a short pulse: as the player is hit and as a wave begins. A drawing-side
// reaction, like the hit glow: after each frame it reads the player's hit points and whether the
// wave banner shows, and it changes nothing in the game. A scene loaded again (after a death) starts
// a new watch, so the hit points filled up again are not a hit.

#include <cstdint>

namespace holdout {

class Scene;

class VibrationCues {
public:
    static constexpr int kHitMs = 40;
    static constexpr int kWaveMs = 120;

    // The pulse this frame asks for, in milliseconds; 0: none.
    int afterFrame(const Scene& scene);

private:
    int loads_ = -1;  // the runtime's count of scenes loaded when last watched
    int32_t hp_ = 0;
    bool banner_ = false;
};

}  // namespace holdout
