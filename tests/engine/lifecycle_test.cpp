// The order of lifecycle calls, activation and deactivation, as components rely on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/SimFixture.h"

namespace holdout {

// Records every hook it receives as "label:Hook".
class Recorder : public Component {
    HOLDOUT_COMPONENT(Recorder)
public:
    std::string label = "r";
    std::vector<std::string>* log = nullptr;
    int ticks = 0;

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    void Start() override { note("Start"); }
    void Update() override {
        ++ticks;
        note("Update");
    }
    void FixedUpdate() override { note("FixedUpdate"); }

    void later() { note("later"); }
    void undeclared() { note("undeclared"); }  // not in the type's table
    Routine undeclaredRoutine() { co_return; }
    void hideSelf() {
        gameObject().setActive(false);
        note("afterHide");
    }
    Routine counter() {
        while (true) {
            note("tick");
            co_await waitSeconds(0.1);
        }
    }

protected:
    void note(const char* hook) {
        if (log) log->push_back(label + ":" + hook);
    }
};

HOLDOUT_REGISTER(Recorder) {
    t.field("label", &Recorder::label);
    t.op("later", &Recorder::later);
    t.op("hideSelf", &Recorder::hideSelf);
    t.routine("counter", &Recorder::counter);
}

// A class that starts before Recorder whatever the scene order says.
class EarlyRecorder : public Recorder {
    HOLDOUT_COMPONENT(EarlyRecorder)
};
HOLDOUT_REGISTER(EarlyRecorder) { t.executionOrder(-100); }

namespace {

using test::SimFixture;
using Log = std::vector<std::string>;

long countOf(const Log& log, const std::string& e) { return std::count(log.begin(), log.end(), e); }

struct LifecycleTest : ::testing::Test {
    SimFixture f;
    Log log;

    template <class R = Recorder>
    R& recorder(GameObject& o, std::string label) {
        auto& r = o.addComponent<R>();
        r.label = std::move(label);
        r.log = &log;
        return r;
    }
    // The entries that are not per-frame calls.
    Log hooks() const {
        Log out;
        for (auto& e : log)
            if (e.find(":Update") == std::string::npos && e.find(":FixedUpdate") == std::string::npos)
                out.push_back(e);
        return out;
    }
};

TEST_F(LifecycleTest, LoadRunsAwakeAndOnEnableInSceneOrderThenStartBeforeFirstUpdate) {
    auto& a = f.object("A");
    auto& b = f.object("B", &a);
    recorder(a, "a");
    recorder(b, "b");
    f.begin();
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    log.clear();
    f.step(2);
    // Start comes before the first physics step and the first update.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "a:Start");
    EXPECT_EQ(log[1], "b:Start");
    EXPECT_EQ(hooks(), (Log{"a:Start", "b:Start"}));
    EXPECT_GE(countOf(log, "a:FixedUpdate"), 1);
}

TEST_F(LifecycleTest, AwakeWaitsForTheFirstActivationAndRunsOnce) {
    auto& o = f.object("O");
    o.setActive(false);
    recorder(o, "o");
    f.begin();
    f.step(3);
    EXPECT_TRUE(log.empty()) << "an object never activated never runs Awake";

    o.setActive(true);
    EXPECT_EQ(log, (Log{"o:Awake", "o:OnEnable"})) << "activation hooks run inside the call";
    f.step();
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(hooks(), (Log{"o:Awake", "o:OnEnable", "o:Start", "o:OnDisable", "o:OnEnable"}));
}

TEST_F(LifecycleTest, ChildOfInactiveParentWakesWithTheParent) {
    auto& p = f.object("P");
    auto& c = f.object("C", &p);
    recorder(c, "c");
    p.setActive(false);
    f.begin();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(c.activeSelf());
    EXPECT_FALSE(c.activeInHierarchy());
    p.setActive(true);
    EXPECT_EQ(log, (Log{"c:Awake", "c:OnEnable"}));
}

// The answer is kept per object: every change of an ancestor's flag or of the parent chain shows,
// however deep, and an object switched off itself stays off under an ancestor switched on.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsAncestorsAndReparenting) {
    auto& a = f.object("A");
    auto& b = f.object("B", &a);
    auto& c = f.object("C", &b);
    auto& off = f.object("Off");
    off.setActive(false);
    f.begin();
    EXPECT_TRUE(c.activeInHierarchy());
    a.setActive(false);
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_FALSE(b.activeInHierarchy());
    a.setActive(true);
    EXPECT_TRUE(c.activeInHierarchy());
    b.setParent(&off);
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(a.activeInHierarchy());
    c.setParent(&a);
    EXPECT_TRUE(c.activeInHierarchy());
    off.setActive(true);
    EXPECT_TRUE(b.activeInHierarchy());

    // Below an object that is off itself, nothing follows its ancestors until it is on again.
    auto& d = f.object("D", &c);
    auto& e = f.object("E", &d);
    d.setActive(false);
    a.setActive(false);
    a.setActive(true);
    EXPECT_TRUE(c.activeInHierarchy());
    EXPECT_FALSE(d.activeInHierarchy());
    EXPECT_FALSE(e.activeInHierarchy());
    d.setActive(true);
    EXPECT_TRUE(e.activeInHierarchy());
    // Made under an inactive parent, and moved out from under it.
    a.setActive(false);
    auto& g = f.object("G", &e);
    EXPECT_FALSE(g.activeInHierarchy());
    g.setParent(nullptr);
    EXPECT_TRUE(g.activeInHierarchy());
    e.setParent(&off);
    EXPECT_TRUE(e.activeInHierarchy());
    EXPECT_FALSE(d.activeInHierarchy());
}

// Only a class with Update (or FixedUpdate) of its own, or from a base below Component, is called in
// that loop, in scene order with the others.
class FixedOnly : public Component {
    HOLDOUT_COMPONENT(FixedOnly)
public:
    std::vector<std::string>* log = nullptr;
    void FixedUpdate() override { log->push_back("fixed:FixedUpdate"); }
};
HOLDOUT_REGISTER(FixedOnly) {}

TEST_F(LifecycleTest, FrameLoopsCallTheClassesThatHaveTheHookInSceneOrder) {
    recorder(f.object("A"), "a");
    f.object("B").addComponent<FixedOnly>().log = &log;
    recorder<EarlyRecorder>(f.object("C"), "c");  // Update from its base
    f.begin();
    f.step();
    log.clear();
    f.step(3);
    Log updates, fixed, everyStep;
    for (const auto& e : log) (e.find(":FixedUpdate") != std::string::npos ? fixed : updates).push_back(e);
    EXPECT_EQ(updates, (Log{"a:Update", "c:Update", "a:Update", "c:Update", "a:Update", "c:Update"}));
    ASSERT_FALSE(fixed.empty());
    for (size_t i = 0; i < fixed.size() / 3; ++i)
        everyStep.insert(everyStep.end(), {"a:FixedUpdate", "fixed:FixedUpdate", "c:FixedUpdate"});
    EXPECT_EQ(fixed, everyStep);
}

TEST_F(LifecycleTest, InactiveObjectsGetNoFrameCallsAndSameFlagDoesNothing) {
    auto& o = f.object("O");
    auto& r = recorder(o, "o");
    f.begin();
    f.step(2);
    int ticks = r.ticks;
    o.setActive(false);
    f.step(5);
    EXPECT_EQ(r.ticks, ticks);
    o.setActive(true);
    f.step(1);
    EXPECT_EQ(r.ticks, ticks + 1);
    log.clear();
    o.setActive(true);
    EXPECT_TRUE(log.empty()) << "activating an active object does nothing";
}

TEST_F(LifecycleTest, StartFollowsTheClassOrderThenSceneOrder) {
    auto& a = f.object("A");
    recorder(a, "late");
    recorder<EarlyRecorder>(a, "early");
    f.begin();
    log.clear();
    f.step();
    EXPECT_EQ(hooks(), (Log{"early:Start", "late:Start"}));
}

TEST_F(LifecycleTest, DelayedCallsSurviveDeactivationAndRunOnceEach) {
    auto& o = f.object("O");
    auto& r = recorder(o, "o");
    f.begin();
    f.step();
    r.invoke(&Recorder::later, 0.5f);
    r.invoke("later", 0.5f);  // a second call does not cancel the first, by member or by name
    o.setActive(false);
    f.simulate(1.0);
    EXPECT_EQ(countOf(log, "o:later"), 2);
}

TEST_F(LifecycleTest, DelayedCallRunsInTheFirstFrameStartingAtOrPastItsTime) {
    auto& o = f.object("O");
    auto& r = recorder(o, "o");
    f.begin();
    f.step();                  // frame 0, t = 0
    r.invoke("later", 0.11f);  // between frames: the clock reads 1/60, so it is due at 0.1267
    int frames = 0;
    while (countOf(log, "o:later") == 0 && frames < 100) {
        f.step();
        ++frames;
    }
    // Frames start at k/60; the first at or past 0.1267 is frame 8 (0.1333), so it ran in frame 8.
    EXPECT_EQ(f.scene().clock().frame, 9);
}

TEST_F(LifecycleTest, RoutinesEndWithDeactivationAndStopByName) {
    auto& o = f.object("O");
    auto& r = recorder(o, "o");
    f.begin();
    f.step();
    r.startRoutine("counter");
    EXPECT_EQ(countOf(log, "o:tick"), 1) << "a routine runs at once up to its first wait";
    f.simulate(0.25);
    auto ticks = countOf(log, "o:tick");
    EXPECT_GE(ticks, 3);
    o.setActive(false);
    o.setActive(true);
    f.simulate(0.5);
    EXPECT_EQ(countOf(log, "o:tick"), ticks) << "deactivation ends the routine";

    r.startRoutine(&Recorder::counter);
    r.stopRoutine("counter");  // the member and its name are one routine
    auto before = countOf(log, "o:tick");
    f.simulate(0.5);
    EXPECT_EQ(countOf(log, "o:tick"), before);
}

// Misuse by code is a checked failure: builds with assertions abort with the message (so the test
// build meets it where it happens), Release builds report it and skip what was asked.
TEST(CheckedMisuse, NamesThatNameNothingParentCyclesAndTwinTypesAreLoud) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        void (*misuse)(SimFixture&, Recorder&);
        const char* message;  // a regular expression
    } cases[] = {
        {"invoke by name", [](SimFixture&, Recorder& r) { r.invoke("ltaer", 1); },
         "Recorder has no operation \"ltaer\" to invoke"},
        {"invoke by member", [](SimFixture&, Recorder& r) { r.invoke(&Recorder::undeclared, 1); },
         "Recorder: invoke.. names a member function not declared with t.op"},
        {"start by name", [](SimFixture&, Recorder& r) { r.startRoutine("countr"); },
         "Recorder has no routine \"countr\" to start"},
        {"start by member", [](SimFixture&, Recorder& r) { r.startRoutine(&Recorder::undeclaredRoutine); },
         "Recorder: startRoutine.. names a member function not declared with t.routine"},
        {"stop by name", [](SimFixture&, Recorder& r) { r.stopRoutine("countr"); },
         "Recorder has no routine \"countr\" to stop"},
        {"parent under its child",
         [](SimFixture& f, Recorder& r) {
             r.gameObject().setParent(&f.object("Child", &f.object("Mid", &r.gameObject())));
         },
         "setParent would make \"O\" its own ancestor \\(under \"O/Mid/Child\"\\)"},
        {"parent under itself", [](SimFixture&, Recorder& r) { r.gameObject().setParent(&r.gameObject()); },
         "setParent would make \"O\" its own ancestor"},
        {"twin type",
         [](SimFixture& f, Recorder&) {
             ComponentType twin;
             twin.name = "Recorder";
             f.runtime.types().add(twin);
         },
         "two component types are named \"Recorder\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimFixture f;
        f.runtime.types().add<Recorder>();
        Log log;
        auto& r = f.object("O").addComponent<Recorder>();
        r.log = &log;
        f.begin();
        EXPECT_DEBUG_DEATH(c.misuse(f, r), c.message);
        // Where it goes on (Release), nothing of the misuse happened.
        f.simulate(2.0);
        EXPECT_EQ(countOf(log, "o:undeclared") + countOf(log, "r:undeclared"), 0);
        EXPECT_EQ(r.gameObject().parent(), nullptr);
        EXPECT_EQ(f.runtime.types().find("Recorder"), &Recorder::staticType());
    }
}

TEST_F(LifecycleTest, OperationThatHidesItsOwnObjectRunsToItsEnd) {
    auto& o = f.object("O");
    auto& r = recorder(o, "o");
    f.begin();
    log.clear();
    EXPECT_TRUE(r.call("hideSelf"));
    EXPECT_EQ(log, (Log{"o:OnDisable", "o:afterHide"}));
    EXPECT_FALSE(r.call("noSuchOperation"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateWhileItsObjectStaysActive) {
    auto& o = f.object("O");
    auto& r = recorder(o, "o");
    f.begin();
    f.step();
    r.setEnabled(false);
    int ticks = r.ticks;
    f.step(3);
    EXPECT_EQ(r.ticks, ticks);
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_EQ(log.back(), "o:OnDisable");
}

TEST_F(LifecycleTest, LookupFollowsSelfChildrenAndParents) {
    auto& root = f.object("Root");
    auto& mid = f.object("Mid", &root);
    auto& leafA = f.object("LeafA", &mid);
    auto& leafB = f.object("LeafB", &mid);
    auto& ra = recorder(leafA, "a");
    auto& rb = recorder(leafB, "b");
    auto& rr = recorder(root, "root");
    f.begin();

    EXPECT_EQ(root.getComponentInChildren<Recorder>(), &rr) << "self first";
    EXPECT_EQ(mid.getComponentInChildren<Recorder>(), &ra) << "then depth-first in sibling order";
    leafA.setActive(false);
    EXPECT_EQ(mid.getComponentInChildren<Recorder>(), &rb) << "active ones only by default";
    EXPECT_EQ(mid.getComponentInChildren<Recorder>(true), &ra) << "inactive ones when asked";
    EXPECT_EQ(leafA.getComponentInParent<Recorder>(), &ra) << "works from an inactive object";
    EXPECT_EQ(mid.getComponentInParent<Recorder>(), &rr) << "nearest ancestor";
}

TEST(Hierarchy, ReparentingKeepsTheWorldPose) {
    SimFixture f;
    auto& a = f.object("A");
    a.setPosition({10, 0, 0});
    a.setRotation(Quat::euler(0, 90, 0));
    a.setLocalScale({2, 2, 2});
    auto& b = f.object("B");
    b.setPosition({10, 0, 5});
    b.setParent(&a);
    EXPECT_TRUE(approxEqual(b.position(), {10, 0, 5}));
    // A faces +x, so world +z is A's local -x; A's scale halves the local offset.
    EXPECT_NEAR(b.localPosition().x, -2.5f, 1e-5f);
    EXPECT_NEAR(b.lossyScale().x, 1.0f, 1e-5f);
    b.setParent(nullptr);
    EXPECT_TRUE(approxEqual(b.position(), {10, 0, 5}));
    EXPECT_EQ(b.siblingIndex(), 1);
}

// Services notice the game's moves by the pose version: it grows for the object and every descendant
// when the object or an ancestor is moved or re-parented (moving out from under a much-moved parent
// included, so that no value stored before comes back), and stays for the others.
TEST(Hierarchy, PoseVersionGrowsForTheMovedSubtreeOnly) {
    SimFixture f;
    auto& busy = f.object("Busy");
    auto& quiet = f.object("Quiet");
    auto& group = f.object("Group", &busy);
    auto& agent = f.object("Agent", &group);
    auto& limb = f.object("Limb", &agent);
    for (int i = 0; i < 50; ++i) busy.setPosition({static_cast<float>(i), 0, 0});
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<GameObject*> grown, kept;
    };
    const Case cases[] = {
        {"the group moved",
         [&] {
             group.setPosition({1, 0, 1});
         },
         {&group, &agent, &limb},
         {&busy, &quiet}},
        {"the agent turned",
         [&] { agent.setRotation(Quat::euler(0, 30, 0)); },
         {&agent, &limb},
         {&busy, &group, &quiet}},
        {"the limb scaled",
         [&] {
             limb.setLocalScale({2, 2, 2});
         },
         {&limb},
         {&busy, &group, &agent}},
        {"the agent out from under the much-moved one",
         [&] { agent.setParent(&quiet); },
         {&agent, &limb},
         {&busy, &group, &quiet}},
        {"the agent back, its pose kept",
         [&] { agent.setParent(&group, false); },
         {&agent, &limb},
         {&busy, &group, &quiet}},
    };
    GameObject* all[] = {&busy, &quiet, &group, &agent, &limb};
    for (const auto& c : cases) {
        std::map<const GameObject*, uint32_t> before;
        for (GameObject* o : all) before[o] = o->poseVersion();
        c.act();
        for (GameObject* o : c.grown) EXPECT_GT(o->poseVersion(), before[o]) << c.what << ": " << o->name();
        for (GameObject* o : c.kept) EXPECT_EQ(o->poseVersion(), before[o]) << c.what << ": " << o->name();
    }
}

TEST(Hierarchy, SiblingIndexSetterClampsAndKeepsTheOthersInOrder) {
    SimFixture f;
    auto& g = f.object("Group");
    auto& a = f.object("A", &g);
    auto& b = f.object("B", &g);
    auto& c = f.object("C", &g);
    struct Case {
        GameObject* moved;
        int index;
        std::vector<GameObject*> order;
    } cases[] = {
        {&c, 0, {&c, &a, &b}}, {&c, 99, {&a, &b, &c}}, {&a, -5, {&a, &b, &c}},
        {&a, 1, {&b, &a, &c}}, {&a, 2, {&b, &c, &a}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.moved->name() + " to " + std::to_string(k.index));
        k.moved->setSiblingIndex(k.index);
        EXPECT_EQ(g.children(), k.order);
        c.setSiblingIndex(2), b.setSiblingIndex(1), a.setSiblingIndex(0);  // back to A B C
    }
    auto& root = f.object("Root");
    root.setSiblingIndex(0);
    EXPECT_EQ(root.siblingIndex(), 0);
    EXPECT_EQ(g.siblingIndex(), 1);
}

TEST(Hierarchy, PathsTellEqualSiblingNamesApart) {
    SimFixture f;
    auto& g = f.object("Group");
    f.object("Zombie", &g);
    auto& z1 = f.object("Zombie", &g);
    auto& z2 = f.object("Zombie", &g);
    EXPECT_EQ(g.child(0)->path(), "Group/Zombie");
    EXPECT_EQ(z1.path(), "Group/Zombie[1]");
    EXPECT_EQ(z2.path(), "Group/Zombie[2]");
    EXPECT_EQ(f.scene().find("Group/Zombie[2]"), &z2);
    EXPECT_EQ(f.scene().find("Group/Zombie[0]"), g.child(0));
    EXPECT_EQ(f.scene().find("Group/Nobody"), nullptr);
}

}  // namespace
}  // namespace holdout
