/*
 * Edits the runtime's settings from sliders and buttons and shows the result. The operations only
 * change the settings, and the volume ones also the mixer; the widgets are refreshed separately by
 * showValues, once on enabling and then each paused frame. Dragging and the step buttons meet in
 * setSound and setMusic, so both take the same path to the mixer. Awake adjusts the layout once,
 * for builds without the pixel ratio row.
 */
#include "game/menu/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/SoundService.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace holdout {

HOLDOUT_REGISTER(SettingsPanel) {
    t.field("sound", &SettingsPanel::sound);
    t.field("music", &SettingsPanel::music);
    t.field("frameTime", &SettingsPanel::frameTime);
    t.field("vibration", &SettingsPanel::vibration);
    t.field("pixelRatio", &SettingsPanel::pixelRatio);
    t.field("pixelRatioLabel", &SettingsPanel::pixelRatioLabel);
    t.field("done", &SettingsPanel::done);
    t.field("panel", &SettingsPanel::panel);
    t.field("step", &SettingsPanel::step);
    t.required("sound", "music", "frameTime", "vibration", "pixelRatio", "pixelRatioLabel", "done", "panel");
    t.op("soundDown", &SettingsPanel::soundDown);
    t.op("soundUp", &SettingsPanel::soundUp);
    t.op("musicDown", &SettingsPanel::musicDown);
    t.op("musicUp", &SettingsPanel::musicUp);
    t.op("switchFrameTime", &SettingsPanel::switchFrameTime);
    t.op("switchVibration", &SettingsPanel::switchVibration);
    t.op("pixelRatioDown", &SettingsPanel::pixelRatioDown);
    t.op("pixelRatioUp", &SettingsPanel::pixelRatioUp);
}

namespace {
constexpr float kPixelRatioStep = 0.5f;
// A volume stepped from 0.7 by -0.1 lands on 0.6, not on 0.6000001.
float steppedVolume(float v, float by) { return std::round((v + by) * 100) / 100; }
}  // namespace

Settings& SettingsPanel::settings() const { return scene().runtime().settings(); }

void SettingsPanel::Awake() {
    if (Settings::hasPixelRatioCap()) return;
    // The last row takes the hidden row's place, and the panel ends a row sooner.
    const float gap = pixelRatio->localPosition().y - done->localPosition().y;
    // The gap is measured before this move, since afterwards both rows share one position and it
    // would come out as zero.
    done->setLocalPosition(pixelRatio->localPosition());
    Vec3 at = panel->gameObject().localPosition();
    // Moving a centred panel up by half the gap while shortening it by the whole gap keeps its top
    // edge still. With a gap of 60 the centre rises 30 and the height drops 60, so only the bottom
    // edge moves, up by 60.
    at.y += gap / 2;
    panel->gameObject().setLocalPosition(at);
    panel->size.y -= gap;
}

void SettingsPanel::OnEnable() {
    pixelRatio->setActive(Settings::hasPixelRatioCap());
    // A drag cut off when the panel was last hidden must not go on when it opens again.
    dragged_ = nullptr;
    showValues();
}

void SettingsPanel::PausedUpdate() {
    // The drag comes first, so the sliders show the new volume in the same frame.
    drag();
    showValues();
}

// A slider follows the finger that went down on it until that finger lifts.
void SettingsPanel::drag() {
    const Input& in = scene().input();
    const Vec2 p = in.pointerPosition();
    if (in.pointerWentDown()) {
        // A press that lands on neither slider leaves this null, and moving onto a slider later in
        // that press does not grab it.
        dragged_ = nullptr;
        for (Slider* s : {sound, music})
            if (s->onScreen() && s->contains(p)) dragged_ = s;
    }
    if (!dragged_) return;
    Vec2 lo, hi;
    dragged_->screenRect(&lo, &hi);
    // A slider without width counts as 0 instead of dividing by zero.
    const float at = hi.x > lo.x ? (p.x - lo.x) / (hi.x - lo.x) : 0;
    // Clamping lets the finger run past either end, and the volume is kept in whole hundredths. A
    // slider from x 100 to 300 touched at 175 gives 0.375, which rounds to 0.38.
    const float v = std::round(std::clamp(at, 0.0f, 1.0f) * 100) / 100;
    if (dragged_ == sound)
        setSound(v);
    else
        setMusic(v);
    // Released only after the volume is set, so the position in the frame of the lift still
    // counts.
    if (!in.pointerHeld()) dragged_ = nullptr;
}

void SettingsPanel::setSound(float v) {
    Settings& s = settings();
    s.setSoundVolume(v);
    // The mixer gets the value read back from the settings, not `v`, so what is heard agrees with
    // what is stored.
    scene().service<SoundService>().mixer().setBusVolume(Bus::Effects, s.soundVolume());
}

void SettingsPanel::setMusic(float v) {
    Settings& s = settings();
    s.setMusicVolume(v);
    scene().service<SoundService>().mixer().setBusVolume(Bus::Music, s.musicVolume());
}

void SettingsPanel::soundDown() { setSound(steppedVolume(settings().soundVolume(), -step)); }
void SettingsPanel::soundUp() { setSound(steppedVolume(settings().soundVolume(), step)); }
void SettingsPanel::musicDown() { setMusic(steppedVolume(settings().musicVolume(), -step)); }
void SettingsPanel::musicUp() { setMusic(steppedVolume(settings().musicVolume(), step)); }

void SettingsPanel::switchFrameTime() {
    Settings& s = settings();
    s.setShowFrameTime(!s.showFrameTime());
}

void SettingsPanel::switchVibration() {
    Settings& s = settings();
    s.setVibration(!s.vibration());
}

void SettingsPanel::pixelRatioDown() {
    Settings& s = settings();
    s.setPixelRatioCap(s.pixelRatioCap() - kPixelRatioStep);
}

void SettingsPanel::pixelRatioUp() {
    Settings& s = settings();
    s.setPixelRatioCap(s.pixelRatioCap() + kPixelRatioStep);
}

void SettingsPanel::showValues() {
    const Settings& s = settings();
    sound->setValue(s.soundVolume());
    music->setValue(s.musicVolume());
    frameTime->label = std::string("Frame time: ") + (s.showFrameTime() ? "shown" : "hidden");
    vibration->label = std::string("Vibration: ") + (s.vibration() ? "on" : "off");
    char cap[48];
    // One decimal is enough for the half steps of the buttons: 1.5 and 2.0 stay distinct.
    std::snprintf(cap, sizeof cap, "Pixel ratio at most %.1f", static_cast<double>(s.pixelRatioCap()));
    pixelRatioLabel->text = cap;
}

}  // namespace holdout
