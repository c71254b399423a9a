// Physics as components see it: which trigger and contact events arrive, in what order, and how
// forces and game moves change bodies.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "support/SimFixture.h"

namespace holdout {

// Writes every physics event it receives as "self event other".
class PhysicsProbe : public Component {
    HOLDOUT_COMPONENT(PhysicsProbe)
public:
    std::vector<std::string>* log = nullptr;
    bool hideOnEnter = false;
    GameObject* showOnEnter = nullptr;

    void OnTriggerEnter(Collider& o) override {
        note("enter", o);
        if (hideOnEnter) gameObject().setActive(false);
        if (showOnEnter) showOnEnter->setActive(true);
    }
    void OnTriggerStay(Collider& o) override { note("stay", o); }
    void OnTriggerExit(Collider& o) override { note("exit", o); }
    void OnCollisionEnter(Collider& o) override { note("contact", o); }

private:
    void note(const char* what, Collider& o) {
        if (log) log->push_back(gameObject().name() + " " + what + " " + o.gameObject().name());
    }
};
HOLDOUT_REGISTER(PhysicsProbe) { t.repeatable(); }

// Acts on triggers of forts only, as it says in its type: like a zombie's hooks.
class FortProbe : public Component {
    HOLDOUT_COMPONENT(FortProbe)
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& o) override {
        if (o.gameObject().compareTag("fort"))
            log->push_back(gameObject().name() + " enter " + o.gameObject().name());
    }
};
HOLDOUT_REGISTER(FortProbe) { t.triggersFrom({"fort"}); }

// Takes the first stay of a step and then stops listening until `listening` is set again, as the
// gun holder does once it has a target.
class FirstStayProbe : public Component {
    HOLDOUT_COMPONENT(FirstStayProbe)
public:
    std::vector<std::string>* log = nullptr;
    bool listening = true;
    void OnTriggerStay(Collider& o) override {
        log->push_back(gameObject().name() + " takes " + o.gameObject().name());
        listening = false;
    }
    bool listensForTriggerStay() const override { return listening; }
};
HOLDOUT_REGISTER(FirstStayProbe) {}

namespace {

using Log = std::vector<std::string>;

class PhysicsTest : public ::testing::Test {
protected:
    // One frame is one physics step.
    test::SimFixture f{1, 0.02f};
    Log log;

    GameObject& make(const std::string& name, Vec3 pos, GameObject* parent = nullptr) {
        GameObject& o = f.object(name, parent);
        o.setPosition(pos);
        return o;
    }
    PhysicsProbe& probe(GameObject& o) {
        auto& p = o.addComponent<PhysicsProbe>();
        p.log = &log;
        return p;
    }
    BoxCollider& box(GameObject& o, Vec3 size, bool trigger = false) {
        auto& b = o.addComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    SphereCollider& sphere(GameObject& o, float r, bool trigger = false) {
        auto& s = o.addComponent<SphereCollider>();
        s.radius = r;
        s.isTrigger = trigger;
        return s;
    }
    // A zombie's: standing, r 0.4, 1.8 m tall.
    CapsuleCollider& capsule(GameObject& o, bool trigger) {
        auto& c = o.addComponent<CapsuleCollider>();
        c.radius = 0.4f;
        c.height = 1.8f;
        c.isTrigger = trigger;
        return c;
    }
    Rigidbody& body(GameObject& o, bool kinematic, bool gravity = false) {
        auto& rb = o.addComponent<Rigidbody>();
        rb.isKinematic = kinematic;
        rb.useGravity = gravity;
        return rb;
    }
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }
};

// ---- trigger enter / stay / exit between the kinds of colliders

enum class Mover { Kinematic, Dynamic, StaticMovedByCode };

struct PairCase {
    const char* name;
    Mover mover;
    bool moverTrigger;
    bool targetTrigger;
};
// ctest lists each case by its name rather than its bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, EnterOnFirstOverlapStayEveryStepExitWhenItEnds) {
    const PairCase& c = GetParam();
    GameObject& target = make("Target", {0, 0, 0});
    box(target, {2, 2, 2}, c.targetTrigger);
    probe(target);
    GameObject& mover = make("Mover", {10, 0, 0});
    if (c.mover != Mover::StaticMovedByCode) body(mover, c.mover == Mover::Kinematic);
    capsule(mover, c.moverTrigger);
    probe(mover);
    f.begin();

    f.step(2);
    EXPECT_EQ(take(), Log{});

    // Exact shapes: the capsule's rounded end misses the box's corner although their bounds meet.
    mover.setPosition({1.3f, 1.3f + 0.5f, 0});
    f.step();
    EXPECT_EQ(take(), Log{});

    mover.setPosition({1.2f, 0, 0});
    f.step();
    EXPECT_EQ(take(),
              (Log{"Target enter Mover", "Mover enter Target", "Target stay Mover", "Mover stay Target"}));
    f.step();
    EXPECT_EQ(take(), (Log{"Target stay Mover", "Mover stay Target"}));

    mover.setPosition({1.5f, 0, 0});
    f.step();
    EXPECT_EQ(take(), (Log{"Target exit Mover", "Mover exit Target"}));
    f.step();
    EXPECT_EQ(take(), Log{});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerPairs,
    ::testing::Values(PairCase{"KinematicSolidIntoStaticTrigger", Mover::Kinematic, false, true},
                      PairCase{"KinematicTriggerIntoStaticSolid", Mover::Kinematic, true, false},
                      PairCase{"KinematicTriggerIntoStaticTrigger", Mover::Kinematic, true, true},
                      PairCase{"DynamicSolidIntoStaticTrigger", Mover::Dynamic, false, true},
                      PairCase{"DynamicTriggerIntoStaticTrigger", Mover::Dynamic, true, true},
                      PairCase{"StaticTriggerMovedIntoStaticSolid", Mover::StaticMovedByCode, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Two triggers walking towards each other and on past, by less than a broadphase leaf's margin per
// step (a zombie at a run, the player's reach): the pair begins on the very step the exact shapes
// overlap and ends on the very step they part, although neither leaves its leaf on those steps.
TEST_F(PhysicsTest, TriggersWalkingByLessThanALeafMarginMeetAndPartOnTheExactStep) {
    GameObject& walker = make("Walker", {-4, 0, 0});
    body(walker, true);
    capsule(walker, true);
    probe(walker);
    GameObject& reach = make("Reach", {2.05f, 0, 0});
    body(reach, true);
    sphere(reach, 1, true);
    probe(reach);
    f.begin();

    // 0.1 m closer per step: the surfaces overlap while the centres are less than 1.4 m apart, from
    // step 47 to step 74 (the boundaries fall half a step away).
    for (int i = 1; i <= 90; ++i) {
        walker.setPosition({-4 + 0.07f * static_cast<float>(i), 0, 0});
        reach.setPosition({2.05f - 0.03f * static_cast<float>(i), 0, 0});
        f.step();
        Log want;
        if (i == 47) want = {"Walker enter Reach", "Reach enter Walker"};
        if (i >= 47 && i <= 74) want.insert(want.end(), {"Walker stay Reach", "Reach stay Walker"});
        if (i == 75) want = {"Walker exit Reach", "Reach exit Walker"};
        ASSERT_EQ(take(), want) << "step " << i;
    }
}

// A hook that stops listening in the middle of a step's stays hears none of the rest; the others on
// its object still do, in the same order; once it listens again it hears the first pair again.
TEST_F(PhysicsTest, StaysReachAHookOnlyWhileItListensInTheOrderOfThePairs) {
    GameObject& reach = make("Reach", {0, 0, 0});
    body(reach, true);
    sphere(reach, 3, true);
    auto& holder = reach.addComponent<FirstStayProbe>();
    holder.log = &log;
    probe(reach);
    for (const char* name : {"A", "B", "C"}) {
        GameObject& z = make(name, {1, 0, 0});
        body(z, true);
        sphere(z, 0.5f, true);
    }
    f.begin();
    f.step();
    EXPECT_EQ(take(), (Log{"Reach enter A", "Reach enter B", "Reach enter C", "Reach takes A", "Reach stay A",
                           "Reach stay B", "Reach stay C"}));
    f.step();
    EXPECT_EQ(take(), (Log{"Reach stay A", "Reach stay B", "Reach stay C"}));
    holder.listening = true;
    f.scene().find("A")->setActive(false);
    f.step();
    EXPECT_EQ(take(), (Log{"Reach takes B", "Reach stay B", "Reach stay C"}));
}

// Round shapes meet by their exact surfaces: a standing capsule (r 0.4, 1.8 m) against another
// capsule, standing, slanted or lying, or a sphere (r 0.3), just inside and just outside of touching.
struct RoundCase {
    const char* name;
    bool sphere;  // else a capsule like the first
    Vec3 at;
    Vec3 euler;
    bool meets;
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class RoundPairs : public PhysicsTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundPairs, MeetExactlyWhenTheSurfacesOverlap) {
    const RoundCase& c = GetParam();
    GameObject& standing = make("Standing", {0, 0, 0});
    capsule(standing, true);
    probe(standing);
    GameObject& other = make("Other", {20, 0, 0});
    body(other, true);
    if (c.sphere) {
        sphere(other, 0.3f, true);
    } else {
        capsule(other, true);
    }
    f.begin();
    f.step();
    other.setPosition(c.at);
    other.setEulerAngles(c.euler);
    f.step();
    Log got = take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "Standing enter Other"), c.meets ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RoundPairs,
    ::testing::Values(RoundCase{"CapsulesSideBySideTouch", false, {0.78f, 0, 0}, {}, true},
                      RoundCase{"CapsulesSideBySideApart", false, {0, 0, 0.82f}, {}, false},
                      RoundCase{"CapsuleOnTopTouches", false, {0, 1.78f, 0}, {}, true},
                      RoundCase{"CapsuleOnTopApart", false, {0, 1.82f, 0}, {}, false},
                      RoundCase{"CapsulesEndToEndSlantedTouch", false, {0.55f, 1.55f, 0}, {}, true},
                      RoundCase{"CapsulesEndToEndSlantedApart", false, {0.58f, 1.58f, 0}, {}, false},
                      RoundCase{"LyingCapsuleAboveTouches", false, {0.3f, 1.28f, 0}, {0, 0, 90}, true},
                      RoundCase{"LyingCapsuleAboveApart", false, {0.3f, 1.32f, 0}, {0, 0, 90}, false},
                      RoundCase{"LyingCapsuleThroughTheMiddle", false, {0, 0, 0}, {90, 0, 0}, true},
                      RoundCase{"TiltedCapsuleBesideTouches", false, {1.0f, 0, 0}, {0, 0, 30}, true},
                      RoundCase{"TiltedCapsuleBesideApart", false, {1.1f, 0, 0}, {0, 0, 30}, false},
                      RoundCase{"SphereBesideTouches", true, {0.68f, 0.2f, 0}, {}, true},
                      RoundCase{"SphereBesideApart", true, {0, -0.3f, 0.72f}, {}, false},
                      RoundCase{"SphereAboveTouches", true, {0, 1.18f, 0}, {}, true},
                      RoundCase{"SphereAboveApart", true, {0, 1.22f, 0}, {}, false},
                      RoundCase{"SphereInsideTheCore", true, {0, 0.1f, 0}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TwoStaticCollidersThatNeverMoveRaiseNoEvents) {
    GameObject& ground = make("Ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    probe(ground);
    GameObject& zone = make("Zone", {0, 0.5f, 0});
    box(zone, {2, 2, 2}, true);
    probe(zone);
    f.begin();
    f.step(3);
    EXPECT_EQ(take(), Log{});
}

// ---- switching colliders off and on inside an overlap

struct SwitchCase {
    const char* name;
    bool byObject;  // deactivate the object rather than disable the collider
};
// ctest lists each case by its name rather than its bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class TriggerSwitching : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(TriggerSwitching, OffEndsThePairWithoutExitOnEntersAgain) {
    GameObject& zone = make("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    probe(zone);
    GameObject& zombie = make("Zombie", {0.5f, 0, 0});
    body(zombie, true);
    auto& col = sphere(zombie, 0.5f);
    probe(zombie);
    f.begin();
    f.step();
    EXPECT_EQ(take(),
              (Log{"Zone enter Zombie", "Zombie enter Zone", "Zone stay Zombie", "Zombie stay Zone"}));

    auto setOn = [&](bool on) {
        if (GetParam().byObject)
            zombie.setActive(on);
        else
            col.setEnabled(on);
    };
    setOn(false);
    f.step(2);
    EXPECT_EQ(take(), Log{});

    setOn(true);
    f.step();
    EXPECT_EQ(take(),
              (Log{"Zone enter Zombie", "Zombie enter Zone", "Zone stay Zombie", "Zombie stay Zone"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerSwitching,
                         ::testing::Values(SwitchCase{"ColliderDisabled", false},
                                           SwitchCase{"ObjectDeactivated", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ColliderSwitchedOnInsideAnOverlapEnters) {
    GameObject& zone = make("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true).setEnabled(false);
    probe(zone);
    GameObject& player = make("Player", {0, 0, 0});
    body(player, false);
    sphere(player, 0.5f);
    probe(player);
    f.begin();
    f.step(3);
    EXPECT_EQ(take(), Log{});
    zone.getComponent<BoxCollider>()->setEnabled(true);
    f.step();
    // Switched on last, the zone's collider now comes after the player's in delivery order.
    EXPECT_EQ(take(),
              (Log{"Player enter Zone", "Zone enter Player", "Player stay Zone", "Zone stay Player"}));
}

// ---- delivery order within a step

TEST_F(PhysicsTest, TriggersComeBeforeContacts) {
    GameObject& wall = make("Wall", {0, 0, 0});
    box(wall, {1, 4, 4});
    probe(wall);
    GameObject& zone = make("Zone", {0, 0, 0});
    box(zone, {4, 4, 4}, true);
    probe(zone);
    // The wall has the lowest id, so its contact would come first if contacts were not held back.
    GameObject& zombie = make("Zombie", {3, 0, 0});
    body(zombie, true);
    sphere(zombie, 0.5f);
    probe(zombie);
    f.begin();
    f.step();
    EXPECT_EQ(take(), Log{});
    zombie.setPosition({0.95f, 0, 0});
    f.step();
    EXPECT_EQ(take(), (Log{"Zone enter Zombie", "Zombie enter Zone", "Zone stay Zombie", "Zombie stay Zone",
                           "Wall contact Zombie", "Zombie contact Wall"}));
    f.step();
    EXPECT_EQ(take(), (Log{"Zone stay Zombie", "Zombie stay Zone"}));
}

TEST_F(PhysicsTest, NothingReachesAnObjectDeactivatedEarlierInTheDelivery) {
    // A pooled bullet: its trigger strikes a zombie and it puts itself away; it also touches a wall
    // in the same step, and a second volume.
    GameObject& bullet = make("Bullet", {0, 0, 0});
    body(bullet, true);
    sphere(bullet, 0.3f, true);
    box(bullet, {0.4f, 0.4f, 0.4f});
    probe(bullet).hideOnEnter = true;
    probe(bullet);  // a second component on the hidden object
    GameObject& zombie = make("Zombie", {0.5f, 0, 0});
    body(zombie, true);
    sphere(zombie, 0.4f, true);
    probe(zombie);
    GameObject& wall = make("Wall", {-0.6f, 0, 0});
    box(wall, {1, 2, 2});
    probe(wall);
    f.begin();
    f.step();
    EXPECT_EQ(take(), Log{"Bullet enter Zombie"});
    EXPECT_FALSE(bullet.activeSelf());
    f.step(2);
    EXPECT_EQ(take(), Log{});
}

// A pool that fires the bullet again at once, later in the same delivery: the bullet's old pair has
// ended, so none of its stays arrive; switched on again, the bullet enters anew at the next step.
TEST_F(PhysicsTest, AnObjectDeactivatedAndReactivatedInOneDeliveryGetsNoMoreOfItsOldPairs) {
    GameObject& bullet = make("Bullet", {0, 0, 0});
    body(bullet, true);
    sphere(bullet, 0.3f, true);
    probe(bullet).hideOnEnter = true;
    GameObject& zombie = make("Zombie", {0.5f, 0, 0});
    body(zombie, true);
    sphere(zombie, 0.4f, true);
    probe(zombie).showOnEnter = &bullet;  // as it enters the zone, after the bullet's enter
    GameObject& zone = make("Zone", {1, 0, 0});
    box(zone, {1, 1, 1}, true);
    f.begin();
    f.step();
    EXPECT_EQ(take(), (Log{"Bullet enter Zombie", "Zombie enter Zone", "Zombie stay Zone"}));
    EXPECT_TRUE(bullet.activeSelf());
    f.step();
    EXPECT_EQ(take(), (Log{"Zombie enter Bullet", "Bullet enter Zombie", "Zombie stay Zone"}));
}

// ---- events go to the collider's own object

TEST_F(PhysicsTest, EventsGoToTheCollidersObjectNotTheBodysAndABodyNeverMeetsItself) {
    GameObject& player = make("Player", {0, 0, 0});
    body(player, false);
    sphere(player, 0.5f);
    probe(player);
    GameObject& reach = make("Reach", {0, 0, 0}, &player);
    sphere(reach, 2.0f, true);
    probe(reach);
    GameObject& loot = make("Loot", {1.5f, 0, 0});
    box(loot, {0.5f, 0.5f, 0.5f}, true);
    probe(loot);
    f.begin();
    f.step();
    EXPECT_EQ(take(), (Log{"Reach enter Loot", "Loot enter Reach", "Reach stay Loot", "Loot stay Reach"}));
}

// ---- contacts

TEST_F(PhysicsTest, FallingBodyTouchesTheGroundOnceAndRestsOnIt) {
    GameObject& ground = make("Ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    probe(ground);
    GameObject& crate = make("Crate", {0, 3, 0});
    body(crate, false, true);
    box(crate, {1, 1, 1});
    probe(crate);
    f.begin();
    f.simulate(3.0);
    EXPECT_EQ(take(), (Log{"Ground contact Crate", "Crate contact Ground"}));
    EXPECT_NEAR(crate.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate.getComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, BodyThrownAtAWallStopsThereWithOneContact) {
    GameObject& wall = make("Wall", {3, 0, 0});
    box(wall, {1, 4, 4});
    probe(wall);
    GameObject& ball = make("Ball", {0, 0, 0});
    auto& rb = body(ball, false);
    sphere(ball, 0.5f);
    probe(ball);
    f.begin();
    rb.setVelocity({10, 0, 0});
    f.simulate(1.0);
    EXPECT_EQ(take(), (Log{"Wall contact Ball", "Ball contact Wall"}));
    EXPECT_LT(ball.position().x, 2.05f);
    EXPECT_LE(rb.velocity().x, 0.01f);
}

TEST_F(PhysicsTest, KinematicBodiesTouchingStaticSolidsGetContacts) {
    GameObject& wall = make("Wall", {0, 0, 0});
    box(wall, {1, 2, 2});
    probe(wall);
    GameObject& zombie = make("Zombie", {3, 0, 0});
    body(zombie, true);
    sphere(zombie, 0.5f);
    probe(zombie);
    f.begin();
    f.step();
    zombie.setPosition({0.99f, 0, 0});
    f.step(3);
    EXPECT_EQ(take(), (Log{"Wall contact Zombie", "Zombie contact Wall"}));
    zombie.setPosition({3, 0, 0});
    f.step();
    zombie.setPosition({0.99f, 0, 0});
    f.step();
    EXPECT_EQ(take(), (Log{"Wall contact Zombie", "Zombie contact Wall"}));
}

TEST_F(PhysicsTest, TwoKinematicBodiesNeverTouchButStillMeetTriggersAndDynamicBodies) {
    // Two pellets of one volley start at one spot.
    GameObject& a = make("PelletA", {0, 0, 0});
    body(a, true);
    sphere(a, 0.1f);
    probe(a);
    GameObject& b = make("PelletB", {0, 0, 0});
    body(b, true);
    sphere(b, 0.1f);
    probe(b);
    GameObject& zombie = make("Zombie", {10, 0, 0});
    body(zombie, true);
    sphere(zombie, 0.5f, true);
    probe(zombie);
    GameObject& crate = make("Crate", {20, 0, 0});
    body(crate, false);
    sphere(crate, 0.3f);
    probe(crate);
    f.begin();
    f.step(2);
    EXPECT_EQ(take(), Log{});
    b.setPosition({1, 0, 0});
    f.step();
    b.setPosition({0.15f, 0, 0});
    f.step();
    EXPECT_EQ(take(), Log{});

    zombie.setPosition({0.3f, 0, 0});
    f.step();
    EXPECT_EQ(take(), (Log{"PelletA enter Zombie", "Zombie enter PelletA", "PelletB enter Zombie",
                           "Zombie enter PelletB", "PelletA stay Zombie", "Zombie stay PelletA",
                           "PelletB stay Zombie", "Zombie stay PelletB"}));
    zombie.setPosition({10, 0, 0});
    f.step();
    take();

    crate.setPosition({-0.35f, 0, 0});
    f.step(3);
    EXPECT_EQ(take(), (Log{"PelletA contact Crate", "Crate contact PelletA"}));
}

// A trigger pair is made when a hook on either side acts on the other's tag: two zombies that hear
// only forts never pair, while each pairs with the fort, and with a probe that hears everything. A
// hook added later to a zombie makes its pairs from the next step.
TEST_F(PhysicsTest, TriggerPairsThatNoHookActsOnAreNeverMade) {
    auto zombie = [&](const std::string& name, Vec3 at) -> GameObject& {
        GameObject& z = make(name, at);
        z.setTag("zombie");
        body(z, true);
        sphere(z, 0.5f, true);
        z.addComponent<FortProbe>().log = &log;
        return z;
    };
    zombie("ZombieA", {0, 0, 0});
    GameObject& b = zombie("ZombieB", {0.3f, 0, 0});
    GameObject& fort = make("Fort", {0, 0, 0});
    fort.setTag("fort");
    box(fort, {4, 2, 4}, true);
    GameObject& reach = make("Reach", {10, 0, 0});
    body(reach, true);
    sphere(reach, 1, true);
    probe(reach);
    f.begin();
    f.step();
    EXPECT_EQ(take(), (Log{"ZombieA enter Fort", "ZombieB enter Fort"}));
    auto& world = f.scene().service<PhysicsWorld>().impl();
    EXPECT_EQ(world.triggerPairs.size(), 2u) << "no pair of the two zombies";

    reach.setPosition({0.2f, 0, 0});
    f.step();
    EXPECT_EQ(take(), (Log{"Reach enter ZombieA", "Reach enter ZombieB", "Reach enter Fort",
                           "Reach stay ZombieA", "Reach stay ZombieB", "Reach stay Fort"}));
    reach.setPosition({10, 0, 0});
    f.step();
    take();

    probe(b);
    f.step();
    EXPECT_EQ(take(), (Log{"ZombieB enter ZombieA", "ZombieB stay ZombieA", "ZombieB stay Fort"}));
}

TEST_F(PhysicsTest, ContactNamesTheChildColliderOfABodyThatTouched) {
    GameObject& wall = make("Wall", {0, 0, 4});
    box(wall, {4, 4, 1});
    probe(wall);
    GameObject& car = make("Car", {0, 0, 0});
    auto& rb = body(car, false);
    // The back is the body's first child shape, so a contact pinned on the first child would name it.
    GameObject& back = make("Back", {0, 0, -1}, &car);
    box(back, {1, 1, 1});
    probe(back);
    GameObject& front = make("Front", {0, 0, 1}, &car);
    box(front, {1, 1, 1});
    probe(front);
    f.begin();
    rb.setVelocity({0, 0, 5});
    f.simulate(1.0);
    EXPECT_EQ(take(), (Log{"Wall contact Front", "Front contact Wall"}));
    // The children moved with the body and stopped at the wall.
    EXPECT_NEAR(front.position().z, 3.0f, 0.05f);
    EXPECT_NEAR(back.position().z, 1.0f, 0.05f);
}

// A plank carried by a cart: the plank's group is put under the cart, so the collider's own parent
// stays the same while the body it moves with changes.
TEST_F(PhysicsTest, ColliderBroughtUnderABodyByItsAncestorJoinsThatBody) {
    GameObject& wall = make("Wall", {0, 0, 4});
    box(wall, {4, 4, 1});
    probe(wall);
    GameObject& cart = make("Cart", {0, 0, 0});
    auto& rb = body(cart, false);
    sphere(cart, 0.5f);
    probe(cart);
    GameObject& load = make("Load", {10, 0, 0});
    GameObject& plank = make("Plank", {10, 0, 0}, &load);
    box(plank, {0.5f, 0.5f, 1});
    probe(plank);
    f.begin();
    f.step();
    // Overlapping the cart and reaching out in front of it.
    load.setParent(&cart, false);
    load.setLocalPosition({0, 0, 0.6f});
    rb.setVelocity({0, 0, 2});
    f.simulate(2.0);
    // The cart never meets its own load; the plank rides along and is what strikes the wall.
    EXPECT_EQ(take(), (Log{"Wall contact Plank", "Plank contact Wall"}));
    EXPECT_NEAR(cart.position().x, 0.0f, 1e-3);
    // Stopped by the wall (and backed off it a little), not pushed back by its own load.
    EXPECT_LT(plank.position().z, 3.05f);
    EXPECT_GT(plank.position().z, 2.5f);
}

TEST_F(PhysicsTest, ABodyLosingAndRegainingChildShapesInContactKeepsStanding) {
    GameObject& ground = make("Ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    GameObject& cart = make("Cart", {0, 0.5f, 0});
    body(cart, false, true);
    GameObject& left = make("Left", {-1, 0, 0}, &cart);
    auto& leftBox = box(left, {1, 1, 1});
    GameObject& right = make("Right", {1, 0, 0}, &cart);
    box(right, {1, 1, 1});
    f.begin();
    f.simulate(1.0);
    leftBox.setEnabled(false);
    f.step(10);
    right.setActive(false);
    f.step();  // no shapes left: the body falls freely
    right.setActive(true);
    leftBox.setEnabled(true);
    cart.setPosition({0, 0.6f, 0});
    f.simulate(2.0);
    EXPECT_NEAR(left.position().y, 0.5f, 0.05f);
    EXPECT_NEAR(right.position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, SwitchingABodyToKinematicStopsTheSimulationOfIt) {
    GameObject& o = make("Body", {0, 5, 0});
    auto& rb = body(o, false, true);
    sphere(o, 0.5f);
    f.begin();
    f.simulate(0.5);
    EXPECT_LT(o.position().y, 4.0f);
    rb.setKinematic(true);
    o.setPosition({0, 5, 0});
    f.simulate(0.5);
    EXPECT_NEAR(o.position().y, 5.0f, 1e-6);
    rb.setKinematic(false);
    f.simulate(0.5);
    EXPECT_LT(o.position().y, 5.0f);
}

// ---- forces and moves

TEST_F(PhysicsTest, AccelerationForceChangesVelocityByAccelerationTimesStep) {
    GameObject& o = make("Body", {0, 0, 0});
    auto& rb = body(o, false);
    rb.mass = 7;  // ignored in acceleration mode
    sphere(o, 0.5f);
    f.begin();
    f.step();
    rb.addForce({3, 0, -5});
    rb.addForce({1, 0, 0});
    f.step();
    EXPECT_NEAR(rb.velocity().x, 4 * 0.02f, 1e-5);
    EXPECT_NEAR(rb.velocity().z, -5 * 0.02f, 1e-5);
    f.step();  // the force lasted one step only
    EXPECT_NEAR(rb.velocity().x, 4 * 0.02f, 1e-5);
}

struct ExplosionCase {
    const char* name;
    Vec3 body;
    Vec3 center;
    float radius;
    float upwards;
    Vec3 expectedDv;  // F (1 - d / r) / m * step along (body - lowered centre)
};
// ctest lists each case by its name rather than its bytes.
void PrintTo(const ExplosionCase& c, std::ostream* os) { *os << c.name; }

class Explosions : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(Explosions, PushesAwayFromTheLoweredCentreWithLinearFalloff) {
    const ExplosionCase& c = GetParam();
    GameObject& o = make("Body", c.body);
    auto& rb = body(o, false);
    rb.mass = 2;
    sphere(o, 0.5f);
    f.begin();
    f.step();
    rb.addExplosionForce(1000, c.center, c.radius, c.upwards);
    f.step();
    EXPECT_NEAR(rb.velocity().x, c.expectedDv.x, 1e-3);
    EXPECT_NEAR(rb.velocity().y, c.expectedDv.y, 1e-3);
    EXPECT_NEAR(rb.velocity().z, c.expectedDv.z, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, Explosions,
                         ::testing::Values(
                             // d = 4 of r = 10: 1000 * 0.6 / 2 * 0.02 = 6 along +x.
                             ExplosionCase{"Falloff", {4, 0, 0}, {0, 0, 0}, 10, 0, {6, 0, 0}},
                             // Centre lowered by 3: direction (4, 3)/5, d = 5: 1000 * 0.5 / 2 * 0.02 = 5.
                             ExplosionCase{"UpwardsModifier", {4, 0, 0}, {0, 0, 0}, 10, 3, {4, 3, 0}},
                             ExplosionCase{"BeyondRadius", {0, 0, 11}, {0, 0, 0}, 10, 0, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SleepingBodyWakesForAForce) {
    GameObject& o = make("Body", {0, 0, 0});
    auto& rb = body(o, false);
    sphere(o, 0.5f);
    f.begin();
    f.step();
    rb.sleep();
    f.step(3);
    EXPECT_TRUE(rb.isSleeping());
    rb.addForce({0, 0, 50});
    f.step();
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4);
    EXPECT_GT(o.position().z, 0.0f);
}

TEST_F(PhysicsTest, GameMovesTeleportDynamicBodiesKeepingVelocityAndKinematicOnesFollow) {
    GameObject& player = make("Player", {0, 0, 0});
    auto& rb = body(player, false);
    sphere(player, 0.5f);
    GameObject& zombie = make("Zombie", {0, 0, 5});
    body(zombie, true);
    sphere(zombie, 0.5f);
    f.begin();
    rb.setVelocity({1, 0, 0});
    f.step();
    EXPECT_NEAR(player.position().x, 0.02f, 1e-5);
    player.setPosition({10, 0, 0});
    zombie.setPosition({0, 0, 7});
    f.step();
    EXPECT_NEAR(player.position().x, 10.02f, 1e-4);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5);
    EXPECT_NEAR(zombie.position().z, 7.0f, 1e-6);
}

TEST_F(PhysicsTest, MoveRotationTurnsTheBodyAndFrozenAxesStayPut) {
    GameObject& o = make("Body", {0, 0, 0});
    auto& rb = body(o, false);
    rb.freezeRotationX = rb.freezeRotationZ = true;
    box(o, {1, 2, 1});
    f.begin();
    rb.setAngularVelocity({5, 0, 5});
    f.step(5);
    EXPECT_NEAR(angle(o.rotation(), Quat::identity()), 0.0f, 1e-3);
    rb.moveRotation(Quat::euler(0, 90, 0));
    f.step();
    EXPECT_NEAR(angle(o.rotation(), Quat::euler(0, 90, 0)), 0.0f, 1e-2);
}

// A pile of crates pushed about by a kinematic mover, run twice: every pose must match to the bit.
TEST(PhysicsDeterminism, TheSameSceneRunsTheSameTwice) {
    auto run = [] {
        test::SimFixture f{1, 1.0f / 60.0f};
        GameObject& ground = f.object("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {40, 1, 40};
        std::vector<GameObject*> crates;
        for (int i = 0; i < 12; ++i) {
            GameObject& c = f.object("Crate");
            c.setPosition({(i % 3) * 1.1f, 0.5f + (i / 3) * 1.05f, (i % 2) * 0.3f});
            c.addComponent<Rigidbody>();
            c.addComponent<BoxCollider>();
            crates.push_back(&c);
        }
        GameObject& plough = f.object("Plough");
        plough.setPosition({-3, 1, 0});
        plough.addComponent<Rigidbody>().isKinematic = true;
        plough.addComponent<BoxCollider>().size = {0.5f, 2, 3};
        f.begin();
        for (int frame = 0; frame < 180; ++frame) {
            plough.setPosition(plough.position() + Vec3{0.05f, 0, 0});
            f.step();
        }
        std::vector<float> out;
        for (GameObject* c : crates) {
            Vec3 p = c->position();
            Quat q = c->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "value " << i;
    // The plough really moved the pile.
    float maxX = 0;
    for (size_t i = 0; i < first.size(); i += 7) maxX = std::max(maxX, first[i]);
    EXPECT_GT(maxX, 4.0f);
}

TEST_F(PhysicsTest, RaycastHitsTheNearestSolidAndSkipsTriggers) {
    GameObject& zone = make("Zone", {0, 0, 2});
    box(zone, {2, 2, 1}, true);
    GameObject& wall = make("Wall", {0, 0, 5});
    box(wall, {2, 2, 1});
    f.begin();
    RaycastHit hit;
    ASSERT_TRUE(f.scene().service<PhysicsWorld>().raycast({0, 0, 0}, {0, 0, 1}, 10, &hit));
    EXPECT_EQ(&hit.collider->gameObject(), &wall);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3);
    EXPECT_FALSE(f.scene().service<PhysicsWorld>().raycast({0, 0, 0}, {0, 0, 1}, 4, &hit));
}

}  // namespace
}  // namespace holdout
