// The settings panel: its buttons and a finger dragged along a volume bar change the settings, and
// the sound's two buses follow at once.

#include <gtest/gtest.h>

#include "engine/audio/SoundService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menu/SettingsPanel.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

struct Panel {
    test::SimFixture f;
    SettingsPanel* panel = nullptr;
    Panel() {
        auto& canvas = f.object("Canvas");
        canvas.addComponent<Canvas>();
        auto& o = f.object("Settings", &canvas);
        panel = &o.addComponent<SettingsPanel>();
        auto slider = [&](const char* name, float y) {
            auto& s = f.object(name, &o);
            s.setPosition({640, y, 0});
            auto& c = s.addComponent<Slider>();
            c.size = {300, 28, 0};
            return &c;
        };
        panel->sound = slider("Sound", 500);
        panel->music = slider("Music", 400);
        panel->frameTime = &f.object("FrameTime", &o).addComponent<Button>();
        panel->vibration = &f.object("Vibration", &o).addComponent<Button>();
        panel->pixelRatio = &f.object("PixelRatio", &o);
        panel->pixelRatioLabel = &f.object("Name", panel->pixelRatio).addComponent<Text>();
        panel->pixelRatio->setLocalPosition({0, -165, 0});
        panel->done = &f.object("Done", &o);
        panel->done->setLocalPosition({0, -245, 0});
        panel->done->addComponent<Button>();
        panel->panel = &f.object("Back", &o).addComponent<Image>();
        f.begin();
        f.runtime.setPause(Runtime::Pause::Menu);
        f.step();
    }
    Settings& settings() { return f.runtime.settings(); }
    float bus(Bus b) { return f.scene().service<SoundService>().mixer().busVolume(b); }
};

TEST(SettingsPanel, ButtonsChangeTheSettingsAndTheBusesFollow) {
    Panel p;
    p.panel->soundDown();
    p.panel->soundDown();
    p.panel->soundDown();
    p.panel->musicDown();
    p.panel->musicUp();
    p.panel->musicUp();  // at most 1
    p.panel->switchFrameTime();
    p.panel->switchVibration();
    p.f.step();
    EXPECT_FLOAT_EQ(p.settings().soundVolume(), 0.7f);
    EXPECT_FLOAT_EQ(p.bus(Bus::Effects), 0.7f);
    EXPECT_FLOAT_EQ(p.settings().musicVolume(), 1);
    EXPECT_FLOAT_EQ(p.bus(Bus::Music), 1);
    EXPECT_TRUE(p.settings().showFrameTime());
    EXPECT_FALSE(p.settings().vibration());
    EXPECT_EQ(p.panel->frameTime->label, "Frame time: shown");
    EXPECT_EQ(p.panel->vibration->label, "Vibration: off");
    EXPECT_FLOAT_EQ(p.panel->sound->value(), 0.7f);
    // Only a browser honours the pixel-ratio cap: elsewhere its row stays hidden, and Back and the
    // panel's end close up by a row.
    EXPECT_EQ(p.panel->pixelRatio->activeSelf(), Settings::hasPixelRatioCap());
    EXPECT_EQ(p.panel->done->localPosition().y, Settings::hasPixelRatioCap() ? -245 : -165);
    EXPECT_EQ(p.panel->panel->size.y, Settings::hasPixelRatioCap() ? 100 : 20);
}

TEST(SettingsPanel, AFingerDraggedAlongTheBarSetsTheVolume) {
    Panel p;
    Input& in = p.f.runtime.input();
    in.pointerDown({490 + 75, 400});  // a quarter along the music bar (490..790)
    p.f.step();
    EXPECT_FLOAT_EQ(p.settings().musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(p.bus(Bus::Music), 0.25f);
    in.pointerMove({2000, 500});  // past its end, and over the other bar: still this one
    p.f.step();
    in.pointerUp();
    p.f.step();
    in.pointerMove({490, 400});  // lifted: no longer dragging
    p.f.step();
    EXPECT_FLOAT_EQ(p.settings().musicVolume(), 1);
    EXPECT_FLOAT_EQ(p.settings().soundVolume(), 1);
}

}  // namespace
}  // namespace holdout
