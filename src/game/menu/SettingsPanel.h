#pragma once
// The settings panel of the pause menu: the sound and music volumes (sliders, dragged or stepped
// with their - and + buttons, heard at once), the frame-time readout and vibration (buttons that
// switch them), and in a browser the cap on the device pixel ratio. It edits the runtime's settings,
// which write themselves to the settings file.

#include <string>

#include "engine/scene/Component.h"

namespace holdout {

class Button;
class Image;
class Settings;
class Slider;
class Text;

class SettingsPanel : public Component {
    HOLDOUT_COMPONENT(SettingsPanel)
public:
    Slider* sound = nullptr;
    Slider* music = nullptr;
    Button* frameTime = nullptr;
    Button* vibration = nullptr;
    GameObject* pixelRatio = nullptr;  // its row, shown where the build honours the cap
    Text* pixelRatioLabel = nullptr;
    GameObject* done = nullptr;  // the button back to the menu, the last row
    Image* panel = nullptr;      // the panel's back, closed up under `done` where the cap's row is hidden
    float step = 0.1f;           // of a volume, per - or + press

    void Awake() override;
    void OnEnable() override;
    void PausedUpdate() override;

    // ---- button operations
    void soundDown();
    void soundUp();
    void musicDown();
    void musicUp();
    void switchFrameTime();
    void switchVibration();
    void pixelRatioDown();
    void pixelRatioUp();

private:
    Settings& settings() const;
    void setSound(float v);
    void setMusic(float v);
    void drag();
    void showValues();
    Slider* dragged_ = nullptr;
};

}  // namespace holdout
