// The sound components: each plays its clip in the frame of its event (the captured mix shows the
// onset at that frame's first sample), and a loop follows its value and ends with its object.

#include <gtest/gtest.h>

#include "engine/audio/MusicSwitch.h"
#include "engine/audio/SoundLoop.h"
#include "engine/audio/SoundOnButton.h"
#include "engine/audio/SoundOnEffect.h"
#include "engine/audio/SoundOnEnable.h"
#include "engine/audio/SoundService.h"
#include "engine/ui/Button.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// A button's target: counts its presses.
class Clicked : public Component {
    HOLDOUT_COMPONENT(Clicked)
public:
    int presses = 0;
    void hit() { ++presses; }
};
HOLDOUT_REGISTER(Clicked) { t.op("hit", &Clicked::hit); }

// 1/60 s frames hold 735 samples each.
constexpr int kFrameSamples = kSampleRate / 60;

struct SoundComponentsTest : ::testing::Test {
    SimFixture f;
    SoundService& sound = f.scene().service<SoundService>();

    SoundComponentsTest() {
        // A name the content has (a clip's name must be), with the test's own samples: under three frames.
        sound.mixer().addClip("click", Clip{std::vector<float>(2000, 0.5f)});
        sound.sound().startCapture();
    }
    // The first frame whose samples are not silent, or -1.
    int onsetFrame() const {
        const std::vector<float>& s = sound.sound().capturedSamples();
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] != 0) return int(i / 2 / kFrameSamples);
        return -1;
    }
};

TEST_F(SoundComponentsTest, EachEventSoundsInItsFrame) {
    GameObject& fx = f.object("Flash");
    auto& effect = fx.addComponent<ParticleEffect>();
    auto& onEffect = fx.addComponent<SoundOnEffect>();
    onEffect.clip = "click";
    onEffect.effect = &effect;
    f.begin();
    f.step(10);
    EXPECT_EQ(onsetFrame(), -1);
    effect.play();  // between frames 9 and 10: heard in frame 10
    f.step(3);
    EXPECT_EQ(onsetFrame(), 10);
}

TEST_F(SoundComponentsTest, SwitchedOn_AndButtonPress) {
    GameObject& sign = f.object("Sign");
    sign.setActive(false);
    sign.addComponent<SoundOnEnable>().clip = "click";
    GameObject& btn = f.object("Btn");
    auto& target = btn.addComponent<Clicked>();
    auto& button = btn.addComponent<Button>();
    button.target = &btn;
    button.component = "Clicked";
    button.operation = "hit";
    auto& click = btn.addComponent<SoundOnButton>();
    click.clip = "click";
    click.button = &button;
    f.begin();
    f.step(4);
    EXPECT_EQ(onsetFrame(), -1);
    sign.setActive(true);
    f.step(1);
    EXPECT_EQ(onsetFrame(), 4);
    // A press sounds in its frame; one that reaches nothing (the button switched off) does not.
    f.step(2);
    EXPECT_EQ(sound.mixer().playingCount(), 0);
    button.press();
    f.step(1);
    EXPECT_EQ(target.presses, 1);
    EXPECT_EQ(sound.mixer().playingCount(), 1);
    f.step(2);
    button.setEnabled(false);
    button.press();
    f.step(1);
    EXPECT_EQ(target.presses, 1);
    EXPECT_EQ(sound.mixer().playingCount(), 0);
}

TEST_F(SoundComponentsTest, Loop_FollowsItsValue_AndStopsWithItsObject) {
    GameObject& car = f.object("Car");
    auto& speed = car.addComponent<ParticleEffect>();  // any float field serves as the value
    auto& loop = car.addComponent<SoundLoop>();
    loop.clip = "click";
    loop.source = &car;
    loop.component = "ParticleEffect";
    loop.field = "speed";
    loop.valueFrom = 0;
    loop.valueTo = 10;
    loop.pitchFrom = 1;
    loop.pitchTo = 2;
    f.begin();
    speed.speed = 5;
    f.step(2);
    ASSERT_EQ(sound.mixer().playingCount(), 1);
    EXPECT_FLOAT_EQ(sound.mixer().voices()[0].params.pitch, 1.5f);
    speed.speed = -40;  // its size counts, clamped to the range
    f.step(1);
    EXPECT_FLOAT_EQ(sound.mixer().voices()[0].params.pitch, 2.0f);
    car.setActive(false);
    EXPECT_EQ(sound.mixer().playingCount(), 0);
}

TEST_F(SoundComponentsTest, Music_CrossfadesWhenTheValueTurns) {
    sound.mixer().addClip("music/day", Clip{std::vector<float>(1000, 0.1f)});
    sound.mixer().addClip("music/night", Clip{std::vector<float>(1000, 0.2f)});
    GameObject& game = f.object("Game");
    auto& night = game.addComponent<ParticleEffect>();  // its loop flag stands for the night
    auto& music = game.addComponent<MusicSwitch>();
    music.source = &game;
    music.component = "ParticleEffect";
    music.field = "loop";
    music.clipOff = "music/day";
    music.clipOn = "music/night";
    music.gain = 1;
    music.fade = 0.5f;  // 30 frames
    f.begin();
    f.step(2);
    auto gainOf = [&](const char* clip) {
        for (const Voice& v : sound.mixer().voices())
            if (v.playing() && sound.mixer().clipName(v.clip) == clip) return v.params.gain;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(gainOf("music/day"), 1);
    EXPECT_FLOAT_EQ(gainOf("music/night"), 0);
    night.loop = true;
    f.step(15);
    EXPECT_NEAR(gainOf("music/day"), 0.5f, 0.04f);
    EXPECT_NEAR(gainOf("music/night"), 0.5f, 0.04f);
    f.step(16);
    EXPECT_FLOAT_EQ(gainOf("music/day"), 0);
    EXPECT_FLOAT_EQ(gainOf("music/night"), 1);
    EXPECT_EQ(sound.mixer().voices()[0].params.bus, Bus::Music);
}

}  // namespace
}  // namespace holdout
