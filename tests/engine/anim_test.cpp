// Animation controllers: triggers consumed by transitions, blends that keep the state being left,
// events once per pass, reset on reactivation, frozen when disabled, the real scale motion, and the
// refusal of bad controller files.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "support/SimFixture.h"

namespace holdout {

// Counts the animation events it receives; "blow" can also switch its object off.
class AnimEventProbe : public Component {
    HOLDOUT_COMPONENT(AnimEventProbe)
public:
    int steps = 0;
    int blows = 0;
    // Switches the object off from inside the event callback, while the Animator is still
    // advancing, which is the case EventThatSwitchesItsObjectOff_EndsTheAdvance needs.
    bool hideOnBlow = false;
    bool walkOnEnable = false;

    // The Animator is used without a null check, so walkOnEnable may be set only on an object that
    // has one.
    void OnEnable() override {
        if (walkOnEnable) getComponent<Animator>()->setBool("walk", true);
    }
    void step() { ++steps; }
    void blow() {
        ++blows;
        if (hideOnBlow) gameObject().setActive(false);
    }
};
// The operation names must match the "call" strings in the controller JSON below, since that is
// how an event finds its method.
HOLDOUT_REGISTER(AnimEventProbe) {
    t.repeatable();  // an event goes to every component of the object that has the operation
    t.op("step", &AnimEventProbe::step);
    t.op("blow", &AnimEventProbe::blow);
}

namespace {

using test::SimFixture;

// The tests' step counts and times are worked out from these numbers, so a changed duration or
// event time means new expectations. Only idle to walk has a blend time; the other transitions
// switch within one frame. "Arms" starts at weight 0 and has no transitions, so its "swing" is
// reached through play() alone.
const char* kZombie = R"({
  "parameters": {"walk": "bool", "speed": {"type": "float", "default": 0.5}, "hit": "trigger", "die": "trigger"},
  "layers": [
    {"name": "Base", "entry": "idle",
     "states": {
       "idle":  {"duration": 1, "loop": true},
       "walk":  {"duration": 0.5, "loop": true, "events": [{"time": 0.25, "call": "step"}]},
       "hit":   {"duration": 0.4, "events": [{"time": 0.2, "call": "blow"}, {"time": 0.3, "call": "step"}]},
       "fast":  {"duration": 1, "loop": true},
       "death": {"duration": 1}},
     "transitions": [
       {"from": "idle", "to": "walk", "when": [["walk", true]], "duration": 0.2},
       {"from": "walk", "to": "idle", "when": [["walk", false]]},
       {"from": "any", "to": "hit", "when": [["hit"]]},
       {"from": "hit", "to": "idle", "exitTime": 1},
       {"from": "idle", "to": "fast", "when": [["speed", ">", 0.8]]},
       {"from": "any", "to": "death", "when": [["die"]]}]},
    {"name": "Arms", "weight": 0, "entry": "rest",
     "states": {"rest": {"duration": 1, "loop": true},
                "swing": {"duration": 0.5, "loop": true, "events": [{"time": 0.1, "call": "blow"}]}},
     "transitions": []}]
})";

// Gives null when the text is refused. The failure is recorded with EXPECT because a gtest ASSERT
// cannot be used in a function that returns a value.
std::shared_ptr<const AnimatorController> parsed(const char* json) {
    std::string error;
    auto c = AnimatorController::parse(json, error);
    EXPECT_TRUE(c) << error;
    return c;
}

// Members are built in the order written: the fixture first, as it creates the object, then the
// probe, then the Animator. PartnerSettingAParameterOnActivation relies on the probe being added
// before the Animator, so these lines must not be reordered.
struct AnimatorTest : ::testing::Test {
    SimFixture f;
    GameObject& zombie = f.object("Zombie");
    AnimEventProbe& probe = zombie.addComponent<AnimEventProbe>();
    Animator& anim = zombie.addComponent<Animator>();

    void SetUp() override {
        // The controller is in place before the run begins, so the tests start in its entry state,
        // "idle".
        anim.setController(parsed(kZombie));
        f.begin();
    }
};

TEST_F(AnimatorTest, Trigger_IsConsumedByTheTransitionThatTestsIt) {
    anim.setTrigger("hit");
    // getBool also reads a trigger, and reading does not consume it: the step below still finds it
    // set.
    EXPECT_TRUE(anim.getBool("hit"));
    f.step();
    EXPECT_EQ(anim.currentStateName(), "hit");
    EXPECT_FALSE(anim.getBool("hit"));

    // A trigger that no transition can take stays set: death does not enter itself.
    anim.play("death");
    // The one transition that tests "die" leads to "death", the state already playing. It is
    // therefore not taken during the whole second, and nothing uses the trigger up.
    anim.setTrigger("die");
    f.simulate(1.0);
    EXPECT_EQ(anim.currentStateName(), "death");
    EXPECT_TRUE(anim.getBool("die"));
}

TEST_F(AnimatorTest, Blend_KeepsTheStateBeingLeftUntilItEnds) {
    // Setting a parameter does not move the state machine; the transition is looked for in the
    // next step, so no next state is named yet.
    anim.setBool("walk", true);
    EXPECT_EQ(anim.nextStateName(), "");
    f.step();
    EXPECT_TRUE(anim.inTransition());
    EXPECT_EQ(anim.currentStateName(), "idle");
    EXPECT_EQ(anim.nextStateName(), "walk");
    // The blend lasts 0.2 s. One frame plus 0.1 s is still inside it, and the 0.15 s that follow
    // carry it past its end; only then does "walk" become the current state.
    f.simulate(0.1);
    EXPECT_EQ(anim.currentStateName(), "idle");
    f.simulate(0.15);
    EXPECT_FALSE(anim.inTransition());
    EXPECT_EQ(anim.currentStateName(), "walk");
    EXPECT_EQ(anim.nextStateName(), "");

    // A condition-less switch back happens in one frame.
    anim.setBool("walk", false);
    f.step();
    EXPECT_EQ(anim.currentStateName(), "idle");
}

TEST_F(AnimatorTest, ExitTimeAndFloatConditions_LeadOn) {
    anim.setTrigger("hit");
    f.step();
    ASSERT_EQ(anim.currentStateName(), "hit");
    // An exit time counts passes, not seconds: 1 is the end of hit's 0.4 s pass. At about 0.35 s
    // the state is still held, and 0.1 s later it has been left.
    f.simulate(0.35);
    EXPECT_EQ(anim.currentStateName(), "hit");
    f.simulate(0.1);
    EXPECT_EQ(anim.currentStateName(), "idle");

    // Widened to double, 0.8f is slightly more than 0.8, so this holds only while the value and
    // the threshold are compared as floats.
    anim.setFloat("speed", 0.8f);  // not above 0.8
    f.step();
    EXPECT_EQ(anim.currentStateName(), "idle");
    anim.setFloat("speed", 0.9f);
    f.step();
    EXPECT_EQ(anim.currentStateName(), "fast");
}

TEST(AnimatorExitTime, LoopingStateIsLeftOnlyAtTheEndOfAPass) {
    // The second argument is the frame time, so the step counts below turn into seconds at 20
    // frames a second.
    SimFixture f(1, 0.05f);
    auto& o = f.object("Zombie");
    auto& anim = o.addComponent<Animator>();
    anim.setController(parsed(R"({"parameters": {"attack": "bool"},
      "layers": [{"entry": "attack", "states": {"attack": {"duration": 1, "loop": true}, "walk": {"loop": true}},
        "transitions": [{"from": "attack", "to": "walk", "when": [["attack", false]], "exitTime": 1}]}]})"));
    f.begin();
    // The parameter starts false, which would let the state be left at the end of its first pass;
    // it has to be true before 1.0 s is reached.
    anim.setBool("attack", true);
    f.step(26);  // 1.3 s: the first pass ended while the condition did not hold
    anim.setBool("attack", false);
    // 26 + 12 frames of 0.05 s make 1.9 s. If the exit time were measured from the entry into the
    // state, it would have been met since 1.0 s and "walk" would begin as soon as the condition
    // held. The three frames below reach 2.05 s, past the end of the second pass.
    f.step(12);  // 1.9 s
    EXPECT_EQ(anim.currentStateName(), "attack");
    f.step(3);  // past 2.0 s
    EXPECT_EQ(anim.currentStateName(), "walk");
}

TEST_F(AnimatorTest, Play_JumpsAtOnce_AndLeavesAStateThatIsAlreadyPlaying) {
    anim.setBool("walk", true);
    f.step();
    ASSERT_TRUE(anim.inTransition());
    // Taken in the middle of the blend from idle to walk: play() drops the blend and starts the
    // new state at time 0 without waiting for a step.
    anim.play("hit");
    EXPECT_EQ(anim.currentStateName(), "hit");
    EXPECT_FALSE(anim.inTransition());
    EXPECT_FLOAT_EQ(anim.stateTime(), 0);
    // Played every frame (a zombie at its dog), the pass runs on and its event still fires.
    for (int i = 0; i < 18; ++i) {
        // If this restarted the state, its time would go back to zero in each round and the event
        // at 0.2 s would never be reached.
        anim.play("hit");
        f.step();
    }
    EXPECT_EQ(probe.blows, 1);
    anim.play("death");
    f.simulate(0.5);
    anim.play("death");
    EXPECT_GT(anim.stateTime(), 0.45f);
    // An unknown state name leaves the current state alone, and a layer index past the last one
    // gives an empty name.
    anim.play("nosuchstate");
    EXPECT_EQ(anim.currentStateName(), "death");
    EXPECT_EQ(anim.currentStateName(5), "");
}

// Walk's event sits at 0.25 s of each 0.5 s pass; hit's event at 0.2 s of its one pass.
struct EventCase {
    float dt;
    int frames;
};
// gtest finds this by argument-dependent lookup and uses it to show the parameter in test names
// and failures, so it must stay in the namespace of EventCase.
void PrintTo(const EventCase& c, std::ostream* os) { *os << "dt " << c.dt << ", " << c.frames << " frames"; }
class AnimatorEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnimatorEventTest, EventFiresOncePerPassThroughItsTime) {
    auto [dt, frames] = GetParam();
    SimFixture f(1, dt);
    auto& o = f.object("Zombie");
    // One probe goes before the Animator and one after it, so that hearing the event cannot depend
    // on component order.
    auto& first = o.addComponent<AnimEventProbe>();
    auto& anim = o.addComponent<Animator>();
    auto& second = o.addComponent<AnimEventProbe>();
    anim.setController(parsed(kZombie));
    f.begin();
    // play() alone would not hold the state: with "walk" false, the transition back to idle would
    // be taken.
    anim.setBool("walk", true);
    anim.play("walk");
    f.step(frames);
    double walked = static_cast<double>(dt) * frames;
    int expected = 0;
    // Counts the event times 0.25, 0.75, 1.25 and so on that lie before the end of the walk. Five
    // frames of 0.7 s make 3.5 s, so k runs from 0 to 6 and 7 events are due, more than there are
    // frames: one long frame may have to fire two. The small margin leaves out an event that falls
    // on the very end, where rounding would decide.
    for (int k = 0; k * 0.5 + 0.25 < walked - 1e-6; ++k) ++expected;
    EXPECT_EQ(first.steps, expected);
    EXPECT_EQ(second.steps, expected);  // every component with the operation hears it

    anim.play("hit");
    // About two seconds, and at least one frame. That outlasts hit's single pass; afterwards the
    // machine goes by idle back to walk, whose event calls "step", so blows stays at 1. At 0.7 s a
    // frame the whole pass fits into one frame and its event must still fire.
    f.step(std::max(1, static_cast<int>(2.0f / dt)));
    EXPECT_EQ(first.blows, 1);
}

// The frame times range from much shorter than a pass to longer than one. At 0.25 s the events
// fall exactly on frame boundaries, where a careless interval test would fire them twice or not at
// all.
INSTANTIATE_TEST_SUITE_P(FrameTimes, AnimatorEventTest,
                         ::testing::Values(EventCase{1.0f / 60, 200}, EventCase{0.1f, 23}, EventCase{0.7f, 5},
                                           EventCase{0.25f, 8}));

TEST_F(AnimatorTest, LayerOfWeightZero_FiresNoEvents) {
    anim.play("swing", 1);
    f.simulate(1.0);
    EXPECT_EQ(probe.blows, 0);
    anim.setLayerWeight(1, 1);
    f.simulate(1.0);
    // One second holds two passes of the 0.5 s swing, so two blows are due wherever in its pass
    // the layer was when its weight was raised.
    EXPECT_EQ(probe.blows, 2);
    EXPECT_EQ(anim.currentStateName(1), "swing");
}

TEST_F(AnimatorTest, Reactivation_ResetsToEntryAndDefaults_AndDropsWhatWasSetWhileInactive) {
    anim.setBool("walk", true);
    anim.setFloat("speed", 0.7f);
    anim.setLayerWeight(1, 1);
    // Long enough for the 0.2 s blend to end, so the object is switched off in "walk" and not in
    // idle, where a missing reset would go unnoticed.
    f.simulate(0.5);
    ASSERT_EQ(anim.currentStateName(), "walk");

    zombie.setActive(false);
    anim.setTrigger("hit");
    anim.setBool("walk", true);
    anim.play("death");
    zombie.setActive(true);
    EXPECT_EQ(anim.currentStateName(), "idle");
    EXPECT_FALSE(anim.getBool("walk"));
    EXPECT_FALSE(anim.getBool("hit"));
    EXPECT_FLOAT_EQ(anim.getFloat("speed"), 0.5f);
    EXPECT_FLOAT_EQ(anim.layerWeight(1), 0);
    // A trigger that had survived would lead to "hit" here. A surviving "walk" would not show in
    // the name, as idle stays current during the blend; the getBool check above covers that.
    f.step();
    EXPECT_EQ(anim.currentStateName(), "idle");
}

TEST_F(AnimatorTest, PartnerSettingAParameterOnActivation_IsKeptWhateverTheComponentOrder) {
    // On activation the probe's OnEnable may run before the Animator's. The reset to defaults must
    // therefore be done before the partner's write, or it would wipe "walk" out again.
    probe.walkOnEnable = true;  // the probe comes before the Animator on the object
    zombie.setActive(false);
    zombie.setActive(true);
    EXPECT_TRUE(anim.getBool("walk"));
}

TEST_F(AnimatorTest, Disabled_IsFrozen_AndStartsAfreshWhenEnabledAgain) {
    anim.setBool("walk", true);
    anim.play("walk");
    // Stops short of walk's event at 0.25 s. Had the Animator run on while disabled, the next
    // second would have fired it and steps would not be 0.
    f.simulate(0.2);
    float at = anim.stateTime();
    anim.setEnabled(false);
    f.simulate(1.0);
    EXPECT_FLOAT_EQ(anim.stateTime(), at);
    EXPECT_EQ(probe.steps, 0);
    EXPECT_EQ(anim.currentStateName(), "walk");
    anim.setEnabled(true);
    // No step comes between enabling and this check: the return to the entry state is immediate.
    EXPECT_EQ(anim.currentStateName(), "idle");
}

TEST(AnimatorEvents, EventThatSwitchesItsObjectOff_EndsTheAdvance) {
    SimFixture f(1, 0.35f);  // one frame passes hit's events at 0.2 and 0.3 s and swing's at 0.1 s
    auto& o = f.object("Zombie");
    auto& probe = o.addComponent<AnimEventProbe>();
    auto& anim = o.addComponent<Animator>();
    anim.setController(parsed(kZombie));
    probe.hideOnBlow = true;
    f.begin();
    anim.setLayerWeight(1, 1);
    anim.play("swing", 1);
    anim.play("hit");
    f.step();
    EXPECT_FALSE(o.activeSelf());
    // Whichever layer advances first, its blow hides the object, and the other layer's blow must
    // then not fire. A count of 2, or any step from hit's event at 0.3 s, would mean the advance
    // went on after the object was switched off.
    EXPECT_EQ(probe.blows, 1);
    EXPECT_EQ(probe.steps, 0);
    EXPECT_EQ(anim.currentStateName(), "idle");  // reset as it went inactive
}

TEST(AnimatorEmpty, WithoutAControllerEveryCallIsHarmless) {
    SimFixture f;
    auto& o = f.object("Box");
    auto& anim = o.addComponent<Animator>();
    anim.controller = "anim/not-loaded.json";
    f.beginHalfBuilt("a controller that names no file, which the check refuses: every call stays harmless");
    anim.setBool("walk", true);
    anim.setTrigger("loot");
    anim.setFloat("movement", 1);
    anim.setLayerWeight(1, 1);
    anim.play("loot");
    f.simulate(0.5);
    EXPECT_EQ(anim.currentStateName(), "");
    EXPECT_FALSE(anim.getBool("walk"));
    EXPECT_EQ(anim.layerCount(), 0);
    EXPECT_TRUE(anim.motionPose().children.empty());
}

// The tests read their expected poses off these numbers: "appear" scales over 0.5 s, while "shake"
// turns the child named "Lid" by up to 30 degrees and lifts the box by up to 0.2 within 0.4 s.
const char* kBox = R"({
  "parameters": {"appear": "trigger", "shake": "trigger"},
  "layers": [{"entry": "idle",
    "states": {
      "idle": {"duration": 1, "loop": true},
      "appear": {"duration": 0.5, "motion": {"scaleFrom": [0, 0, 0], "scaleTo": [1, 1, 1]}},
      "shake": {"duration": 0.4, "motion": {"swing": "Lid", "axis": [0, 0, 1], "angle": 30, "bob": 0.2}}},
    "transitions": [
      {"from": "any", "to": "appear", "when": [["appear"]]},
      {"from": "any", "to": "shake", "when": [["shake"]]},
      {"from": "appear", "to": "idle", "exitTime": 1},
      {"from": "shake", "to": "idle", "exitTime": 1}]}]
})";

TEST(AnimatorMotion, AppearGrowsTheRealScaleFromZeroToTheScaleItWokeWith) {
    SimFixture f(1, 0.05f);
    auto& box = f.object("Box");
    box.setLocalScale({2, 2, 2});
    auto& anim = box.addComponent<Animator>();
    anim.setController(parsed(kBox));
    f.begin();

    // Set after the run has begun, so the motion still works from the scale of 2 that the box woke
    // with and not from this zero.
    box.setLocalScale(Vec3::zero());
    anim.setTrigger("appear");
    f.step();  // enters "appear"
    // The frame that enters the state leaves its time at 0, so five frames give 0.25 s, half of
    // the pass. Half of the woken scale of 2 is 1.
    f.step(5);
    EXPECT_NEAR(box.localScale().x, 1.0f, 1e-4f);
    f.step(10);
    EXPECT_EQ(anim.currentStateName(), "idle");
    // Compared exactly: after the motion the box must have its own scale back, with no rounding
    // left over from the growth.
    EXPECT_TRUE(box.localScale().exactlyEquals(Vec3(2, 2, 2)));
}

TEST(AnimatorMotion, PoseShowsTheSwingAndBobWithoutTouchingTheTransforms) {
    SimFixture f(1, 0.05f);
    auto& box = f.object("Box");
    auto& lid = f.object("Lid", &box);
    auto& anim = box.addComponent<Animator>();
    anim.setController(parsed(kBox));
    f.begin();
    // "idle" defines no motion, so its pose is empty.
    EXPECT_TRUE(anim.motionPose().children.empty());
    EXPECT_TRUE(anim.motionPose().offset.exactlyEquals(Vec3::zero()));

    anim.play("shake");
    f.step(2);  // 0.1 s: a quarter of the pass, the swing at its widest
    MotionPose pose = anim.motionPose();
    ASSERT_EQ(pose.children.size(), 1u);
    EXPECT_EQ(pose.children[0].object, &lid);
    EXPECT_NEAR(angle(pose.children[0].rotation, Quat::identity()), 30.0f, 0.5f);
    EXPECT_NEAR(pose.offset.y, 0.1f, 1e-3f);
    f.step(2);  // half way: the bob at its top
    EXPECT_NEAR(anim.motionPose().offset.y, 0.2f, 1e-3f);
    EXPECT_TRUE(lid.localRotation().exactlyEquals(Quat::identity()));
    EXPECT_TRUE(box.localPosition().exactlyEquals(Vec3::zero()));
}

// ---- definitions

struct BadController {
    const char* json;
    // Just the beginning is compared, so the rest of a message can be reworded without touching
    // the cases.
    const char* place;  // expected at the start of the message
};
void PrintTo(const BadController& c, std::ostream* os) { *os << c.place; }
class AnimatorControllerErrors : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerErrors, NameTheJsonPlace) {
    std::string error;
    EXPECT_FALSE(AnimatorController::parse(GetParam().json, error));
    // rfind from position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(error.rfind(GetParam().place, 0), 0u) << error;
}

// Faults in the JSON text are placed by line and column, faults in its meaning by their path. The
// two large numbers show the border: 1e400 does not fit a double and fails as text, while 1e39
// fits a double but not a float and fails at its field.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerErrors,
    ::testing::Values(
        BadController{R"({"layers": [{"states": {"a": {}}}], )", "line 1, column 37: syntax error"},
        BadController{R"({"layers": [{"states": {"a": {"duration": 1e400}}}]})",
                      "line 1, column 43: the number 1e400 is too large"},
        BadController{R"({"layers": [{"states": {"a": {"duration": 1e39}}}]})",
                      "layers[0].states.a.duration: expected a number within"},
        BadController{R"({"parameters": {"x": "int"}})", "parameters.x: unknown parameter type"},
        BadController{R"({"layers": [{"states": {}}]})", "layers[0].states: a layer needs"},
        BadController{R"({"layers": [{"states": {"a": {"duration": 0}}}]})", "layers[0].states.a.duration"},
        BadController{R"({"layers": [{"states": {"a": {"events": [{"time": 2, "call": "x"}]}}}]})",
                      "layers[0].states.a.events[0].time"},
        BadController{R"({"layers": [{"entry": "b", "states": {"a": {}}}]})",
                      "layers[0].entry: unknown state"},
        BadController{
            R"({"layers": [{"states": {"a": {}}, "transitions": [{"from": "a", "to": "z", "exitTime": 1}]}]})",
            "layers[0].transitions[0].to: unknown state"},
        BadController{
            R"({"layers": [{"states": {"a": {}}, "transitions": [{"from": "any", "to": "a", "when": [["go"]]}]}]})",
            "layers[0].transitions[0].when[0][0]: unknown parameter"},
        BadController{R"({"parameters": {"f": "float"}, "layers": [{"states": {"a": {}},
                        "transitions": [{"from": "a", "to": "a", "when": [["f", true]]}]}]})",
                      "layers[0].transitions[0].when[0]: expected"},
        BadController{R"({"layers": [{"states": {"a": {}}, "transitions": [{"from": "a", "to": "a"}]}]})",
                      "layers[0].transitions[0]: a transition needs"},
        BadController{R"({"layers": [{"states": {"a": {"motion": {"wobble": 1}}}}]})",
                      "layers[0].states.a.motion.wobble: unknown key"}));

TEST(AnimatorControllerFile, DeepFoldersAndMissingFilesAreRefusedWithoutACrash) {
    // Nested as deep as a scene may not be, a controller once overflowed the stack.
    std::string error;
    // The opening text is 11 characters long and its brace is level 1, so the 256th bracket, at
    // column 267, opens level 257.
    const std::string deep = R"({"layers": )" + std::string(300, '[') + std::string(300, ']') + "}";
    EXPECT_FALSE(AnimatorController::parse(deep, error));
    EXPECT_EQ(error, "line 1, column 267: nested deeper than 256 levels");
    // A folder once read as an empty file, reported as malformed JSON.
    EXPECT_FALSE(AnimatorController::load(HOLDOUT_FIXTURES_DIR "/anim", error));
    EXPECT_EQ(error, "cannot read the file");
}

// The content check reads the file through the content folder and reports faults against it.
class FixtureCheck : public ContentCheck {
public:
    std::vector<std::string> faults;
    // Collects the faults instead of stopping at the first, so one object can check several
    // components and keep their faults in the order of the calls.
    void fail(std::string_view field, std::string message) override {
        faults.push_back(std::string(field) + ": " + message);
    }
    std::string resolvePath(std::string_view relative) const override {
        return std::string(HOLDOUT_FIXTURES_DIR) + "/" + std::string(relative);
    }
};

TEST(AnimatorContentCheck, LoadsTheFileOrNamesItWithThePlace) {
    SimFixture f;
    auto& box = f.object("Box");
    f.object("Lid", &box);
    auto& good = box.addComponent<Animator>();
    good.controller = "anim/box.json";
    auto& bad = f.object("Other").addComponent<Animator>();
    bad.controller = "anim/bad_transition.json";
    auto& lidless = f.object("Lidless").addComponent<Animator>();
    lidless.controller = "anim/box.json";

    FixtureCheck cc;
    Animator::staticType().check(good, cc);
    // The streamed part is evaluated only when the expectation fails, so faults[0] is not read
    // while the list is empty.
    EXPECT_TRUE(cc.faults.empty()) << cc.faults[0];
    Animator::staticType().check(bad, cc);
    Animator::staticType().check(lidless, cc);
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(cc.faults.size(), 2u);
    EXPECT_EQ(cc.faults[0],
              "controller: anim/bad_transition.json: layers[0].transitions[1].from: unknown state \"lid\"");
    EXPECT_NE(cc.faults[1].find("motion.swing: no child \"Lid\" under Lidless"), std::string::npos)
        << cc.faults[1];

    // An Animator woken later with the same content path shares the checked definition.
    auto& later = f.object("Later").addComponent<Animator>();
    later.controller = "anim/box.json";
    f.beginHalfBuilt("the faulty animators above are the check's own cases");
    EXPECT_EQ(good.currentStateName(), "closed");
    EXPECT_EQ(later.currentStateName(), "closed");
}

// The built-in controllers are refused at load like any content; this finds a fault before a scene does.
TEST(AnimatorContentCheck, EveryBuiltInControllerParses) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(HOLDOUT_CONTENT_DIR) / "anim";
    // Checked first because directory_iterator throws when the folder does not exist. The loop
    // does not descend into subfolders.
    ASSERT_TRUE(fs::is_directory(dir));
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        EXPECT_TRUE(AnimatorController::load(entry.path().string(), error)) << entry.path() << ": " << error;
    }
}

// Runs `holdout sim` and gives its exit status and what it printed (stdout and stderr).
int runSim(const std::string& args, std::string& output) {
    // popen reads standard output alone, so standard error is merged into it. The line goes
    // through the shell, so a path in args must be quoted by the caller where it needs it.
    std::string cmd = std::string(HOLDOUT_BINARY) + " sim " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    // pclose waits for the program and returns a wait status, not its exit code. If a signal ended
    // the program the result is -1, which no real exit code can equal, so a crash is not taken for
    // a refusal.
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AnimatorSim, ControllerFromTheSceneRunsAndShowsInTheDump) {
    const std::string dump = ::testing::TempDir() + "anim_dump.json";
    std::string out;
    // An ASSERT, because without a successful run there may be no dump to parse below.
    ASSERT_EQ(runSim(std::string("--scene ") + HOLDOUT_FIXTURES_DIR +
                         "/anim/scene_ok.json --seconds 1 --dump " + dump,
                     out),
              0)
        << out;
    std::ifstream in(dump);
    const auto d = nlohmann::json::parse(in);
    const auto& box = d.at("objects").at(0).at("components");
    EXPECT_EQ(box.at("Animator").at("state"), "done");
    EXPECT_EQ(box.at("ParticleEffect").at("playing"), false);
}

TEST(AnimatorSim, BadControllerIsRefusedNamingSceneComponentFileAndPlace) {
    std::string out;
    // Expects the exit code 2 exactly, so that a crash or a normal run cannot pass for a refusal.
    EXPECT_EQ(runSim(std::string("--scene ") + HOLDOUT_FIXTURES_DIR + "/anim/scene_bad.json --frames 1", out),
              2);
    EXPECT_NE(out.find("scene_bad.json: objects[0].components[0] (Animator).controller: bad_transition.json: "
                       "layers[0].transitions[1].from: unknown state \"lid\""),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace holdout
