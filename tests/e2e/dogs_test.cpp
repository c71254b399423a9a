// Dogs in the built-in city, through `holdout sim`: with kills stored, the player walks into the shop
// zone beside the dog house, buys the second dog with its button and walks out again.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/sim_dump.h"

namespace holdout {
namespace {

using test::objectAt;

const std::string kWalk = std::string(HOLDOUT_FIXTURES_DIR) + "/game/dogs/buy_dog2.txt";

// The shop stands beside the dog house and appears with it.
nlohmann::json shopRun(int kills, const char* seconds, const std::string& name, int doghouse = 1) {
    return test::simDump("--set tut=6 --set doghouse=" + std::to_string(doghouse) + " --set kill=" +
                             std::to_string(kills) + " --seconds " + seconds + " --input '" + kWalk + "'",
                         name);
}

TEST(DogsCity, WalkingIntoTheShopZoneOpensTheShop_AndTheButtonBuysTheDog) {
    const auto bought = shopRun(20, "7.5", "dogs_bought.json");
    EXPECT_TRUE(objectAt(bought, "Canvas/DogShop")["active"]);
    EXPECT_EQ(bought["prefs"]["kill"], 5) << "the second dog costs 15 kills";
    EXPECT_EQ(bought["prefs"]["dog2"], 1);
    EXPECT_TRUE(objectAt(bought, "Dogs/Dog2")["active"]);
    EXPECT_TRUE(objectAt(bought, "Dogs/Dog2")["components"]["Dog"]["dochores"]) << "a scavenger goes to work";
    EXPECT_FALSE(objectAt(bought, "Canvas/DogShop/Dog2")["active"]) << "an owned dog has no button";
    EXPECT_TRUE(objectAt(bought, "Canvas/DogShop/Dog3")["active"]);
    EXPECT_EQ(objectAt(bought, "Canvas/DogShop/Dog3/Price")["components"]["Text"]["text"], "25");
    EXPECT_EQ(objectAt(bought, "Canvas/Kills/Label")["components"]["Text"]["text"], "20")
        << "the kill label waits for the next kill";

    const auto left = shopRun(20, "10", "dogs_left.json");
    EXPECT_FALSE(objectAt(left, "Canvas/DogShop")["active"]) << "walking out closes the shop";
    EXPECT_TRUE(objectAt(left, "Dogs/Dog2")["active"]);
}

TEST(DogsCity, OneKillShortTheButtonDoesNothing) {
    const auto d = shopRun(14, "7.5", "dogs_short.json");
    EXPECT_TRUE(objectAt(d, "Canvas/DogShop")["active"]);
    EXPECT_EQ(d["prefs"]["kill"], 14);
    EXPECT_FALSE(d["prefs"].contains("dog2"));
    EXPECT_FALSE(objectAt(d, "Dogs/Dog2")["active"]);
    EXPECT_TRUE(objectAt(d, "Canvas/DogShop/Dog2")["active"]);
}

TEST(DogsCity, BeforeTheDogHouseIsBuiltThereIsNoShop) {
    const auto d = shopRun(20, "7.5", "dogs_no_house.json", 0);
    EXPECT_FALSE(objectAt(d, "Building/ShopZone")["active"]);
    EXPECT_FALSE(objectAt(d, "Canvas/DogShop")["active"]);
    EXPECT_EQ(d["prefs"]["kill"], 20);
}

}  // namespace
}  // namespace holdout
