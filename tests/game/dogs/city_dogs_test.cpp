// Dogs in the built-in city, headless: with two dogs owned a night is fought with one biting and one
// shooting, every kill counted in "kill", and by day the scavenger brings items home while the player
// loots nothing. Also the city's dog content: six shop dogs, sixteen points, the first dog's pen.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/Game.h"
#include "engine/scene/Scene.h"
#include "game/dogs/Dog.h"
#include "game/enemies/Zombie.h"
#include "game/loot/LootBox.h"
#include "game/player/Player.h"
#include "game/weapons/bullets.h"

namespace holdout {
namespace {

// Each frame advances the same step, so frame counts turn into seconds by dividing by 60.
constexpr float kDt = 1.0f / 60;

// Opens the city with the given store values. A failed open is only an EXPECT here and returns
// null, so each caller must assert the session before using it.
std::unique_ptr<Session> city(std::vector<std::pair<std::string, int32_t>> sets) {
    SessionOptions o;
    o.sets = std::move(sets);
    std::string error;
    auto session = openSession(o, &error);
    EXPECT_TRUE(session) << error;
    return session;
}

// The materials the finds bring (the player's gun spends ammunition meanwhile, so that is left out).
int32_t resources(Store& store) {
    // A key not stored yet counts as 0, except wood, which counts as 15. Otherwise a first find
    // that stores wood as 18 would look like a gain of 18 instead of 3.
    int32_t sum = 0;
    for (const char* k : {"wood", "metal", "glass", "gasoline", "aid", "shield"})
        sum += store.has(k) ? store.get(k) : std::string(k) == "wood" ? 15 : 0;  // the starting wood
    return sum;
}

// Plays a day, a night and the return of day with no input for the player, and samples the state
// after each frame, since most of what it looks for lasts only a short while.
TEST(CityDogs, ANightIsFoughtWithDogsBitingAndShooting_AndByDayTheScavengerBringsItemsHome) {
    auto session = city({{"tut", 6}, {"dog2", 1}, {"dog3", 1}});
    ASSERT_TRUE(session);
    Scene& scene = session->scene();
    Store& store = session->store();
    Runtime& rt = session->runtime();
    Player& player = *scene.find("Player")->getComponent<Player>();
    Dog& digger = *scene.find("Dogs/Dog2")->getComponent<Dog>();
    Dog& gunner = *scene.find("Dogs/Dog3")->getComponent<Dog>();
    GameObject& muzzle = *scene.find("Dogs/Dog3/Gun/Muzzle");
    ASSERT_TRUE(digger.scavenger);
    ASSERT_TRUE(gunner.shooter);

    const int32_t atStart = resources(store);
    std::vector<Zombie*> zombies;
    // Zombies marked first, such as the guards of the first dog's pen, are left out so they can't
    // enter the death count.
    for (Component* c : scene.components())
        if (auto* z = dynamic_cast<Zombie*>(c); z && !z->first) zombies.push_back(z);
    // Remembers the last frame's state, so a death is counted only when dead turns from false to
    // true. A zombie that lives again and dies again counts twice, as it should in the kill total.
    std::map<Zombie*, bool> wasDead;
    int deaths = 0, bitten = 0, gunnerFights = 0;
    std::set<GameObject*> shot;
    bool looted = false, nightCame = false, gunFired = false;
    int32_t dayFinds = 0;
    // 85 * 60 = 5100 frames, or 85 seconds, which has to hold the first day, the whole wave and
    // some of the day after.
    for (int frame = 0; frame < 85 * 60; ++frame) {
        rt.frame(kDt);
        looted = looted || player.looting;
        // scavenge is off during a wave. Seeing it off once here and on again after the loop
        // proves that the night both came and ended.
        nightCame = nightCame || !player.scavenge;
        gunFired = gunFired || muzzle.activeInHierarchy();
        // Counts frames spent fighting, not separate fights.
        if (gunner.attack) ++gunnerFights;
        for (Zombie* z : zombies) {
            if (z->dead && !wasDead[z]) {
                ++deaths;
                // A bite kills through death alone: the zombie keeps its hit points.
                if (z->HP > 0 && !z->cardead) ++bitten;
            }
            wasDead[z] = z->dead;
        }
        // Bullets in flight are not under the muzzle; their strikes are seen once they return.
        for (GameObject* b : muzzle.children())
            if (auto* s = b->getComponent<bullets>(); s && s->zombie) shot.insert(s->zombie);
        // Taken about 30 seconds in, to split the first day's finds from later ones; the final
        // check then asks for strictly more than this.
        if (frame == 30 * 60) dayFinds = resources(store) - atStart;
    }
    EXPECT_TRUE(nightCame);
    EXPECT_EQ(store.get("day"), 1);
    EXPECT_TRUE(player.scavenge) << "the wave was cleared";
    EXPECT_GT(deaths, 0);
    // An exact match, so a kill that was missed or counted twice fails, whoever made it.
    EXPECT_EQ(store.get("kill"), deaths) << "every kill counted, the dogs' too";
    EXPECT_GE(bitten, 1) << "the digger bit";
    EXPECT_TRUE(gunFired);
    EXPECT_GT(gunnerFights, 0);
    EXPECT_FALSE(shot.empty()) << "the gunner's bullets struck zombies";
    EXPECT_FALSE(looted) << "no loot tap";
    EXPECT_GT(dayFinds, 0) << "the digger's finds on the first day";
    EXPECT_GT(resources(store), atStart + dayFinds) << "and after the night";
    for (Component* c : scene.components())
        if (auto* box = dynamic_cast<LootBox*>(c)) {
            // With no box emptied, the rise in resources can't have come from looting.
            EXPECT_FALSE(box->Empty) << box->gameObject().path();
        }
}

// Checks how the city is put together right after opening, without running a frame. No dog key is
// set, so the six shop dogs must all be off.
TEST(CityDogs, SixShopDogsSixteenPointsAndTheFirstDogsPenWithThreeGuards) {
    auto session = city({{"tut", 1}});
    ASSERT_TRUE(session);
    Scene& scene = session->scene();
    GameObject& group = *scene.find("Dogs");
    ASSERT_EQ(group.childCount(), 6);
    int scavengers = 0, shooters = 0;
    for (int i = 0; i < 6; ++i) {
        Dog* d = group.child(i)->getComponent<Dog>();
        ASSERT_TRUE(d);
        // The order of the children matters: the shop expects its dogs in the order of their
        // numbers.
        EXPECT_EQ(d->dognum, i + 1);
        EXPECT_FALSE(d->gameObject().activeSelf()) << "none owned";
        scavengers += d->scavenger;
        shooters += d->shooter;
        EXPECT_FALSE(d->gameObject().compareTag("Player"));
        EXPECT_FALSE(d->gameObject().compareTag("zombie"));
        if (d->scavenger) {
            // Must stop the test on a wrong size, because the loop below indexes sixteen entries.
            ASSERT_EQ(d->points.size(), 16u);
            for (size_t k = 0; k < 16; ++k)
                EXPECT_EQ(d->points[k]->position().x < 70, k < 8) << k << ": city 0 first, then city 1";
        }
    }
    EXPECT_GE(scavengers, 2);
    EXPECT_GE(shooters, 2);
    // Holds even if a dog both scavenges and shoots: it would be subtracted twice, which lowers
    // the result and only makes the check stricter. With two of each and no overlap, two plain
    // biters remain.
    EXPECT_GE(6 - scavengers - shooters, 1) << "some plain biters";

    Dog& first = *scene.find("TutorialStart/FirstDogPen/FirstDog")->getComponent<Dog>();
    EXPECT_TRUE(first.first);
    // Looks at the parents as well, so the whole pen has to be on at tutorial stage 1.
    EXPECT_TRUE(first.gameObject().activeInHierarchy());
    const Vec3 pen = first.gameObject().position();
    EXPECT_LT(pen.x, -40);
    EXPECT_GT(pen.z, 20) << "north-west of city 0";
    GameObject& guards = *scene.find("TutorialStart/FirstDogPen/Guards");
    ASSERT_EQ(guards.childCount(), 3);
    for (GameObject* g : guards.children()) {
        auto* z = g->getComponent<Zombie>();
        EXPECT_TRUE(z->first);
        // The guards' player field is set to the caged dog, not to the player.
        EXPECT_EQ(z->player, &first.gameObject());
        EXPECT_TRUE(g->activeInHierarchy());
    }
    GameObject* shop = scene.find("Canvas/DogShop");
    ASSERT_TRUE(shop);
    EXPECT_EQ(scene.find("Player")->getComponent<Player>()->dogUI, shop);
}

}  // namespace
}  // namespace holdout
