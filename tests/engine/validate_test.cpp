// What component types declare a scene must give them, held for scenes built in code: the rule words
// of the field table, the order of the steps, a second component of a type that does not repeat, and
// the test fixture that refuses a scene with a fault unless the test begins it half-built.

#include "engine/scene/Validate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "support/SimFixture.h"

namespace holdout {

// Builds small scenes in code and compares the exact text of the faults reported for them with
// what each case expects. RuleProbe registers fields with the rule words under test, and
// RuleMarker is the partner component those rules look for. ProbeScene builds a probe that meets
// every rule, and each case then spoils one thing in it, so that a reported fault has a single
// cause. The later tests put two components on one object, and then check that the fixture's
// begin() and its scene loads refuse a faulty scene by throwing.
class RuleMarker : public Component {
    HOLDOUT_COMPONENT(RuleMarker)
};

// The body is empty on purpose of the later case for a type without rules: the limit of one per
// object holds with nothing declared here.
HOLDOUT_REGISTER(RuleMarker) {}

// A field declared in a base class of the registered one.
class RuleBase : public Component {
public:
    // Registered below through &RuleBase::count, a member pointer of the base type, so the table
    // of RuleProbe has to accept inherited members.
    int32_t count = 0;
};

class RuleProbe : public RuleBase {
    HOLDOUT_COMPONENT(RuleProbe)
public:
    // Starts at the lowest value its rule allows, so 0 is the first value refused.
    int32_t level = 1;
    std::string mode = "a";
    int32_t pick = 0;
    // Left empty in the valid scene: notNegative has no entry to object to, so an empty list
    // passes.
    std::vector<float> sizes;
    Vec3 extent;
    std::vector<GameObject*> items;
    std::vector<int32_t> pair{1, 2};
    GameObject* target = nullptr;
    GameObject* label = nullptr;
    GameObject* must = nullptr;

    // Static, so one count serves all probes and outlives each scene. It has to be set back to 0
    // before a validation whose calls are to be counted.
    static inline int checked = 0;
};

// The strings name the fields twice over: the rules refer to fields by them, and the fault lines
// print them. Renaming one means changing its rules and the expected texts too.
HOLDOUT_REGISTER(RuleProbe) {
    t.field("count", &RuleBase::count);
    t.field("level", &RuleProbe::level);
    t.field("mode", &RuleProbe::mode);
    t.field("pick", &RuleProbe::pick);
    t.field("sizes", &RuleProbe::sizes);
    t.field("extent", &RuleProbe::extent);
    t.field("items", &RuleProbe::items);
    t.field("pair", &RuleProbe::pair);
    t.field("target", &RuleProbe::target);
    t.field("label", &RuleProbe::label);
    t.field("must", &RuleProbe::must);
    t.required("must");
    // The partner may sit on the object itself or below it. The cases show that a switched-off
    // child still counts, while one moved out from under the probe does not.
    t.needsInChildren<RuleMarker>();
    // One rule covers three kinds of field. A list is checked entry by entry and the fault carries
    // the index, as in sizes[1]; a vector is reported under the field's name without the axis.
    t.notNegative("count", "sizes", "extent");
    t.notBelow("level", 1);
    t.oneOf("mode", {"a", "b"});
    // The last argument only explains the numbers in the message: "must be 0 or 1 (off, on)".
    t.oneOf("pick", {0, 1}, "off, on");
    // The last argument is the noun of the message, so one item gives "needs at least 2 items, has
    // 1".
    t.minEntries("items", 2, "items");
    t.inside("items");
    t.entries("pair", 2, "numbers");
    t.carries<RuleMarker>("target");
    t.parented("label", "its panel");
    t.check([](RuleProbe&, ContentCheck&) { ++RuleProbe::checked; });
}

namespace {

using test::FixtureReport;
using test::SimFixture;

// A probe with everything it declares, and the objects the cases spoil it with.
struct ProbeScene {
    // Must stay the first member: the references below are initialised in declaration order by
    // calling f.object().
    SimFixture f;
    GameObject& probeObj = f.object("Probe");
    RuleProbe& probe = probeObj.addComponent<RuleProbe>();
    GameObject& marked = f.object("Marker", &probeObj);
    // A root object without a RuleMarker. It is a legal value for must, which asks only for some
    // object, and a wrong one for items and target.
    GameObject& elsewhere = f.object("Elsewhere");
    GameObject& loose = f.object("Loose");

    ProbeScene() {
        marked.addComponent<RuleMarker>();
        probe.items = {&f.object("Item", &probeObj), &f.object("Item", &probeObj)};
        probe.target = &marked;
        // The inner call makes the panel first, so the label has the parent its rule asks for.
        probe.label = &f.object("Label", &f.object("Panel"));
        probe.must = &elsewhere;
    }
    // The faults, one "Path (Type).field: message" a line.
    std::string faults() {
        // A new report for each call, so faults of an earlier validation cannot mix with these.
        FixtureReport report;
        validate(f.scene(), report);
        return report.faults;
    }
};

TEST(Validate, EachRuleOfTheFieldTableNamesTheFieldAndWhatIsWrong) {
    struct Case {
        const char* what;
        std::function<void(ProbeScene&)> spoil;
        // Written without the line break and two spaces that the report puts before each fault;
        // the loop adds them.
        const char* fault;  // "": valid
    };
    const Case cases[] = {
        {"everything given", [](ProbeScene&) {}, ""},
        {"a negative base-class field", [](ProbeScene& s) { s.probe.count = -1; },
         "Probe (RuleProbe).count: must not be negative"},
        {"a negative entry",
         [](ProbeScene& s) {
             // The first entry is valid, so the index 1 in the fault shows that the faulty entry
             // itself was found.
             s.probe.sizes = {1, -2};
         },
         "Probe (RuleProbe).sizes[1]: must not be negative"},
        {"a negative axis",
         [](ProbeScene& s) {
             s.probe.extent = {1, -1, 0};
         },
         "Probe (RuleProbe).extent: must not be negative"},
        {"below the least", [](ProbeScene& s) { s.probe.level = 0; },
         "Probe (RuleProbe).level: must be 1 or more"},
        {"a string none of those allowed", [](ProbeScene& s) { s.probe.mode = "c"; },
         "Probe (RuleProbe).mode: must be a or b"},
        {"an integer none of those allowed", [](ProbeScene& s) { s.probe.pick = 2; },
         "Probe (RuleProbe).pick: must be 0 or 1 (off, on)"},
        {"too few entries", [](ProbeScene& s) { s.probe.items.pop_back(); },
         "Probe (RuleProbe).items: needs at least 2 items, has 1"},
        {"not exactly so many", [](ProbeScene& s) { s.probe.pair.push_back(3); },
         "Probe (RuleProbe).pair: needs 2 numbers, has 3"},
        {"an entry outside", [](ProbeScene& s) { s.probe.items[1] = &s.elsewhere; },
         "Probe (RuleProbe).items[1]: \"Elsewhere\" is not inside \"Probe\""},
        {"the object itself is not inside", [](ProbeScene& s) { s.probe.items[0] = &s.probeObj; },
         "Probe (RuleProbe).items[0]: \"Probe\" is not inside \"Probe\""},
        {"a reference without its component", [](ProbeScene& s) { s.probe.target = &s.elsewhere; },
         "Probe (RuleProbe).target: \"Elsewhere\" carries no RuleMarker"},
        {"no parent", [](ProbeScene& s) { s.probe.label = &s.loose; },
         "Probe (RuleProbe).label: \"Loose\" must sit under its panel"},
        {"no partner below", [](ProbeScene& s) { s.marked.setParent(nullptr); },
         "Probe (RuleProbe): RuleProbe needs a RuleMarker on its object or below it (\"Probe\")"},
        {"a partner below that is switched off", [](ProbeScene& s) { s.marked.setActive(false); }, ""},
        {"a required reference left empty", [](ProbeScene& s) { s.probe.must = nullptr; },
         "Probe (RuleProbe).must: is required: name an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeScene s;
        c.spoil(s);
        // Reset after the spoiling and just before faults(), so the count belongs to this one
        // validation.
        RuleProbe::checked = 0;
        const std::string expected = *c.fault ? std::string("\n  ") + c.fault : "";
        // The whole text is compared, so a second, unexpected fault fails the case as well.
        EXPECT_EQ(s.faults(), expected);
        // The type's own check may rely on everything declared: it runs only when that holds.
        EXPECT_EQ(RuleProbe::checked, *c.fault ? 0 : 1);
    }
}

// With one argument B falls back to A and the object gets two of the same type. Each instance is a
// plain function, which fits the function pointer in the cases below.
template <class A, class B = A>
void addPair(GameObject& o) {
    o.addComponent<A>();
    o.addComponent<B>();
}

TEST(Validate, ASecondComponentOfATypeIsRefusedUnlessTheTypeRepeats) {
    struct Case {
        const char* what;
        void (*add)(GameObject&);
        const char* refused;  // the type refused as a second one, or null
    };
    const Case cases[] = {
        {"two box colliders", addPair<BoxCollider>, nullptr},
        {"a box and a sphere", addPair<BoxCollider, SphereCollider>, nullptr},
        {"two spheres", addPair<SphereCollider>, nullptr},
        {"two capsules", addPair<CapsuleCollider>, nullptr},
        {"two mesh renderers", addPair<MeshRenderer>, nullptr},
        {"two rigid bodies", addPair<Rigidbody>, "Rigidbody"},
        {"two animators", addPair<Animator>, "Animator"},
        {"two agents", addPair<NavMeshAgent>, "NavMeshAgent"},
        {"two lights", addPair<Light>, "Light"},
        {"two of a type without rules, another between",
         [](GameObject& o) {
             // The collider stands between the two markers, so a check that compared only
             // neighbouring components would miss the repeat.
             o.addComponent<RuleMarker>();
             o.addComponent<BoxCollider>();
             o.addComponent<RuleMarker>();
         },
         "RuleMarker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimFixture f;
        GameObject& o = f.object("Parent");
        // The object sits under a parent so that the fault has to print the full path, "Parent/A",
        // and not just the name.
        c.add(f.object("A", &o));
        FixtureReport report;
        // validate() returns true for a scene without faults, so the result must agree with
        // whether the case names a refused type.
        EXPECT_EQ(validate(f.scene(), report), !c.refused);
        EXPECT_EQ(report.faults, c.refused ? "\n  Parent/A (" + std::string(c.refused) + "): a second " +
                                                 c.refused + " on \"Parent/A\": an object carries one at most"
                                           : "");
    }
}

TEST(ValidateFixture, RefusesAFaultyScene_UnlessItIsBegunHalfBuilt) {
    {
        ProbeScene s;
        s.probe.must = nullptr;
        s.probe.level = 0;  // not reported: the component failed its required reference first
        // Caught by hand rather than with EXPECT_THROW because the message is compared too: a
        // heading, then the faults in the report's own layout.
        try {
            s.f.begin();
            ADD_FAILURE() << "began";
        } catch (const test::RefusedScene& e) {
            EXPECT_EQ(
                std::string(e.what()),
                "the scene built in code fails its declarations:\n  Probe (RuleProbe).must: is required: "
                "name an object");
        }
        // The refusal comes before the scene has begun, not after its first steps.
        EXPECT_FALSE(s.f.scene().begun());
    }
    {
        ProbeScene s;
        s.probe.must = nullptr;
        s.f.beginHalfBuilt("a probe without its required reference");
        EXPECT_TRUE(s.f.scene().begun());
    }
}

TEST(ValidateFixture, ScenesRebuiltOnALoadAreHeldToTheirDeclarationsToo) {
    SimFixture f;
    f.rebuild = [](Scene& s) { s.createObject("Probe").addComponent<RuleProbe>(); };
    f.begin();
    // The load itself returns normally; the rebuilt scene is validated within the next step, which
    // is where the exception is expected. The bare probe lacks its required reference, among other
    // things.
    f.scene().loadScene(0);
    EXPECT_THROW(f.step(), test::RefusedScene);
}

}  // namespace
}  // namespace holdout
