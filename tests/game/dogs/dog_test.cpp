// Dogs: presence at load, the first dog's freeing, following, scavenging trips, fights by bite and by
// gun, and death.

#include "game/dogs/Dog.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "game/dogs/DogScene.h"

namespace holdout {
namespace {

using test::DogScene;

// Dogs 1 to 6 switch themselves off at load unless their key is exactly 1. Dog 1 also needs stage
// 6 and otherwise has its key set back to 0. Numbers outside that range, such as 0 and 7, have no
// key and stay.
TEST(DogCheck, AShopDogIsPresentOnlyWhileItsKeyHoldsOne_AndDogOneNotDuringTheTutorial) {
    struct Case {
        const char* name;
        int32_t dognum;
        std::optional<int32_t> key;  // the dog's own key before the load
        std::optional<int32_t> tut;
        bool present;
        std::optional<int32_t> keyAfter;
    };
    // An empty key or tut is not stored at all, and an empty keyAfter means that the load must not
    // have created the key.
    for (const Case& c : {
             Case{"dog 2 never bought", 2, {}, 6, false, {}},
             Case{"dog 2 owned", 2, 1, 6, true, 1},
             Case{"dog 2 with another value", 2, 2, 6, false, 2},
             Case{"dog 6 owned during the tutorial", 6, 1, 3, true, 1},
             Case{"dog 1 owned after the tutorial", 1, 1, 6, true, 1},
             Case{"dog 1 owned at stage 5", 1, 1, 5, false, 0},
             Case{"dog 1 with no stage stored", 1, 1, {}, false, 0},
             Case{"the first dog", 0, {}, 0, true, {}},
             Case{"a dog numbered 7", 7, {}, 6, true, {}},
         }) {
        DogScene s;
        Dog& dog = s.addDog({0, 0, 0}, c.dognum);
        const std::string key = "dog" + std::to_string(c.dognum);
        // Both keys have to be in the store before begin(), since the dog makes its decision
        // during the load.
        if (c.key) s.f.store.set(key, *c.key);
        if (c.tut) s.f.store.set("tut", *c.tut);
        s.begin();
        EXPECT_EQ(dog.gameObject().activeSelf(), c.present) << c.name;
        if (c.keyAfter)
            EXPECT_EQ(s.f.store.get(key), *c.keyAfter) << c.name;
        else
            EXPECT_FALSE(s.f.store.has(key)) << c.name;
        // The reset during the tutorial belongs to dog 1 alone; another dog loading at stage 3
        // must not write that key.
        if (c.dognum != 1) {
            EXPECT_FALSE(s.f.store.has("dog1")) << c.name << ": dog 1's key untouched";
        }
        // Holds for absent dogs too, so the value is set before or despite the dog switching
        // itself off.
        EXPECT_EQ(dog.fhp, 10) << c.name;
    }
}

// freedog() is called here in place of each guard's death. The first two calls only count; the
// third starts the following, plays the effect and saves the stage and the ownership together.
TEST(DogFreeing, OnlyTheThirdGuardsDeathFreesTheFirstDog) {
    DogScene s;
    Dog& dog = s.addDog({0, 0, 0}, 0);
    // The state of the caged dog: marked first and not following. The third call must flip both.
    dog.first = true;
    dog.follow = false;
    dog.happy = &s.f.object("Happy", &dog.gameObject()).addComponent<ParticleEffect>();
    s.f.store.set("tut", 1);
    s.begin();
    EXPECT_TRUE(dog.animator->getBool("defend")) << "waits in its defensive pose";
    for (int i = 0; i < 2; ++i) {
        dog.freedog();
        EXPECT_TRUE(dog.first);
        EXPECT_FALSE(dog.follow);
        EXPECT_FALSE(dog.happy->isPlaying());
        EXPECT_EQ(s.stored("tut"), 1);
        EXPECT_FALSE(s.f.store.has("dog1"));
    }
    dog.freedog();
    EXPECT_FALSE(dog.first);
    EXPECT_TRUE(dog.follow);
    EXPECT_FALSE(dog.animator->getBool("defend"));
    EXPECT_TRUE(dog.happy->isPlaying());
    EXPECT_EQ(s.stored("tut"), 2);
    EXPECT_EQ(s.stored("dog1"), 1);
    // The stage must stay at 2; a dog that acted on each further call would push it to 3 and skip
    // part of the tutorial.
    dog.freedog();
    EXPECT_EQ(s.stored("tut"), 2) << "a fourth death frees nothing more";
}

// Three phases with the same dog: catching up, holding still while the player is in cover, and
// catching up again.
TEST(DogFollowing, RunsAfterThePlayer_StopsCloseBy_AndWaitsWhileThePlayerIsInCover) {
    DogScene s;
    s.f.store.set("dog2", 1);
    s.playerObj.setPosition({0, 0, 0});
    Dog& dog = s.addDog({0, 0, 10});
    s.begin();
    EXPECT_TRUE(dog.animator->getBool("run"));
    EXPECT_FALSE(dog.agent->isStopped());
    // Four seconds cover the run from 10 away as well as the stop, which follows a little after
    // the dog gets close.
    s.f.simulate(4);
    EXPECT_LE(distance(dog.gameObject().position(), s.playerObj.position()), Dog::kFollowDistance + 0.3f);
    EXPECT_TRUE(dog.agent->isStopped()) << "the delayed stop came";
    EXPECT_FALSE(dog.animator->getBool("run"));

    // Set before the player moves, so there is no frame in which the dog sees a distant player out
    // of cover and sets off.
    s.player.oncover = true;
    s.playerObj.setPosition({0, 0, -12});
    const Vec3 waiting = dog.gameObject().position();
    s.f.simulate(2);
    EXPECT_LT(distance(dog.gameObject().position(), waiting), 0.05f) << "waits while the player hides";
    EXPECT_TRUE(dog.agent->isStopped());
    EXPECT_FALSE(dog.one);

    // Nothing but the cover changes, so the dog has to pick up the distance again by itself.
    s.player.oncover = false;
    s.f.simulate(4);
    EXPECT_LE(distance(dog.gameObject().position(), s.playerObj.position()), Dog::kFollowDistance + 0.3f);
}

TEST(DogFollowing, AScavengerInCoverDoesNotLeaveFromTheFollowStep) {
    DogScene s;
    // All sixteen points lie in one place, so the random draw can't affect the result.
    Dog& dog = s.addScavenger({0, 0, 2}, std::vector<Vec3>(16, Vec3(20, 0, 20)));
    s.begin();
    // Its day's first trip is over (it has followed back): only the follow step could send it again.
    dog.follow = true;
    dog.dochores = false;
    dog.scavenging = true;
    s.player.scavenge = true;
    s.player.oncover = true;
    // Long enough for a follow step that ignored cover to send the dog off, while a single step
    // does it once the cover ends.
    s.f.step(30);
    EXPECT_TRUE(dog.follow);
    EXPECT_FALSE(dog.dochores);
    s.player.oncover = false;
    s.f.step();
    EXPECT_FALSE(dog.follow);
    EXPECT_TRUE(dog.dochores) << "out of cover, it goes scavenging";
}

// Follows one trip in order: draw a point, run there, dig for 4.5 seconds, fling out an item, pull
// it in, pay, and leave again 6 seconds after the arrival.
TEST(DogScavenging, ATripDigsUpAnItemOfTheCityThatFliesHomeAndPays) {
    struct Case {
        int32_t city;
        const char* gains;  // the key the city's items pay into
        size_t point;       // the only point the city may draw
    };
    for (const Case& c : {Case{0, "metal", 0}, Case{1, "glass", 8}}) {
        DogScene s;
        s.f.store.set("city", c.city);
        s.player.scavenge = true;
        // Nine points: city 0 draws from the first one only, city 1 from the last one only.
        std::vector<Vec3> at(9, Vec3(30, 0, 30));
        // With sixteen points city 0 draws from the first eight and the other cities from index 8
        // on; nine points leave only index 0 and index 8. The rest lie far off at (30, 30), so a
        // wrong draw shows as a dog that doesn't arrive.
        at[c.point] = {2, 0, 0};
        Dog& dog = s.addScavenger({0, 0, 0}, at);
        // Loading alone starts the first trip, because scavenge was already on.
        s.begin();
        EXPECT_EQ(dog.ScavengePoint, dog.points[c.point]) << c.city;
        EXPECT_TRUE(dog.dochores);
        EXPECT_TRUE(dog.scavenging);
        EXPECT_FLOAT_EQ(dog.agent->speed, Dog::kTripSpeed);

        // The frame limit ends the loop if the dog gets stuck; the assert after it then reports
        // the failure.
        int frames = 0;
        while (dog.dochores && frames++ < 300) s.f.step();
        ASSERT_FALSE(dog.dochores) << c.city << ": arrived";
        EXPECT_LT(distance(dog.gameObject().position(), {2, 0, 0}), Dog::kArrival + 0.05f);
        EXPECT_TRUE(dog.animator->getBool("scavenge"));
        EXPECT_TRUE(dog.dirt->isPlaying());
        EXPECT_TRUE(dog.agent->isStopped());

        s.f.simulate(4.4);
        for (GameObject* item : dog.items) EXPECT_FALSE(item->activeSelf()) << "nothing found before 4.5 s";
        // 4.4 + 0.2 = 4.6 seconds, so the two checks close in on the find at 4.5 seconds from both
        // sides.
        s.f.simulate(0.2);
        int found = -1;
        for (size_t i = 0; i < dog.items.size(); ++i)
            if (dog.items[i]->activeSelf()) found = static_cast<int>(i);
        ASSERT_GE(found, 0) << c.city << ": an item dug up";
        GameObject& item = *dog.items[static_cast<size_t>(found)];
        EXPECT_EQ(item.tag(), c.gains);
        // Without a parent the item lies in the world and doesn't move along with the dog until it
        // is collected.
        EXPECT_EQ(item.parent(), nullptr) << "flung out";
        EXPECT_EQ(item.getComponent<ItemDrop>()->target, &dog.gameObject());
        s.f.simulate(1.3);
        EXPECT_TRUE(item.getComponent<ItemDrop>()->collect) << "flying to the dog";
        s.f.simulate(1.5);
        EXPECT_FALSE(item.activeSelf());
        // The same seven items serve all trips, so a collected one must return under the dog,
        // switched off.
        EXPECT_EQ(item.parent(), &dog.gameObject()) << "back under the dog, to be found again";
        EXPECT_EQ(s.stored(c.gains), c.city == 0 ? 3 : 1);
        // Brings the clock to 13.4 seconds after the arrival. The next trip begins at 6 and draws
        // the same point, so the dog is already there; it finds an item at about 10.5, and that
        // one has been paid for by now.
        s.f.simulate(6);
        EXPECT_EQ(s.stored(c.gains), c.city == 0 ? 6 : 2)
            << "the next trip, 6 s after the arrival, found more";
    }
}

// The points are 30 away, so after one second the dog is still on its way out when the wave
// begins.
TEST(DogScavenging, AWaveCallsTheDogBackAtARun) {
    DogScene s;
    s.player.scavenge = true;
    Dog& dog = s.addScavenger({0, 0, 0}, std::vector<Vec3>(16, Vec3(30, 0, 0)));
    s.begin();
    s.f.simulate(1);
    ASSERT_TRUE(dog.dochores);
    // Turning scavenge off is all that tells the dog of the wave; one step must swap the trip for
    // following.
    s.player.scavenge = false;
    s.f.step();
    EXPECT_TRUE(dog.follow);
    EXPECT_FALSE(dog.dochores);
    EXPECT_FLOAT_EQ(dog.agent->speed, Dog::kReturnSpeed);
    s.f.simulate(6);
    EXPECT_LE(distance(dog.gameObject().position(), s.playerObj.position()), Dog::kFollowDistance + 0.3f);
}

// Collects the indices drawn and compares the whole set, so a point or item that is left out fails
// just as a foreign one does. City 2 shows that cities other than 0 share the second half.
TEST(DogScavenging, EachCityDrawsOnlyItsOwnPointsAndItems) {
    for (int32_t city : {0, 1, 2}) {
        std::set<size_t> points, items;
        // Twenty seeds with 40 draws each give 800 per city, plenty to meet all eight points and
        // up to four items.
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            DogScene s(seed);
            s.f.store.set("city", city);
            std::vector<Vec3> at;
            for (int i = 0; i < 16; ++i) at.push_back({float(i), 0, 20});
            Dog& dog = s.addScavenger({0, 0, 0}, at);
            s.begin();
            for (int i = 0; i < 40; ++i) {
                // No frame runs between the calls, so the dog stays put and only the draws are
                // tested.
                dog.scavenge();
                for (size_t k = 0; k < dog.points.size(); ++k)
                    if (dog.points[k] == dog.ScavengePoint) points.insert(k);
                // Clears the last find, so the one item active after the next call is the one just
                // drawn.
                for (GameObject* item : dog.items) item->setActive(false);
                // Called by name, which skips the 4.5 seconds of digging.
                dog.call("itemfound");
                for (size_t k = 0; k < dog.items.size(); ++k)
                    if (dog.items[k]->activeSelf()) items.insert(k);
            }
        }
        const std::set<size_t> ownPoints = city == 0 ? std::set<size_t>{0, 1, 2, 3, 4, 5, 6, 7}
                                                     : std::set<size_t>{8, 9, 10, 11, 12, 13, 14, 15};
        const std::set<size_t> ownItems =
            city == 0 ? std::set<size_t>{0, 1, 2} : std::set<size_t>{3, 4, 5, 6};
        EXPECT_EQ(points, ownPoints) << "city " << city;
        EXPECT_EQ(items, ownItems) << "city " << city;
    }
}

// The find is due seconds after the arrival and may come when the dog is already off; it must then
// neither show an item nor pay anything later.
TEST(DogScavenging, NothingIsFoundByADogRemovedWhileDigging) {
    DogScene s;
    Dog& dog = s.addScavenger({0, 0, 0}, std::vector<Vec3>(16, Vec3(1, 0, 1)));
    s.begin();
    dog.gameObject().setActive(false);
    dog.call("itemfound");
    for (GameObject* item : dog.items) EXPECT_FALSE(item->activeSelf());
    s.f.simulate(3);
    EXPECT_FALSE(s.f.store.has("metal"));
}

// Runs the whole fight: sensing during the load, the link in both directions, the run, the bite,
// and the return to the player after a short delay.
TEST(DogFight, ABiterRunsAtTheZombieAndKillsItWithOneBite) {
    DogScene s;
    s.f.store.set("dog2", 1);
    s.playerObj.setPosition({0, 0, -20});
    Dog& dog = s.addDog({0, 0, 0});
    Zombie& zombie = s.addZombie({0, 0, 5}, 3);
    s.begin();
    ASSERT_TRUE(dog.attack) << "sensed";
    EXPECT_EQ(dog.zombie, &zombie.gameObject());
    // The zombie must know its dog as well, since its own attacks take health from the dog.
    EXPECT_EQ(zombie.dog, &dog.gameObject());
    EXPECT_TRUE(zombie.dogattack);
    EXPECT_FALSE(dog.follow);

    int frames = 0;
    while (!zombie.dead && frames++ < 600) s.f.step();
    ASSERT_TRUE(zombie.dead) << "bitten";
    // The bite sets the death directly and takes no hit points, so the 3 remain.
    EXPECT_EQ(zombie.HP, 3) << "one bite kills whatever the hit points";
    EXPECT_TRUE(zombie.animator->getBool("die"));
    EXPECT_TRUE(zombie.agent->isStopped());
    EXPECT_EQ(s.stored("kill"), 1) << "counted through the zombie's death";
    EXPECT_EQ(s.player.zombiekilled, 1);
    // The dog lets go of the zombie on the step after the death, not in the same one.
    s.f.step();
    EXPECT_EQ(dog.zombie, nullptr);
    EXPECT_FALSE(dog.attack);
    s.f.simulate(0.6);
    EXPECT_TRUE(dog.follow) << "back to the player";
    EXPECT_FLOAT_EQ(dog.agent->speed, Dog::kReturnSpeed);
    EXPECT_FALSE(dog.animator->getBool("attack")) << "the bite ended";
    // Asked again after the delay, to show that the end of the bite doesn't count the kill a
    // second time.
    EXPECT_EQ(s.stored("kill"), 1);
}

// Each case breaks one condition only. The target stands 3 away, closer than the 5 at which a
// biter takes up a zombie, so distance can't be what holds the dog back.
TEST(DogFight, TheFirstDogAndDeadOrFalseZombiesAreNotTakenUp) {
    for (const char* what : {"first dog", "dead zombie", "no Zombie"}) {
        DogScene s;
        s.f.store.set("dog2", 1);
        Dog& dog = s.addDog({0, 0, 0});
        dog.first = std::string(what) == "first dog";
        GameObject* target = nullptr;
        if (std::string(what) == "no Zombie") {
            // Has the tag and a trigger but no Zombie component, so the tag alone must not start a
            // fight.
            target = &s.f.object("Sign");
            target->setTag("zombie");
            target->setPosition({0, 0, 3});
            target->addComponent<BoxCollider>().isTrigger = true;
        } else {
            Zombie& z = s.addZombie({0, 0, 3});
            z.dead = std::string(what) == "dead zombie";
            target = &z.gameObject();
        }
        s.begin();
        s.f.step(5);
        EXPECT_FALSE(dog.attack) << what;
        EXPECT_EQ(dog.zombie, nullptr) << what;
    }
}

// A shooter fights from where it stands: it turns, and its gun object is active for as long as the
// fight lasts.
TEST(DogFight, AShooterStandsTurnsToTheZombieAndItsGunFiresUntilTheZombieDies) {
    DogScene s;
    s.f.store.set("dog3", 1);
    s.playerObj.setPosition({0, 0, -20});
    Dog& dog = s.addDog({0, 0, 0}, 3);
    BulletControl& gun = s.addGun(dog);
    Zombie& zombie = s.addZombie({4, 0, 0}, 4);
    // A zombie that doesn't move keeps the direction to it fixed at +x, which the check on the
    // dog's facing relies on.
    zombie.getComponent<NavMeshAgent>()->speed = 0;  // stands where it is
    s.begin();
    ASSERT_TRUE(dog.attack);
    EXPECT_TRUE(gun.gameObject().activeSelf()) << "the gun fires while the dog fights";
    const Vec3 at = dog.gameObject().position();
    s.f.simulate(1.5);
    EXPECT_LT(distance(dog.gameObject().position(), at), 0.05f) << "stands";
    EXPECT_FALSE(dog.animator->getBool("run"));
    // A dot product above 0.95 means within about 18 degrees of the zombie.
    EXPECT_GT(dot(dog.gameObject().forward(), Vec3(1, 0, 0)), 0.95f) << "faces the zombie";
    int frames = 0;
    while (!zombie.dead && frames++ < 600) s.f.step();
    ASSERT_TRUE(zombie.dead) << "shot";
    EXPECT_EQ(s.stored("kill"), 1);
    s.f.step();
    EXPECT_FALSE(gun.gameObject().activeSelf()) << "the gun stops with the fight";
    EXPECT_FALSE(dog.attack);
}

// Runs once for a biter and once for a shooter, whose gun must also go off with the dog and stay
// off when it returns.
TEST(DogDeath, ADogWhoseHealthRunsOutDies_IsRemovedAfterFiveSeconds_AndComesBackWhole) {
    for (bool shooter : {false, true}) {
        DogScene s;
        s.f.store.set("dog4", 1);
        s.playerObj.setPosition({0, 0, -20});
        // Starts with 2 health instead of the usual 10, so two attacks are enough and the value
        // restored later can be told from a default.
        Dog& dog = s.addDog({0, 0, 0}, 4, 2);
        BulletControl* gun = shooter ? &s.addGun(dog) : nullptr;
        Zombie& zombie = s.addZombie({3, 0, 0}, 100);
        s.begin();
        ASSERT_TRUE(dog.attack);
        // Both attacks are called before any step runs, so the dog has no time to bite first. Each
        // takes 1: 2, 1, 0.
        zombie.attack();
        zombie.attack();
        EXPECT_EQ(dog.health, 0);
        // Health at 0 does not mark the dog dead by itself; the next step notices it and starts
        // the death.
        s.f.step();
        EXPECT_TRUE(dog.dead) << shooter;
        EXPECT_EQ(dog.animator->currentStateName(), "death");
        EXPECT_TRUE(dog.agent->isStopped());
        s.f.simulate(4.9);
        EXPECT_TRUE(dog.gameObject().activeSelf()) << "dying for 5 s";
        EXPECT_EQ(s.stored("dog4"), 1);
        // 4.9 + 0.2 = 5.1 seconds after the death step, just past the five at which the dog is
        // removed.
        s.f.simulate(0.2);
        EXPECT_FALSE(dog.gameObject().activeSelf()) << shooter << ": removed";
        EXPECT_EQ(s.stored("dog4"), 0) << "must be bought again";
        // The state is reset at the removal, not at the next purchase, so switching the dog on
        // again is enough to bring it back.
        EXPECT_FALSE(dog.dead);
        EXPECT_TRUE(dog.follow);
        EXPECT_EQ(dog.health, 2) << "full health for the next purchase";
        if (gun) {
            EXPECT_FALSE(gun->gameObject().activeSelf()) << "the gun is off with its dog";
        }

        // Bought again far from any zombie: it follows, and a shooter's gun stays silent.
        zombie.gameObject().setActive(false);
        // Moved while still off, so the dog wakes at the new place and not where it died.
        dog.gameObject().setPosition({0, 0, -10});
        dog.gameObject().setActive(true);
        s.f.simulate(1);
        EXPECT_FALSE(dog.dead);
        EXPECT_FALSE(dog.attack);
        if (gun) {
            EXPECT_FALSE(gun->gameObject().activeInHierarchy());
            // The bullets are checked one by one as well, since one left active would show again
            // as soon as the gun is switched on.
            for (GameObject* b : gun->gameObject().children()) EXPECT_FALSE(b->activeSelf());
        }
    }
}

// offdog() is the delayed removal after a death. It can arrive when the dog has already been
// bought again, so it must do nothing to a dog that isn't dead.
TEST(DogDeath, OffdogOnALivingDogDoesNothing) {
    DogScene s;
    s.f.store.set("dog2", 1);
    Dog& dog = s.addDog({0, 0, 0});
    s.begin();
    // Below full health on purpose: a removal that went ahead would restore the health and show up
    // in the last check.
    dog.health = 4;
    dog.offdog();
    EXPECT_TRUE(dog.gameObject().activeSelf());
    EXPECT_EQ(s.stored("dog2"), 1);
    EXPECT_EQ(dog.health, 4);
}

}  // namespace
}  // namespace holdout
