// The dog shop: its buttons and prices, purchases paid in kills, and the zone that opens and closes it.

#include "game/dogs/buyDog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dogs/DogScene.h"
#include "game/dogs/dogUI.h"

namespace holdout {
namespace {

// The dog scene with six shop dogs, the shop panel with its six buttons and labels, and the shop
// zone. The player's body is a solid capsule on a kinematic body; it also has a reach volume
// tagged "Player" like the city's.
struct ShopScene : test::DogScene {
    // Index i belongs to the dog with dognum i + 1. All six prices differ, so a button that
    // charged another dog's price would leave a wrong kill total.
    static constexpr int32_t kCost[] = {5, 10, 20, 30, 40, 50};
    inline static const Vec3 kZone{20, 0, 0};

    // Members are initialised in the order they are declared, so the panel must stay above the
    // shop component that is added to it.
    GameObject& panel = f.object("DogShop");
    buyDog& shop = panel.addComponent<buyDog>();
    std::vector<Dog*> dogs;
    std::vector<GameObject*> buttons;
    GameObject& zone = f.object("ShopZone");
    SphereCollider& reach = playerObj.addComponent<SphereCollider>();

    // Only wires the objects together. Tests put their keys in the store after this and before
    // begin(), because a dog reads its key at load to decide whether it is present.
    ShopScene() {
        playerObj.addComponent<Rigidbody>().isKinematic = true;
        auto& body = playerObj.addComponent<CapsuleCollider>();
        body.radius = 0.4f;
        body.height = 1.8f;
        body.center = {0, 0.9f, 0};
        reach.isTrigger = true;
        reach.radius = 9;
        // Far enough from the zone at x = 20 that neither the body nor the reach of 9 touches it
        // at the start.
        playerObj.setPosition({0, 0, -30});
        player.dogUI = &panel;
        panel.setActive(false);
        for (int i = 0; i < 6; ++i) {
            Dog& d = addDog({float(i) * 3, 0, -20}, i + 1);
            dogs.push_back(&d);
            auto& button = f.object("Button", &panel);
            // Each label has to be a child of its button. The shop is handed labels only, no list
            // of buttons, and must still be able to hide a button.
            buttons.push_back(&button);
            auto& label = f.object("Price", &button).addComponent<Text>();
            // A text that can't be a price, so a number found here later shows that the shop wrote
            // it.
            label.text = "?";
            shop.dogsprice.push_back(&label);
            // dogsprice, dogs and dogCost run in parallel: entry i of each describes dog i + 1.
            shop.dogs.push_back(&d.gameObject());
            shop.dogCost.push_back(kCost[i]);
        }
        zone.setPosition(kZone);
        auto& box = zone.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {4, 2, 4};
        // Half the height of 2, so the box stands on the ground: around the zone it spans x 18 to
        // 22, y 0 to 2 and z -2 to 2.
        box.center = {0, 1, 0};
        zone.addComponent<dogUI>();
    }
    std::string price(int i) const { return shop.dogsprice[static_cast<size_t>(i)]->text; }
};

// Dog 2 costs 10. With 10 kills the sale goes through and leaves 0; with 9 it must leave the
// store, the dog and the button as they were.
TEST(DogShop, ExactlyEnoughKillsBuysTheDog_OneShortChangesNothing) {
    for (int32_t kills : {10, 9}) {
        ShopScene s;
        s.f.store.set("kill", kills);
        s.begin();
        // The panel is still closed and has had no frame of its own, so the buttons and prices are
        // refreshed by hand.
        s.shop.check();
        Dog& dog = *s.dogs[1];
        ASSERT_FALSE(dog.gameObject().activeSelf());
        s.shop.buydog2();
        if (kills == 10) {
            EXPECT_EQ(s.stored("kill"), 0);
            EXPECT_EQ(s.stored("dog2"), 1);
            EXPECT_TRUE(dog.gameObject().activeSelf());
            EXPECT_FALSE(s.buttons[1]->activeSelf()) << "an owned dog has no button";
            s.f.simulate(1);
            EXPECT_TRUE(dog.gameObject().activeSelf()) << "its key was saved before it woke: it stays";
        } else {
            EXPECT_EQ(s.stored("kill"), 9);
            // Asks for the key itself, not its value: a refused sale must not even write a 0.
            EXPECT_FALSE(s.f.store.has("dog2"));
            EXPECT_FALSE(dog.gameObject().activeSelf());
            EXPECT_TRUE(s.buttons[1]->activeSelf());
            EXPECT_EQ(s.price(1), "10");
        }
    }
}

// Checks the balance after each purchase: 995, 985, 965, 935, 895 and finally 845.
TEST(DogShop, EachButtonBuysItsOwnDogAtItsOwnPrice) {
    ShopScene s;
    s.f.store.set("kill", 1000);
    s.begin();
    int32_t left = 1000;
    for (int i = 0; i < 6; ++i) {
        // By name, as the buttons call them.
        ASSERT_TRUE(s.shop.call("buydog" + std::to_string(i + 1)));
        left -= ShopScene::kCost[i];
        EXPECT_EQ(s.stored("kill"), left) << i;
        EXPECT_EQ(s.stored(("dog" + std::to_string(i + 1)).c_str()), 1) << i;
        EXPECT_TRUE(s.dogs[static_cast<size_t>(i)]->gameObject().activeSelf()) << i;
        // The dogs not yet bought must still be off, which catches a method that switches on a
        // neighbour's dog.
        for (int j = i + 1; j < 6; ++j)
            EXPECT_FALSE(s.dogs[static_cast<size_t>(j)]->gameObject().activeSelf());
    }
}

// Only the value 1 means owned. Dog 5 holds 2, so its button and price must still show, and index
// 2, dog 3, is the one hidden.
TEST(DogShop, OwnedDogsHaveNoButton_AndTheOthersShowTheirPrice) {
    ShopScene s;
    s.f.store.set("dog3", 1);
    s.f.store.set("dog5", 2);
    s.f.store.set("tut", 6);
    s.begin();
    s.panel.setActive(true);  // its first frame refreshes the buttons
    s.f.step();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.buttons[static_cast<size_t>(i)]->activeSelf(), i != 2) << i;
        if (i != 2) {
            EXPECT_EQ(s.price(i), std::to_string(ShopScene::kCost[i])) << i;
        }
    }
}

TEST(DogShop, ADogKeyThatAlreadyHoldsOneIsNoSale) {
    // The first dog freed while the shop is open: dog 1's button still shows.
    ShopScene s;
    s.f.store.set("kill", 50);
    s.begin();
    ASSERT_TRUE(s.buttons[0]->activeSelf());
    // Written without a check() afterwards, so the button is out of date and buydog1 has to read
    // the key itself. The 50 kills would easily cover the price of 5.
    s.f.store.set("dog1", 1);
    s.shop.buydog1();
    EXPECT_EQ(s.stored("kill"), 50);
    EXPECT_FALSE(s.dogs[0]->gameObject().activeSelf());
}

TEST(DogShop, ADyingDogBoughtAgainIsRemovedFirstAndComesBackWhole) {
    ShopScene s;
    s.f.store.set("dog2", 1);
    s.f.store.set("kill", 10);
    s.begin();
    Dog& dog = *s.dogs[1];
    ASSERT_TRUE(dog.gameObject().activeSelf());
    // No zombie is in this scene, so the lost health and the fight are set by hand; the next step
    // then marks the dog dead.
    dog.health = 0;
    dog.attack = true;
    s.f.step();
    ASSERT_TRUE(dog.dead);
    s.f.store.set("dog2", 0);  // as if the key had been reset: its button shows again
    s.shop.check();
    s.shop.buydog2();
    EXPECT_EQ(s.stored("kill"), 0);
    EXPECT_EQ(s.stored("dog2"), 1);
    EXPECT_TRUE(dog.gameObject().activeSelf());
    EXPECT_FALSE(dog.dead);
    EXPECT_EQ(dog.health, 10);
    // Runs past the removal due five seconds after the death. That call was not cancelled by the
    // purchase, so it must notice that the dog lives and leave its key alone.
    s.f.simulate(5.5);
    EXPECT_TRUE(dog.gameObject().activeSelf()) << "the pending removal finds it alive";
    EXPECT_EQ(s.stored("dog2"), 1);
}

// At 7 in front of the zone's centre the reach of 9 extends to z = 2 and covers the box, while the
// body, 0.4 in radius, ends at z = -6.6 and the box begins at -2.
TEST(DogShopZone, ThePlayersBodyOpensTheShop_ItsReachAloneDoesNot_AndWalkingOutClosesIt) {
    ShopScene s;
    s.f.store.set("kill", 30);
    s.begin();
    // The reach volume overlaps the zone, the body does not.
    s.playerObj.setPosition(ShopScene::kZone + Vec3(0, 0, -7));
    s.f.step(3);
    EXPECT_FALSE(s.panel.activeSelf());

    s.f.store.set("dog4", 1);  // owned since the shop last looked
    s.playerObj.setPosition(ShopScene::kZone);
    s.f.step(3);
    EXPECT_TRUE(s.panel.activeSelf());
    EXPECT_FALSE(s.buttons[3]->activeSelf()) << "refreshed as it opens";

    s.player.closedogUI();
    EXPECT_FALSE(s.panel.activeSelf()) << "the close button";
    // Opened again by hand while the body still stands in the zone, so that walking out has a
    // panel to close.
    s.panel.setActive(true);

    s.playerObj.setPosition(ShopScene::kZone + Vec3(0, 0, -30));
    s.f.step(3);
    EXPECT_FALSE(s.panel.activeSelf());
}

// The stranger has the tag, a rigidbody and a collider, so the missing Player is what must keep
// the panel shut, both on entering and on leaving.
TEST(DogShopZone, APlayerTaggedBodyWithoutAPlayerIsIgnored) {
    ShopScene s;
    s.begin();
    auto& stranger = s.f.object("Stranger");
    stranger.setTag("Player");
    stranger.addComponent<Rigidbody>().isKinematic = true;
    stranger.addComponent<CapsuleCollider>();
    stranger.setPosition(ShopScene::kZone);
    s.f.step(3);
    stranger.setPosition(ShopScene::kZone + Vec3(0, 0, 30));
    s.f.step(3);
    EXPECT_FALSE(s.panel.activeSelf());
}

}  // namespace
}  // namespace holdout
