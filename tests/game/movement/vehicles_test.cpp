// The car and the bike: boarding on contact, the seat, driving with the stick (force, turning,
// wheels and handles, fuel), the empty tank, and zombies run over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "engine/content/Loader.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/enemies/Zombie.h"
#include "game/movement/bike.h"
#include "game/movement/cameramovement.h"
#include "game/movement/car.h"
#include "game/movement/joystickmovement.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// Puts a player, a car and a bike into one scene and follows a ride from contact to leaving.
// Boarding goes through a real physics contact: the player is set against the vehicle's back, and
// gasoline in the store decides between the seat and the sign. Once seated, the joystick's offset
// pushes and turns the vehicle and empties its gauge, and an empty gauge or the leave button puts
// the player out again. Most rules hold for both vehicles, so many tests run once per Kind and
// reach the matching parts through the scene's helpers.
enum class Kind { Car, Bike };

const char* name(Kind k) { return k == Kind::Car ? "car" : "bike"; }

// A floating body: the tests drive in open space, with no ground to rub on. Only the joystick
// turns it, as in the city.
Rigidbody& floatingBody(GameObject& o, float drag) {
    auto& rb = o.addComponent<Rigidbody>();
    rb.useGravity = false;
    rb.drag = drag;
    rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
    return rb;
}

// Components can be added to the returned object while it is inactive, which is how the spare
// mesh, the leave button and the gauge are made.
GameObject& hidden(SimFixture& f, const std::string& n, GameObject* parent) {
    auto& o = f.object(n, parent);
    o.setActive(false);
    return o;
}

// The player (capsule, body meshes, reach volume), the camera rig, the joystick, the leave button,
// the car at the origin heading +z and the bike 20 m to the west. One physics step per frame.
struct VehicleScene {
    // Members are initialised in the order they are declared, so the fixture has to stay first:
    // the objects below are made through it. For the same reason each object stands above its
    // components, and the bodies are added before the car and bike components.
    SimFixture f{1, 0.02f};
    GameObject& playerObj = f.object("Player");
    Player& player = playerObj.addComponent<Player>();
    test::AmmoPanels ammo{f, player};
    CapsuleCollider& capsule = playerObj.addComponent<CapsuleCollider>();
    Rigidbody& playerBody = floatingBody(playerObj, 0);
    MeshRenderer* bodyMesh = nullptr;
    MeshRenderer* spareMesh = nullptr;  // on an inactive child
    MeshRenderer* gunMesh = nullptr;    // not part of the animated body
    cameramovement* rig = nullptr;
    joystickmovement* joy = nullptr;
    GameObject* closevcl = nullptr;

    GameObject& carObj = f.object("Car");
    Rigidbody& carBody = floatingBody(carObj, 3);
    car& carsc = carObj.addComponent<car>();
    GameObject& bikeObj = f.object("Bike");
    Rigidbody& bikeBody = floatingBody(bikeObj, 3);
    bike& bikesc = bikeObj.addComponent<bike>();
    GameObject* rider = nullptr;

    VehicleScene() {
        playerObj.setTag("Player");
        playerObj.setPosition({0, 0, -10});
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        capsule.center = {0, 0.9f, 0};
        // A trigger far wider than the capsule. It overlaps a vehicle from metres away, which must
        // not count as boarding.
        auto& reach = playerObj.addComponent<SphereCollider>();
        reach.isTrigger = true;
        reach.radius = 9;
        bodyMesh = &f.object("Body", &playerObj).addComponent<MeshRenderer>();
        bodyMesh->skinned = true;
        spareMesh = &hidden(f, "Spare", &playerObj).addComponent<MeshRenderer>();
        spareMesh->skinned = true;
        gunMesh = &f.object("Gun", &playerObj).addComponent<MeshRenderer>();

        auto& cam = f.object("Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 15, -30});
        rig = &cam.addComponent<cameramovement>();
        rig->target = &playerObj;

        auto& canvas = f.object("Canvas");
        auto& base = f.object("Joystick", &canvas);
        base.addComponent<Image>();
        auto& stick = f.object("Stick", &base);
        stick.addComponent<Image>();
        joy = &base.addComponent<joystickmovement>();
        joy->stick = &stick;
        joy->player = &playerObj;
        closevcl = &hidden(f, "CloseVcl", &canvas);
        auto& button = closevcl->addComponent<Button>();
        // The button finds its action by name: pressing it runs the operation \"close\" on the
        // Player component of this object.
        button.target = &playerObj;
        button.component = "Player";
        button.operation = "close";
        player.closevcl = closevcl;

        carObj.setTag("vehicle");
        auto& carBox = carObj.addComponent<BoxCollider>();
        carBox.size = {2, 1.2f, 4.4f};
        carBox.center = {0, 0.6f, 0};
        carsc.rw = &f.object("RW", &carObj);
        carsc.lw = &f.object("LW", &carObj);
        carsc.rw1 = &f.object("RW1", &carObj);
        carsc.lw1 = &f.object("LW1", &carObj);
        gauge(carsc);

        bikeObj.setTag("vehicle");
        bikeObj.setPosition({-20, 0, 0});
        auto& bikeBox = bikeObj.addComponent<BoxCollider>();
        bikeBox.size = {0.8f, 1.2f, 2};
        bikeBox.center = {0, 0.6f, 0};
        rider = &hidden(f, "Rider", &bikeObj);
        bikesc.handle = &f.object("Handle", &bikeObj);
        bikesc.handle1 = &f.object("Handle1", &bikeObj);
        gauge(bikesc);

        player.car = &carObj;
        player.bike = &bikeObj;
    }

    template <class V>
    void gauge(V& v) {
        // Gives a car or a bike its fuel panel, the fill image inside it and the sign, with the
        // panel and the sign hidden. The half-full start lets a test tell a refill at boarding (1)
        // from no change (0.5).
        v.fuel = &hidden(f, "Fuel", &v.gameObject());
        // The word template is needed because the type of the object call depends on V. Without it
        // the compiler would read the following < as a comparison.
        v.fill = &f.object("Fill", v.fuel).template addComponent<Image>();
        v.fill->setFillAmount(0.5f);
        v.nofuel = &hidden(f, "NoFuel", &v.gameObject());
    }

    GameObject& vehicle(Kind k) { return k == Kind::Car ? carObj : bikeObj; }
    Image& tank(Kind k) { return *(k == Kind::Car ? carsc.fill : bikesc.fill); }
    GameObject& sign(Kind k) { return *(k == Kind::Car ? carsc.nofuel : bikesc.nofuel); }
    GameObject& fuelPanel(Kind k) { return *(k == Kind::Car ? carsc.fuel : bikesc.fuel); }
    bool seated(Kind k) const { return k == Kind::Car ? player.cardrive : player.bikedrive; }
    // Half the z size of the collider boxes: 4.4 / 2 for the car and 2 / 2 for the bike. Change it
    // together with those sizes.
    float halfLength(Kind k) const { return k == Kind::Car ? 2.2f : 1.0f; }

    void start() {
        f.begin();
        f.step();
    }

    // Puts `who` just behind the vehicle, its capsule touching the vehicle's back, for a few steps.
    void runInto(Kind k, GameObject& who) {
        // The capsule's radius is 0.4, so at 0.35 m behind the back face the two colliders overlap
        // by 5 cm. For the car heading +z from the origin that is z = -2.55. The steps that follow
        // give the physics time to report the contact.
        GameObject& v = vehicle(k);
        who.setPosition(v.position() - v.forward() * (halfLength(k) + 0.35f));
        f.step(3);
    }
    void board(Kind k) {
        // Sets the gasoline to 1 whatever it was before, so a test that needs another amount has
        // to store it after boarding.
        f.store.set("gasoline", 1);
        runInto(k, playerObj);
        // A failed ASSERT_TRUE returns from this helper alone, and the calling test goes on with
        // an empty seat.
        ASSERT_TRUE(seated(k)) << name(k);
    }

    // Presses in the middle of the screen and holds the stick at `offset` pixels from there.
    void hold(Vec2 offset) {
        // The step between press and move is needed: it fixes the press point, from which the
        // offset is then counted.
        f.runtime.input().pointerDown({640, 360});
        f.step();
        f.runtime.input().pointerMove({640 + offset.x, 360 + offset.y});
        f.step();
    }
};

// One way of meeting a vehicle and what must come of it. boards and sign are separate since there
// are three outcomes: seated, refused with the sign, and not noticed at all, where both are false.
struct BoardCase {
    const char* what;
    int gasoline;  // -1: no key
    bool alreadySeated;
    enum Reach { Capsule, ReachVolumeOnly, StrayCollider } reach;
    bool boards;
    bool sign;
};

// Contact by the capsule with gasoline in the store boards, shows the fuel panel and the leave
// button and fills the gauge. Contact without gasoline, or while already seated, shows the sign.
// The reach volume alone, or a tagged collider that has no Player, changes nothing.
TEST(VehicleBoarding, NeedsGasolineAndThePlayersSolidCollider) {
    const BoardCase cases[] = {
        {"gasoline 1", 1, false, BoardCase::Capsule, true, false},
        {"gasoline 7, not spent", 7, false, BoardCase::Capsule, true, false},
        {"gasoline 0", 0, false, BoardCase::Capsule, false, true},
        {"no gasoline key", -1, false, BoardCase::Capsule, false, true},
        {"already seated", 1, true, BoardCase::Capsule, false, true},
        {"only the reach volume touches", 1, false, BoardCase::ReachVolumeOnly, false, false},
        {"a collider tagged Player without the Player", 1, false, BoardCase::StrayCollider, false, false},
    };
    for (Kind k : {Kind::Car, Kind::Bike})
        for (const BoardCase& c : cases) {
            SCOPED_TRACE(std::string(name(k)) + ": " + c.what);
            VehicleScene s;
            GameObject& stray = s.f.object("Stray");
            stray.setTag("Player");
            stray.setPosition({50, 0, 50});
            stray.addComponent<CapsuleCollider>().center = {0, 1, 0};
            floatingBody(stray, 0);
            if (c.gasoline >= 0) s.f.store.set("gasoline", c.gasoline);
            s.start();
            // Set after start, straight on the flag. The gasoline is 1 in this case, so the
            // refusal comes from the seat being taken and not from a lack of fuel.
            if (c.alreadySeated) (k == Kind::Car ? s.player.cardrive : s.player.bikedrive) = true;
            if (c.reach == BoardCase::Capsule) s.runInto(k, s.playerObj);
            if (c.reach == BoardCase::StrayCollider) s.runInto(k, stray);
            if (c.reach == BoardCase::ReachVolumeOnly) {
                GameObject& v = s.vehicle(k);
                // 6 m from the vehicle's centre is within the reach volume's radius of 9, but the
                // capsule stays metres away from the box.
                s.playerObj.setPosition(v.position() - v.forward() * 6);
                s.f.step(3);
            }
            EXPECT_EQ(s.seated(k), c.boards || c.alreadySeated);
            EXPECT_EQ(s.fuelPanel(k).activeSelf(), c.boards);
            EXPECT_FLOAT_EQ(s.tank(k).fillAmount(), c.boards ? 1.0f : 0.5f);
            EXPECT_EQ(s.sign(k).activeSelf(), c.sign);
            EXPECT_EQ(s.closevcl->activeSelf(), c.boards);
            if (k == Kind::Bike) {
                EXPECT_EQ(s.rider->activeSelf(), c.boards) << "the rider shows on the bike";
            }
            // A missing key reads as 0, hence the max: the case marked -1 expects 0.
            EXPECT_EQ(s.f.store.get("gasoline"), std::max(c.gasoline, 0)) << "boarding spends none";
        }
}

TEST(VehicleBoarding, TheNoFuelSignShowsForTwoSecondsAndTheFirstPendingHideWins) {
    VehicleScene s;
    s.start();
    // No gasoline was stored, so this contact is refused and starts the two seconds.
    s.runInto(Kind::Car, s.playerObj);
    ASSERT_TRUE(s.carsc.nofuel->activeSelf());
    s.f.simulate(1.0);
    s.carsc.nofuelon();  // a second refusal a second later
    // With the three steps of the contact, about 1.9 s have passed here and just over 2 s after
    // the next 0.15 s. If the second refusal restarted the wait, the sign would stay until about 3
    // s.
    s.f.simulate(0.85);
    EXPECT_TRUE(s.carsc.nofuel->activeSelf());
    s.f.simulate(0.15);
    EXPECT_FALSE(s.carsc.nofuel->activeSelf()) << "the first hide is due 2 s after the first refusal";
}

TEST(VehicleSeat, SeatedThePlayerIsHiddenOutOfTheSimulationAndFollowedByTheCamera) {
    VehicleScene s;
    s.start();
    s.board(Kind::Car);
    EXPECT_FALSE(s.bodyMesh->enabled());
    EXPECT_FALSE(s.spareMesh->enabled()) << "meshes on inactive objects are hidden too";
    EXPECT_TRUE(s.gunMesh->enabled()) << "only the animated body";
    EXPECT_FALSE(s.capsule.enabled());
    EXPECT_TRUE(s.playerBody.isKinematic);
    EXPECT_EQ(s.rig->target1, &s.carObj);
    EXPECT_TRUE(s.closevcl->activeSelf());

    // The leave button.
    s.carObj.setRotation(Quat::euler(0, 90, 0));
    ASSERT_TRUE(s.closevcl->getComponent<Button>()->press());
    EXPECT_FALSE(s.player.cardrive);
    EXPECT_FALSE(s.closevcl->activeSelf());
    EXPECT_TRUE(s.bodyMesh->enabled());
    EXPECT_TRUE(s.spareMesh->enabled());
    EXPECT_TRUE(s.capsule.enabled());
    EXPECT_FALSE(s.playerBody.isKinematic);
    EXPECT_EQ(s.rig->target1, &s.carObj) << "the on-foot view returns through the seat flags";
    // The car now heads +x, so its left is +z and the player lands at (0, 0, 2.5) from it.
    EXPECT_TRUE(approxEqual(s.playerObj.position(), s.carObj.position() + Vec3(0, 0, 2.5f)));
    s.f.step(5);
    // The car is 2 m wide, so its side is 1 m from the centre. A capsule of radius 0.4 at 2.5 m
    // leaves a gap of 1.1 m.
    EXPECT_FALSE(s.player.cardrive) << "2.5 m to the left is clear of the car: no boarding again";
}

// The cardrive flag picks the vehicle to leave: the car when it is set, otherwise the bike, even
// for a player on foot. If the picked one is not assigned, the player stays in place, and the
// other vehicle does not stand in for it. At a heading of 225 degrees the car's right is (-0.707,
// 0, 0.707), so 2.5 m to the left is (1.77, 0, -1.77).
TEST(VehicleSeat, LeavingPutsThePlayerTwoAndAHalfMetresToTheVehiclesLeft) {
    struct Case {
        const char* what;
        float heading;
        bool car, bike, cardrive;
        Vec3 expected;  // relative to the vehicle left from, or absolute when nothing is left from
    };
    const Vec3 stay{3, 0, -3};
    const Case cases[] = {
        {"car heading +z", 0, true, true, true, {-2.5f, 0, 0}},
        {"car heading +x", 90, true, true, true, {0, 0, 2.5f}},
        {"car heading south-west", 225, true, true, true, {-2.5f * -0.70710678f, 0, -2.5f * 0.70710678f}},
        {"on foot with a bike assigned: next to the bike", 90, true, true, false, {0, 0, 2.5f}},
        {"the car flag set with no car: no placement", 0, false, true, true, stay},
        {"on foot with no bike: no placement", 0, true, false, false, stay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleScene s;
        if (!c.car) s.player.car = nullptr;
        if (!c.bike) s.player.bike = nullptr;
        s.start();
        s.carObj.setRotation(Quat::euler(0, c.heading, 0));
        s.bikeObj.setRotation(Quat::euler(0, c.heading, 0));
        // Shown beforehand so that the check at the end can see whether close hid it. That must
        // happen exactly when the bike is the vehicle picked.
        s.rider->setActive(true);
        s.playerObj.setPosition(stay);
        s.player.cardrive = c.cardrive;
        s.player.close();
        EXPECT_FALSE(s.player.cardrive);
        EXPECT_FALSE(s.player.bikedrive);
        Vec3 expected = c.expected;
        if (c.car && c.cardrive) expected = expected + s.carObj.position();
        if (c.bike && !c.cardrive) expected = expected + s.bikeObj.position();
        EXPECT_LT(distance(s.playerObj.position(), expected), 1e-3f)
            << s.playerObj.position().x << ", " << s.playerObj.position().z;
        EXPECT_EQ(s.rider->activeSelf(), !(c.bike && !c.cardrive)) << "leaving the bike hides its rider";
    }
}

TEST(VehicleDriving, AnEmptyTankPutsThePlayerOutAfterTenAndAFiftiethSecondsAndSpendsAllGasoline) {
    for (Kind k : {Kind::Car, Kind::Bike}) {
        SCOPED_TRACE(name(k));
        VehicleScene s;
        s.start();
        s.board(k);
        // Stored after boarding, and more than 1, to show that an empty tank takes the whole stock
        // and not one unit.
        s.f.store.set("gasoline", 3);
        // About 85 pixels, well beyond the 10 that the car needs before it burns fuel.
        s.hold({60, 60});
        // Each burning step takes 0.02 x 0.1 from the float gauge; the 501st empties it. (The bike
        // already burnt in the hold's first step, with the stick still at its centre.)
        int burns = s.tank(k).fillAmount() < 1 ? 1 : 0;
        // Counts the steps in which the gauge fell, not all steps. 1 / 0.002 would be 500, but
        // rounding in the float gauge leaves a remainder for one more: 501 x 0.02 s = 10.02 s. The
        // limit of 600 ends the loop if the player is never put out.
        for (float last = s.tank(k).fillAmount(); s.seated(k) && burns < 600; last = s.tank(k).fillAmount()) {
            s.f.step();
            if (s.tank(k).fillAmount() < last) ++burns;
        }
        EXPECT_EQ(burns, 501);
        EXPECT_FLOAT_EQ(s.tank(k).fillAmount(), 0);
        EXPECT_EQ(s.f.store.get("gasoline"), 0);
        EXPECT_TRUE(s.capsule.enabled());
        EXPECT_FALSE(s.playerBody.isKinematic);
        GameObject& v = s.vehicle(k);
        // Put out where the vehicle was at the start of that step; it drove on for one step since.
        const Vec3 away = s.playerObj.position() - v.position();
        // The tolerance covers that last step: 85 pixels give at most about 14 m/s, which is 0.28
        // m in 0.02 s.
        EXPECT_NEAR(Vec3(away.x, 0, away.z).length(), 2.5f, 0.4f);
        EXPECT_LT(dot(away, v.right()), -2.0f) << "on the vehicle's left";
        EXPECT_TRUE(s.sign(k).activeSelf());
        s.f.simulate(1.9);
        EXPECT_TRUE(s.sign(k).activeSelf());
        s.f.simulate(0.2);
        EXPECT_FALSE(s.sign(k).activeSelf());

        // The pointer is released before the next contact, otherwise the player, now on foot,
        // could be walked by the held stick. The vehicle goes to a clear spot and the contact must
        // be refused, as the store holds 0.
        s.f.runtime.input().pointerUp();
        v.setPosition({0, 0, 100});
        s.f.step();
        s.runInto(k, s.playerObj);
        EXPECT_FALSE(s.seated(k)) << "no gasoline left";
        EXPECT_TRUE(s.sign(k).activeSelf());
    }
}

// An offset of 6 pushes both vehicles, but it costs the bike fuel and not the car. The bike burns
// even at offset 0, as long as the stick is held. Burning for a second takes 50 x 0.002 = 0.1 from
// the gauge.
TEST(VehicleDriving, TheBikeBurnsFuelWhileTheStickIsHeldTheCarOnlyBeyondTenPixels) {
    struct Case {
        Kind kind;
        Vec2 offset;
        float burntInASecond;
        bool pushed;
    };
    for (const Case& c : {Case{Kind::Car, {0, 6}, 0, true}, Case{Kind::Car, {0, 20}, 0.1f, true},
                          Case{Kind::Bike, {0, 6}, 0.1f, true}, Case{Kind::Bike, {0, 0}, 0.1f, false},
                          Case{Kind::Car, {0, 0}, 0, false}}) {
        SCOPED_TRACE(std::string(name(c.kind)) + " at " + std::to_string(c.offset.y));
        VehicleScene s;
        s.start();
        s.board(c.kind);
        Rigidbody& body = c.kind == Kind::Car ? s.carBody : s.bikeBody;
        // The contact at boarding may have left the vehicle moving. Clearing both velocities lets
        // the speed be compared with a start from rest.
        body.setVelocity(Vec3::zero());
        body.setAngularVelocity(Vec3::zero());
        s.f.step();
        s.hold(c.offset);
        const float before = s.tank(c.kind).fillAmount();
        s.f.step(50);  // one second
        EXPECT_NEAR(before - s.tank(c.kind).fillAmount(), c.burntInASecond, 1e-4f);
        // Pushed along the stick: normalise(g) x |dir| x 0.5 against a drag of 3 per second.
        if (c.pushed) {
            // From rest the speed after t seconds is a / 3 x (1 - exp(-3t)), with a equal to half
            // the offset. At 20 pixels and one second: 10 / 3 x 0.95 = 3.17 m/s.
            EXPECT_NEAR(body.velocity().z, c.offset.y * 0.5f / 3 * (1 - std::exp(-3.0f)), 0.1f);
        } else {
            EXPECT_TRUE(body.velocity().exactlyEquals(Vec3::zero())) << "a zero stick pushes nothing";
        }
        EXPECT_LT(angle(s.vehicle(c.kind).rotation(), Quat::identity()), 0.1f)
            << "no turn at 10 pixels or less";
    }
}

// The seat flag is set by hand in each of these cases, and then a vehicle, a body or a gauge is
// lacking. The player must stay seated, no gasoline may be spent and the real vehicles must not
// move.
TEST(VehicleDriving, WithoutItsVehicleBodyOrGaugeTheSeatIsNotDriven) {
    enum What { NoVehicle, NoBody, NoGauge };
    for (Kind k : {Kind::Car, Kind::Bike})
        for (What w : {NoVehicle, NoBody, NoGauge}) {
            SCOPED_TRACE(std::string(name(k)) + " " + std::to_string(w));
            VehicleScene s;
            GameObject& bare = s.f.object("Bare");  // the component without a body
            GameObject*& assigned = k == Kind::Car ? s.player.car : s.player.bike;
            if (w == NoVehicle) assigned = nullptr;
            if (w == NoBody) {
                // The bare component borrows the real gauge, so the Rigidbody is the one thing
                // lacking in this case.
                if (k == Kind::Car) bare.addComponent<car>().fill = s.carsc.fill;
                if (k == Kind::Bike) bare.addComponent<bike>().fill = s.bikesc.fill;
                assigned = &bare;
            }
            if (w == NoGauge) (k == Kind::Car ? s.carsc.fill : s.bikesc.fill) = nullptr;
            s.f.store.set("gasoline", 2);
            // An unassigned vehicle goes through the normal start, whereas a vehicle without its
            // body or gauge needs the fixture's separate start for half-built scenes.
            if (w == NoVehicle) {
                s.start();
            } else {
                s.f.beginHalfBuilt("a vehicle without its body or gauge, which content cannot make");
                s.f.step();
            }
            (k == Kind::Car ? s.player.cardrive : s.player.bikedrive) = true;
            s.hold({0, 60});
            // Longer than the 10.02 s that a full tank lasts, so a gauge that still ran would have
            // put the player out by now.
            s.f.simulate(11);
            EXPECT_TRUE(s.seated(k)) << "no tank to run dry";
            EXPECT_EQ(s.f.store.get("gasoline"), 2);
            EXPECT_TRUE(
                s.vehicle(k).position().exactlyEquals(k == Kind::Car ? Vec3(0, 0, 0) : Vec3(-20, 0, 0)));
        }
}

// The wheel's steering angle: its right axis turned about y (the spin about x leaves that axis alone).
float steer(const GameObject& wheel) {
    // A turn by an angle a about y takes (1, 0, 0) to (cos a, 0, -sin a), which is why z is
    // negated before atan2. The factor turns radians into degrees, so a wheel steered right by 50
    // degrees gives 50.
    const Vec3 r = wheel.localRotation() * Vec3::right();
    return std::atan2(-r.z, r.x) * 57.2957795f;
}

TEST(VehicleDriving, TheFrontWheelsSteerTowardsTheTurnAndStraightenWhenItIsDone) {
    struct Case {
        const char* what;
        float heading;
        Vec2 offset;
        float steered;
    };
    for (const Case& c :
         {Case{"stick right", 0, {90, 0}, 50}, Case{"stick left", 0, {-90, 0}, -50},
          Case{"heading +x: the screen offset has no part along its right", 90, {0, 90}, 0}}) {
        SCOPED_TRACE(c.what);
        VehicleScene s;
        s.start();
        s.board(Kind::Car);
        const Quat held = Quat::euler(0, c.heading, 0);
        s.carObj.setRotation(held);
        s.hold(c.offset);
        // A car that cannot turn (held against a wall) keeps steering.
        for (int i = 0; i < 100; ++i) {
            s.carObj.setRotation(held);
            s.f.step();
        }
        EXPECT_NEAR(steer(*s.carsc.rw), c.steered, 0.5f);
        EXPECT_NEAR(steer(*s.carsc.lw), c.steered, 0.5f);
        EXPECT_NEAR(steer(*s.carsc.rw1), 0, 1e-3f) << "the back wheels spin only";
        EXPECT_GT(angle(s.carsc.rw1->localRotation(), Quat::identity()), 1) << "spinning";
        // The third case expects no steering, so there is nothing to straighten and the rest does
        // not apply.
        if (c.steered == 0) continue;
        // Let go of the car: it turns to the stick and the wheels come back straight.
        s.f.step(150);
        EXPECT_LT(angle(s.carObj.rotation(), Quat::lookRotation({c.offset.x, 0, c.offset.y})), 1);
        EXPECT_NEAR(steer(*s.carsc.rw), 0, 0.5f);
        EXPECT_NEAR(steer(*s.carsc.lw), 0, 0.5f);
    }
}

TEST(VehicleDriving, TheHandlesSpinTenDegreesAStepAndSnapBackNearTheCentre) {
    VehicleScene s;
    s.start();
    s.board(Kind::Bike);
    s.hold({0, 60});
    // Three steps make 30 degrees, not 40: in the last step of hold the bike still worked with the
    // stick at its centre.
    s.f.step(3);
    for (GameObject* h : {s.bikesc.handle, s.bikesc.handle1}) {
        EXPECT_NEAR(angle(h->localRotation(), Quat::identity()), 30, 1e-2f);
        EXPECT_NEAR(h->localEulerAngles().x, 30, 1e-2f);
    }
    s.f.runtime.input().pointerMove({640, 368});  // 8 pixels, read by the next step
    // The first step reads the new offset of 8, and the second acts on it and sets the handles
    // back to no rotation in one go, not by degrees.
    s.f.step(2);
    for (GameObject* h : {s.bikesc.handle, s.bikesc.handle1})
        EXPECT_TRUE(h->localRotation().exactlyEquals(Quat::identity()));
}

// Both cars must pass the zombie, so the speed alone decides. The fast one has 25 m to come close
// to 15 m/s, and the slow one stays at 2 m/s or less.
TEST(VehicleDriving, AZombieRunOverFasterThanTenMetresASecondIsKilled) {
    struct Case {
        float offset;
        float ahead;
        bool killed;
    };
    // Full stick tops out at 45 / 3 = 15 m/s; 12 pixels at 2 m/s.
    for (const Case& c : {Case{90, 25, true}, Case{12, 3, false}}) {
        SCOPED_TRACE(c.offset);
        VehicleScene s;
        auto& zo = s.f.object("Zombie");
        zo.setTag("zombie");
        zo.setPosition({0, 0, c.ahead});
        zo.addComponent<Rigidbody>().isKinematic = true;
        auto& zc = zo.addComponent<CapsuleCollider>();
        // As a trigger the zombie does not stop the car, which lets the slow car pass through it
        // too.
        zc.isTrigger = true;
        zc.center = {0, 0.9f, 0};
        zo.addComponent<NavMeshAgent>();
        auto& z = zo.addComponent<Zombie>();
        z.player = &s.playerObj;
        z.HP = 3;
        s.start();
        s.board(Kind::Car);
        // Takes away what speed the contact at boarding gave the car, so that the stick alone sets
        // it.
        s.carBody.setVelocity(Vec3::zero());
        s.hold({0, c.offset});
        // Starting from rest, 4 s carry the slow car about 7.3 m, past the zombie at 3 m, and the
        // fast one about 55 m.
        s.f.simulate(4);
        EXPECT_GT(s.carObj.position().z, c.ahead) << "the car went through";
        EXPECT_EQ(z.dead, c.killed);
        // A kill is counted in two places, the stored total and the player's own count, and both
        // must stay at 0 when the car is too slow.
        EXPECT_EQ(s.f.store.get("kill"), c.killed ? 1 : 0);
        EXPECT_EQ(s.player.zombiekilled, c.killed ? 1 : 0);
    }
}

// Loads small scene files, one of them sound and the others each with one fault in the wiring of a
// vehicle. The sound one comes first, so a general loading failure is not taken for a proper
// refusal.
TEST(VehicleContent, RefusesVehiclesTheJoystickCannotDrive) {
    struct Case {
        const char* file;
        const char* place;  // empty: loads
        const char* says;
    };
    const std::filesystem::path dir = std::filesystem::path(HOLDOUT_FIXTURES_DIR) / "game" / "vehicles";
    for (const Case& c : {Case{"vehicles_ok.json", "", ""},
                          Case{"player_car_is_a_box.json", "(Player).car", "\"Box\" carries no car"},
                          Case{"player_bike_is_the_car.json", "(Player).bike", "\"Car\" carries no bike"},
                          Case{"car_without_fill.json", "(car).fill", "is required"},
                          Case{"car_without_body.json", "(car)", "car needs a Rigidbody"},
                          Case{"bike_without_rider.json", "(bike)", "needs a first child object"}}) {
        SCOPED_TRACE(c.file);
        SimFixture f;
        std::string error;
        auto scene = loadSceneFile(f.runtime, 0, dir / c.file, LoadOptions{defaultContentDir()}, &error);
        // An empty place marks the file that must load, and the loader's message is printed if it
        // does not.
        if (!*c.place) {
            EXPECT_TRUE(scene) << error;
            continue;
        }
        EXPECT_FALSE(scene);
        // The message has to name the file, the component or field at fault and the reason, so
        // that whoever edits the content can find the spot.
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.place), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace holdout
