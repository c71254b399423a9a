#pragma once
// What shows while game time stands still, and the ways into and out of it. The title lies over the
// city until a tap starts the game; the pause button, Escape and a phone's Back action open the menu
// (Resume, Settings, Quit). The window pauses the game too when it loses focus or the page is hidden
// (Runtime::setPause), and the menu then shows. Game time itself is stopped by the runtime: while
// paused, only this component's PausedUpdate and the UI's button presses run.

#include "engine/scene/Component.h"

namespace holdout {

class PauseMenu : public Component {
    HOLDOUT_COMPONENT(PauseMenu)
public:
    GameObject* title = nullptr;        // "holdout", "Tap to start"
    GameObject* menu = nullptr;         // Resume, Settings, Quit
    GameObject* settings = nullptr;     // the settings panel, opened from the menu
    GameObject* pauseButton = nullptr;  // on the HUD while the game runs

    void Update() override;
    void PausedUpdate() override;

    // ---- button operations
    void pause();
    void resume();
    void openSettings();
    void closeSettings();
    void quit();

private:
    void show();
    bool settingsOpen_ = false;
};

}  // namespace holdout
