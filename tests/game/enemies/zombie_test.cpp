// Zombie behaviour: pursuit and strikes, forts, dogs, vehicles, death and the reset.

#include "game/enemies/Zombie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/dogs/Dog.h"
#include "game/enemies/KillSequence.h"
#include "game/enemies/forthealth.h"
#include "game/enemies/health.h"
#include "game/movement/cameramovement.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "game/weapons/GunHold.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

const Color kGreen{0.4f, 0.7f, 0.3f, 1};

// The built-in zombie controller: its attack state's blow moment calls `attack`.
const std::string kController = std::string(HOLDOUT_CONTENT_DIR) + "/anim/zombie.json";

// Positions on the navigation mesh may sit a cell above or below the point asked for.
bool near(const Vec3& a, const Vec3& b, float tolerance = 0.3f) { return distance(a, b) <= tolerance; }

// Flat walkable ground of 100 x 100 m around the origin.
void addGround(SimFixture& f) {
    auto& ground = f.object("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {100, 1, 100};
    ground.addComponent<NavMeshModifier>().walkable = true;
    ground.addComponent<NavMeshSurface>();
}

// A player with its health and kill label, a camera rig, and one zombie in a spawn group.
// The Player component only carries the state the zombie reads and writes: it stays switched off so
// its own day cycle does not run.
struct ZombieScene {
    SimFixture f;
    GameObject& playerObj = f.object("Player");
    Player& player = playerObj.addComponent<Player>();
    test::AmmoPanels ammo{f, player};
    health& hp = playerObj.addComponent<health>();
    GunHold& gun = test::addGunHolder(f, playerObj);
    GameObject& group = f.object("Group");
    GameObject& zombieObj = f.object("Zombie", &group);
    Zombie* zombie = nullptr;
    NavMeshAgent* agent = nullptr;
    CapsuleCollider* capsule = nullptr;
    MeshRenderer* body = nullptr;
    Text* killLabel = nullptr;
    GameObject* vehicleObj = nullptr;

    ZombieScene() {
        addGround(f);
        playerObj.setTag("Player");
        player.setEnabled(false);
        auto& glow = f.object("Glow");
        auto& fill = f.object("HPfill").addComponent<Image>();
        hp.HP = 10;
        hp.HPfill = &fill;
        hp.screenGlow = &glow;
        killLabel = &f.object("Kills").addComponent<Text>();
        gun.killnum = killLabel;

        auto& cam = f.object("Camera");
        cam.setTag("MainCamera");
        auto& rig = cam.addComponent<cameramovement>();
        rig.setEnabled(false);
        vehicleObj = &f.object("Car");
        vehicleObj->setPosition({40, 0.5f, 40});
        vehicleObj->setTag("vehicle");
        vehicleObj->addComponent<Rigidbody>().isKinematic = true;
        vehicleObj->addComponent<BoxCollider>();
        rig.target1 = vehicleObj;

        group.setPosition({0, 0, 10});
        zombieObj.setTag("zombie");
        zombieObj.setActive(false);
        zombieObj.setLocalPosition({1, 0, 2});
        zombieObj.addComponent<Animator>().controller = kController;
        agent = &zombieObj.addComponent<NavMeshAgent>();
        agent->speed = 3;
        agent->radius = 0.4f;
        zombieObj.addComponent<Rigidbody>().isKinematic = true;
        capsule = &zombieObj.addComponent<CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        zombie = &zombieObj.addComponent<Zombie>();
        zombie->player = &playerObj;
        zombie->HP = 3;
        zombie->white = Color::white();
        auto& bodyObj = f.object("Body", &zombieObj);
        body = &bodyObj.addComponent<MeshRenderer>();
        body->skinned = true;
        body->color = kGreen;
        f.object("Arms", &zombieObj);  // swung by the controller
    }

    // Begins the scene and wakes the zombie as its spawn group would.
    void wake() {
        if (!f.scene().begun()) f.begin();
        zombieObj.setActive(true);
        agent->setEnabled(true);
        agent->resume();
        f.step();
    }
    void placeZombie(const Vec3& p) { zombieObj.setPosition(p); }
    Vec3 zombiePos() const { return zombieObj.position(); }
    bool attacking() const { return zombie->animator && zombie->animator->getBool("attack"); }
};

struct ZombieTest : ::testing::Test, ZombieScene {};

TEST_F(ZombieTest, WalksUpToThePlayerAndStopsAtReach) {
    wake();
    EXPECT_TRUE(zombie->one);
    EXPECT_FALSE(attacking());
    EXPECT_TRUE(near(agent->destination(), playerObj.position()));
    f.simulate(8.0);
    const float d = distance(zombiePos(), playerObj.position());
    EXPECT_LE(d, Zombie::kReach + 0.01f);
    EXPECT_GT(d, 1.5f);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_TRUE(attacking());
}

TEST_F(ZombieTest, StopsAtExactlyReachAndChasesAgainBeyondIt) {
    wake();
    EXPECT_FALSE(agent->isStopped());

    // Exactly at reach: the zombie stops and strikes.
    placeZombie(playerObj.position() + Vec3(0, 0, 2.5f));
    f.step();
    EXPECT_FALSE(zombie->one);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_TRUE(attacking());

    // The player steps away: the chase resumes.
    playerObj.setPosition({0, 0, -5});
    f.step();
    EXPECT_TRUE(zombie->one);
    EXPECT_FALSE(agent->isStopped());
    EXPECT_FALSE(attacking());
}

TEST_F(ZombieTest, WokenWithinReachDoesNotStrikeUntilTheTargetHasLeft) {
    placeZombie({0, 0, 1});
    wake();
    f.step(5);
    EXPECT_FALSE(zombie->one);
    EXPECT_FALSE(agent->isStopped());
    EXPECT_FALSE(attacking());
}

TEST_F(ZombieTest, BlowReachesThePlayerOnlyBelowReach) {
    struct Case {
        float distance;
        int hpAfter;
    };
    for (Case c : {Case{2.49f, 9}, Case{2.5f, 10}, Case{6.0f, 10}}) {
        SCOPED_TRACE(c.distance);
        if (!f.scene().begun()) wake();
        hp.HP = 10;
        placeZombie(playerObj.position() + Vec3(c.distance, 0, 0));
        zombie->attack();
        EXPECT_EQ(hp.HP, c.hpAfter);
    }
}

TEST_F(ZombieTest, WhileThePlayerDrivesTheZombieHeadsForTheVehicleWithoutResuming) {
    wake();
    placeZombie({0, 0, 2});
    f.step();
    ASSERT_TRUE(agent->isStopped());
    vehicleObj->setPosition({30, 0.5f, 30});
    player.cardrive = true;
    f.step();
    EXPECT_TRUE(near(agent->destination(), {30, 0, 30}, 0.6f));
    EXPECT_TRUE(agent->isStopped());
}

// A fort: a slider-strength object with the "fort" collider on a child.
struct FortZombieTest : ZombieTest {
    GameObject& fortObj = f.object("Fort");
    forthealth& fort = fortObj.addComponent<forthealth>();
    GameObject& fortVolume = f.object("Volume", &fortObj);
    Slider* strength = nullptr;
    BoxCollider* volume = nullptr;

    FortZombieTest() {
        fort.expl = &f.object("FortExpl").addComponent<ParticleEffect>();
        strength = &f.object("FortHP").addComponent<Slider>();
        fort.HP = strength;
        fortVolume.setTag("fort");
        volume = &fortVolume.addComponent<BoxCollider>();
        volume->isTrigger = true;
    }
    void touchFort() { zombie->OnTriggerEnter(*volume); }
};

TEST_F(FortZombieTest, StaysAtTheFortStrikingItWhileThePlayerIsFar) {
    wake();
    strength->setValue(1);
    ASSERT_TRUE(zombie->one);
    touchFort();
    f.step(10);
    EXPECT_EQ(zombie->fort, &fortVolume);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_TRUE(attacking());
    zombie->attack();
    EXPECT_NEAR(strength->value(), 0.9f, 1e-5f);
    EXPECT_EQ(hp.HP, 10);
}

TEST_F(FortZombieTest, LeavesTheFortOnceThePlayerCameNearAndWentAway) {
    wake();
    touchFort();
    f.step();
    placeZombie(playerObj.position() + Vec3(0, 0, 2));
    f.step();
    EXPECT_FALSE(zombie->one);
    playerObj.setPosition({0, 0, -20});
    f.step();
    EXPECT_TRUE(zombie->one);
    EXPECT_FALSE(agent->isStopped());
    EXPECT_FALSE(attacking());
}

TEST_F(FortZombieTest, AFallenFortIsReleased) {
    wake();
    touchFort();
    f.step();
    fortObj.setActive(false);
    f.step();
    EXPECT_EQ(zombie->fort, nullptr);
    EXPECT_FALSE(zombie->one);
    EXPECT_FALSE(attacking());
    // The next frame's pursuit picks the chase up again.
    f.step();
    EXPECT_TRUE(zombie->one);
    EXPECT_FALSE(agent->isStopped());
}

TEST_F(FortZombieTest, BlowsAtAFallenFortDoNothing) {
    wake();
    touchFort();
    fortObj.setActive(false);
    strength->setValue(0.5f);
    zombie->attack();
    EXPECT_FLOAT_EQ(strength->value(), 0.5f);
}

// The whole story with real physics and animation: the zombie walks into the fort's volume, strikes
// it down blow by blow, lets go of it and goes on to the player.
TEST_F(FortZombieTest, WalksIntoAFortStrikesItDownAndGoesOn) {
    fortObj.setPosition({0, 0, 6});
    volume->size = {10, 2, 1};
    volume->center = {0, 1, 0};
    wake();
    strength->setValue(1);
    f.simulate(3.0);
    ASSERT_EQ(zombie->fort, &fortVolume);
    EXPECT_TRUE(agent->isStopped());
    const Vec3 atFort = zombiePos();
    EXPECT_NEAR(atFort.z, 6.0f, 1.0f);

    // Ten blows of 0.1, one per 1.4 s pass of the strike.
    int frames = 0;
    while (fortObj.activeSelf() && frames < 20 * 60) {
        f.step();
        ++frames;
    }
    EXPECT_FALSE(fortObj.activeSelf());
    EXPECT_GT(frames, 11 * 60);
    EXPECT_LT(frames, 15 * 60);
    EXPECT_EQ(hp.HP, 10);
    f.step();
    EXPECT_EQ(zombie->fort, nullptr);

    f.simulate(3.0);
    EXPECT_LE(distance(zombiePos(), playerObj.position()), Zombie::kReach + 0.01f);
    EXPECT_TRUE(attacking());
}

TEST_F(ZombieTest, DeathIsCountedOnceAndResetsOnce) {
    wake();
    zombie->HP = 0;
    killZombie(*zombie, Kill::Shot);
    // One of the two deaths, drawn at random.
    EXPECT_NE(zombie->animator->getBool("die"), zombie->animator->getBool("die1"));
    killZombie(*zombie, Kill::Shot);
    zombie->death();
    EXPECT_TRUE(zombie->dead);
    EXPECT_EQ(f.store.get("kill"), 1);
    EXPECT_EQ(player.zombiekilled, 1);
    EXPECT_EQ(killLabel->text, "1");
    EXPECT_FALSE(capsule->enabled());
    EXPECT_TRUE(agent->isStopped());

    f.simulate(4.05);
    EXPECT_FALSE(zombieObj.activeSelf());
    // Woken again at once: no second reset is pending.
    zombieObj.setActive(true);
    // The controller came back at its defaults: the activation itself sets the zombie walking.
    EXPECT_TRUE(zombie->animator->getBool("walk"));
    EXPECT_FALSE(zombie->animator->getBool("die") || zombie->animator->getBool("die1"));
    f.simulate(5.0);
    EXPECT_TRUE(zombieObj.activeSelf());
    EXPECT_FALSE(zombie->dead);
}

// However it dies, a zombie is marked and counted by the one kill function, once: a later shot or
// bite of the dead zombie changes nothing, and the reset clears the marks.
TEST(ZombieDeath, EveryWayToDieMarksAndCountsTheKillOnce) {
    struct Case {
        const char* name;
        void (*kill)(ZombieScene&);
        bool byVehicle;
    };
    const Case cases[] = {
        {"shot", [](ZombieScene& t) { killZombie(*t.zombie, Kill::Shot); }, false},
        {"bite", [](ZombieScene& t) { killZombie(*t.zombie, Kill::Bite); }, false},
        {"vehicle",
         [](ZombieScene& t) {
             auto* body = t.vehicleObj->getComponent<Rigidbody>();
             body->setKinematic(false);
             body->setVelocity({0, 0, -12});
             t.zombie->OnTriggerEnter(*t.vehicleObj->getComponent<BoxCollider>());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZombieScene t;
        t.wake();
        c.kill(t);
        EXPECT_TRUE(t.zombie->dead);
        EXPECT_EQ(t.zombie->cardead, c.byVehicle);
        EXPECT_EQ(t.capsule->enabled(), c.byVehicle) << "a vehicle leaves the capsule on";
        EXPECT_TRUE(t.agent->isStopped());
        // One of the two death animations (a bite always the first); a vehicle plays its own state.
        const Animator& a = *t.zombie->animator;
        EXPECT_EQ(int(a.getBool("die")) + int(a.getBool("die1")), c.byVehicle ? 0 : 1);
        if (std::string(c.name) == "bite") {
            EXPECT_TRUE(a.getBool("die"));
        }

        killZombie(*t.zombie, Kill::Shot);
        killZombie(*t.zombie, Kill::Bite);
        EXPECT_EQ(t.f.store.get("kill"), 1);
        EXPECT_EQ(t.killLabel->text, "1");
        EXPECT_EQ(t.player.zombiekilled, 1);

        t.f.simulate(4.05);
        EXPECT_FALSE(t.zombieObj.activeSelf());
        EXPECT_FALSE(t.zombie->dead || t.zombie->cardead || t.zombie->dogattack);
        EXPECT_TRUE(t.capsule->enabled());
    }
}

TEST_F(ZombieTest, ResetRestoresPoseAndHitPointsRelativeToAMovedGroup) {
    wake();
    zombieObj.setLocalScale({1.2f, 1.2f, 1.2f});  // grown after set-up: the reset restores the start scale
    f.simulate(1.0);
    ASSERT_GT(distance(zombiePos(), Vec3(1, 0, 12)), 1.0f) << "the zombie should have walked";
    zombie->HP = 0;
    killZombie(*zombie, Kill::Shot);
    f.simulate(2.0);
    EXPECT_LT(zombieObj.localScale().x, 1.2f);  // shrinking while dead
    group.setPosition({20, 0, -20});
    f.simulate(2.1);

    EXPECT_FALSE(zombieObj.activeSelf());
    EXPECT_TRUE(approxEqual(zombieObj.localPosition(), Vec3(1, 0, 2)));
    EXPECT_TRUE(approxEqual(zombiePos(), Vec3(21, 0, -18)));
    EXPECT_TRUE(approxEqual(zombieObj.localScale(), Vec3::one()));
    EXPECT_EQ(zombie->HP, 3);
    EXPECT_FALSE(zombie->dead);
    EXPECT_TRUE(capsule->enabled());
}

TEST_F(ZombieTest, HitFlashesWhiteForATenthOfASecond) {
    wake();
    zombie->hit();
    EXPECT_EQ(body->color, Color::white());
    f.simulate(0.15);
    EXPECT_EQ(body->color, kGreen);
}

// A fresh scene per case: the case that kills must not see the other's state.
TEST(ZombieVehicleTest, KillsOnlyAboveTenMetresPerSecond) {
    struct Case {
        float speed;
        bool kills;
    };
    for (Case c : {Case{10.0f, false}, Case{10.01f, true}}) {
        SCOPED_TRACE(c.speed);
        ZombieScene t;
        t.wake();
        t.vehicleObj->setPosition(t.zombiePos() + Vec3(0, 0, 1));
        auto* body = t.vehicleObj->getComponent<Rigidbody>();
        body->setKinematic(false);
        body->setVelocity({0, 0, -c.speed});
        ASSERT_FLOAT_EQ(body->velocity().length(), c.speed);
        const Vec3 before = t.zombiePos();
        t.zombie->OnTriggerEnter(*t.vehicleObj->getComponent<BoxCollider>());
        EXPECT_EQ(t.zombie->dead, c.kills);
        EXPECT_EQ(t.zombie->cardead, c.kills);
        EXPECT_EQ(t.f.store.get("kill"), c.kills ? 1 : 0);
        EXPECT_EQ(t.player.zombiekilled, c.kills ? 1 : 0);
        if (!c.kills) continue;
        // Thrown 3 m straight away from the vehicle, hit points and collider untouched.
        EXPECT_TRUE(near(t.zombie->backpos, before - Vec3(0, 0, 3), 1e-3f));
        EXPECT_EQ(t.zombie->HP, 3);
        EXPECT_TRUE(t.capsule->enabled());
        t.f.simulate(1.0);
        EXPECT_LT(distance(t.zombiePos(), t.zombie->backpos), 0.1f);
        // A bullet striking the dead zombie changes nothing.
        t.zombie->HP -= 1;
        killZombie(*t.zombie, Kill::Shot);
        EXPECT_EQ(t.f.store.get("kill"), 1);
        t.f.simulate(3.1);
        EXPECT_FALSE(t.zombieObj.activeSelf());
        EXPECT_EQ(t.zombie->HP, 3);
    }
}

// A vehicle reported at the zombie's very position gives no direction to look along: the zombie
// takes the plain heading and is thrown 3 m back along it.
TEST(ZombieVehicleTest, AVehicleRightOnTheZombieThrowsItAlongThePlainHeading) {
    ZombieScene t;
    t.wake();
    const Vec3 at = t.zombiePos();
    t.vehicleObj->setPosition(at);
    auto* body = t.vehicleObj->getComponent<Rigidbody>();
    body->setKinematic(false);
    body->setVelocity({12, 0, 0});
    t.zombie->OnTriggerEnter(*t.vehicleObj->getComponent<BoxCollider>());
    ASSERT_TRUE(t.zombie->cardead);
    EXPECT_TRUE(near(t.zombie->backpos, at - Vec3(0, 0, 3), 1e-4f));
    EXPECT_FLOAT_EQ(std::abs(t.zombieObj.rotation().w), 1.0f);
}

TEST_F(ZombieTest, FightsTheDogThatEngagedItUntilTheDogFalls) {
    auto& dogObj = f.object("Dog");
    dogObj.addComponent<NavMeshAgent>();
    dogObj.addComponent<Animator>();
    auto& dog = dogObj.addComponent<Dog>();
    dog.player = &playerObj;
    dog.health = 2;
    wake();
    dogObj.setPosition(zombiePos() + Vec3(5, 0, 0));
    zombie->dog = &dogObj;
    zombie->dogattack = true;
    f.step();
    EXPECT_TRUE(near(agent->destination(), dogObj.position()));
    EXPECT_FALSE(agent->isStopped());

    dogObj.setPosition(zombiePos() + Vec3(2, 0, 0));
    f.step();
    EXPECT_TRUE(agent->isStopped());
    EXPECT_EQ(zombie->animator->currentStateName(), "attack");

    // Blows go to the dog, never to the player standing right there.
    playerObj.setPosition(zombiePos() + Vec3(0, 0, 1));
    zombie->attack();
    zombie->attack();
    EXPECT_EQ(dog.health, 0);
    EXPECT_FALSE(zombie->dogattack);
    EXPECT_FALSE(agent->isStopped());
    zombie->attack();
    EXPECT_EQ(dog.health, -1);
    EXPECT_EQ(hp.HP, 10);
}

TEST_F(ZombieTest, TheAttackAnimationStrikesOncePerPass) {
    wake();
    placeZombie({0, 0, 2});
    f.step();
    ASSERT_TRUE(attacking());
    // One blow per 1.4 s pass of the strike, the first after the walk-to-attack blend.
    f.simulate(4.3);
    EXPECT_EQ(hp.HP, 7);

    // A dog that engaged it takes the blows, as long as the fight lasts.
    // Built switched off, so the dog wakes with its player set, as a loaded dog does.
    auto& dogObj = f.object("Dog");
    dogObj.setActive(false);
    dogObj.addComponent<NavMeshAgent>();
    dogObj.addComponent<Animator>();
    auto& dog = dogObj.addComponent<Dog>();
    dog.player = &playerObj;
    dog.health = 100;
    dogObj.setPosition({1, 0, 2});
    dogObj.setActive(true);
    zombie->dog = &dogObj;
    zombie->dogattack = true;
    const int before = hp.HP;
    f.simulate(4.3);
    EXPECT_GE(dog.health, 97);
    EXPECT_LE(dog.health, 98);
    EXPECT_EQ(hp.HP, before);
}

TEST_F(ZombieTest, GuardsOfTheFirstDogFreeItAndCountOnlyAsKills) {
    auto& dogObj = f.object("FirstDog");
    dogObj.addComponent<NavMeshAgent>();
    dogObj.addComponent<Animator>();
    auto& dog = dogObj.addComponent<Dog>();
    dog.first = true;
    dog.player = &playerObj;
    std::vector<Zombie*> guards;
    for (int i = 0; i < 3; ++i) {
        auto& g = f.object("Guard", &group);
        g.setTag("zombie");
        g.addComponent<NavMeshAgent>();
        auto& z = g.addComponent<Zombie>();
        z.first = true;
        z.player = &dogObj;
        z.HP = 1;
        guards.push_back(&z);
    }
    f.begin();
    f.step();
    killZombie(*guards[0], Kill::Shot);
    killZombie(*guards[1], Kill::Shot);
    EXPECT_TRUE(dog.first);
    EXPECT_FALSE(f.store.has("tut"));
    guards[2]->cardeath();  // an animation event counts the third guard the same way
    EXPECT_FALSE(dog.first);
    EXPECT_TRUE(dog.follow);
    EXPECT_EQ(f.store.get("tut"), 1);
    EXPECT_EQ(f.store.get("dog1"), 1);
    EXPECT_EQ(f.store.get("kill"), 2);
    EXPECT_EQ(killLabel->text, "2");
    EXPECT_EQ(player.zombiekilled, 0);
}

}  // namespace
}  // namespace holdout
