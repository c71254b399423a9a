// The sound components: each plays its clip in the frame of its event (the captured mix shows the
// onset at that frame's first sample), and a loop follows its value and ends with its object.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/MusicSwitch.h"
#include "engine/audio/SoundLoop.h"
#include "engine/audio/SoundOnButton.h"
#include "engine/audio/SoundOnChange.h"
#include "engine/audio/SoundOnEffect.h"
#include "engine/audio/SoundOnEnable.h"
#include "engine/audio/SoundOnEvent.h"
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

// Sets its value in its own Update from a list, one entry a frame: added after the sound that
// watches it, so the change comes after that sound's turn in the frame.
class Setter : public Component {
    HOLDOUT_COMPONENT(Setter)
public:
    float value = 0;
    std::vector<float> script;
    size_t at = 0;
    void Update() override {
        if (at < script.size()) value = script[at++];
    }
};
HOLDOUT_REGISTER(Setter) { t.field("value", &Setter::value); }

// 1/60 s frames hold 735 samples each.
constexpr int kFrameSamples = kSampleRate / 60;

// A test scene with its own sound: the clip "click" (a name the content has, as a clip's name must
// be) with the test's own samples, and its mix captured.
struct SoundScene {
    SimFixture f;
    SoundService& sound = f.scene().service<SoundService>();

    SoundScene() {
        // Under three frames.
        sound.mixer().addClip("click", Clip{std::vector<float>(2000, 0.5f)});
        sound.sound().startCapture();
    }
    // The voices that started in each frame so far: "clip@pitch" by frame.
    std::map<int, std::vector<std::string>> started;
    VoiceId newest = kNoVoice;
    int frame = -1;
    void stepAndListen(int frames) {
        for (int i = 0; i < frames; ++i) {
            f.step(1);
            ++frame;
            VoiceId top = newest;
            for (const Voice& v : sound.mixer().voices())
                if (v.playing() && v.id > newest) {
                    top = std::max(top, v.id);
                    char pitch[16];
                    std::snprintf(pitch, sizeof pitch, "%.2f", v.params.pitch);
                    started[frame].push_back(sound.mixer().clipName(v.clip) + "@" + pitch);
                }
            newest = top;
        }
    }
    // The first frame whose samples are not silent, or -1.
    int onsetFrame() const {
        const std::vector<float>& s = sound.sound().capturedSamples();
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] != 0) return int(i / 2 / kFrameSamples);
        return -1;
    }
};

struct SoundComponentsTest : ::testing::Test, SoundScene {};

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

// Each way of hearing a change, from values a later component sets in its Update: the sound starts
// in the frame of the change. Frame i sets script[i].
TEST_F(SoundComponentsTest, Change_SoundsAsItsWhenSays_InTheFrameOfTheChange) {
    sound.mixer().addClip("wave_cleared", Clip{std::vector<float>(2000, 0.25f)});
    struct Case {
        const char* when;
        std::vector<float> script;
        std::map<int, std::vector<std::string>> heard;
    } cases[] = {
        {"on", {0, 1, 1, 0, 2}, {{1, {"click@1.00"}}, {3, {"wave_cleared@1.00"}}, {4, {"click@1.00"}}}},
        {"off", {1, 0, 0, 3, 0}, {{1, {"click@1.00"}}, {4, {"click@1.00"}}}},
        // pitchBy 1: each tick an octave's share higher as the value rises from 0 to 1.
        {"up",
         {0, 0.25f, 0.25f, 0.5f, 0.2f, 1},
         {{1, {"click@1.25"}}, {3, {"click@1.50"}}, {5, {"click@2.00"}}}},
        {"down", {3, 2, 2, 5, 0}, {{1, {"click@1.00"}}, {4, {"click@1.00"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        SoundScene t;
        GameObject& gauge = t.f.object("Gauge");
        auto& change = gauge.addComponent<SoundOnChange>();
        auto& setter = gauge.addComponent<Setter>();
        change.clip = "click";
        change.source = &gauge;
        change.component = "Setter";
        change.field = "value";
        change.when = c.when;
        if (change.when == "on") change.clipOff = "wave_cleared";
        if (change.when == "up") change.pitchBy = 1;
        setter.script = c.script;
        t.sound.mixer().addClip("wave_cleared", Clip{std::vector<float>(2000, 0.25f)});
        t.f.begin();
        t.stepAndListen(int(c.script.size()) + 2);
        EXPECT_EQ(t.started, c.heard);
    }
}

// The value when the emitter begins to listen is taken as it is; a change as its object goes off is
// still heard, from where the object was.
TEST_F(SoundComponentsTest, Change_AtSwitchOffIsHeard_AndSwitchOnTakesTheValueAsItIs) {
    GameObject& item = f.object("Item");
    auto& setter = item.addComponent<Setter>();
    auto& change = item.addComponent<SoundOnChange>();
    change.clip = "click";
    change.source = &item;
    change.component = "Setter";
    change.field = "value";
    change.when = "off";
    setter.value = 1;
    f.begin();
    stepAndListen(2);
    setter.value = 0;
    item.setActive(false);
    EXPECT_EQ(sound.mixer().playingCount(), 1);
    stepAndListen(1);
    started.clear();
    setter.value = 1;
    item.setActive(true);
    stepAndListen(2);
    setter.value = 5;  // on to on: no turn
    stepAndListen(1);
    EXPECT_TRUE(started.empty());
}

// An animation event sounds in the frame it fires, at each pass of a looping state, on any layer.
TEST_F(SoundComponentsTest, AnimationEvent_SoundsAtEachPass) {
    GameObject& player = f.object("Player");
    auto& anim = player.addComponent<Animator>();
    std::string error;
    anim.setController(AnimatorController::parse(R"({"layers": [
        {"name": "Base", "entry": "idle", "states": {"idle": {"loop": true}}},
        {"name": "Strike", "entry": "hit", "states": {
            "hit": {"duration": 0.5, "loop": true, "events": [{"time": 0.105, "call": "swing"}]}}}]})",
                                                 error));
    ASSERT_EQ(error, "");
    auto& swing = player.addComponent<SoundOnEvent>();
    swing.clip = "click";
    swing.animator = &anim;
    swing.event = "swing";
    f.begin();
    stepAndListen(70);
    // 0.105 s into each 0.5 s pass: frames 6, 36 and 66.
    EXPECT_EQ(started, (std::map<int, std::vector<std::string>>{
                           {6, {"click@1.00"}}, {36, {"click@1.00"}}, {66, {"click@1.00"}}}));
    // Switched off, it hears nothing.
    swing.setEnabled(false);
    started.clear();
    stepAndListen(40);
    EXPECT_TRUE(started.empty());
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

// A gated loop sounds only while its gate is on, and takes no voice while it is off.
TEST_F(SoundComponentsTest, Loop_SoundsOnlyWhileItsGateIsOn) {
    GameObject& car = f.object("Car");
    auto& seat = car.addComponent<Setter>();
    auto& loop = car.addComponent<SoundLoop>();
    loop.clip = "click";
    loop.gate = &car;
    loop.gateComponent = "Setter";
    loop.gateField = "value";
    loop.gainFrom = loop.gainTo = 0.5f;
    f.begin();
    f.step(3);
    EXPECT_EQ(sound.mixer().playingCount(), 0);
    seat.value = 1;
    f.step(1);
    ASSERT_EQ(sound.mixer().playingCount(), 1);
    // It starts at its followed gain, not above it.
    EXPECT_FLOAT_EQ(sound.mixer().voices()[0].heardLeft, 0.5f);
    seat.value = 0;
    f.step(1);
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
