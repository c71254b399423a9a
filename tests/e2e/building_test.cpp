// Building in the built-in city, through `holdout sim` with a walk scripted on the joystick: wood
// paid into the watchtower raises it; kills paid at the barrier open the way east; walking into a
// house opens its roof.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/sim_dump.h"

namespace holdout {
namespace {

using test::objectAt;

const std::string kWalks = std::string(HOLDOUT_FIXTURES_DIR) + "/game/building/";

nlohmann::json cityRun(const std::string& args, const std::string& name) {
    return test::simDump("--set tut=6 " + args, name);
}

TEST(BuildingCity, WoodPaidIntoTheWatchtowerFliesThereCountsAndRaisesIt) {
    const std::string walk = "--set wood=20 --input '" + kWalks + "to_watchtower.txt' ";
    const auto mid = cityRun(walk + "--seconds 4.2", "watchtower_mid.json");
    const auto& sink = objectAt(mid, "Player")["components"]["moneysink"];
    EXPECT_TRUE(sink["Resourcego"]);
    EXPECT_EQ(sink["goResourcepos"], "Building/Points/Watchtower");
    EXPECT_TRUE(objectAt(mid, "Player/Sink/Wood")["active"]);
    const std::string counted =
        objectAt(mid, "Building/Points/Watchtower/Sign/Canvas/Price")["components"]["Text"]["text"];
    EXPECT_TRUE(counted == "3/6" || counted == "4/6" || counted == "5/6") << counted;
    EXPECT_EQ(mid["prefs"]["wood"], 20);
    EXPECT_FALSE(objectAt(mid, "Building/Raised/Watchtower")["active"]);

    const auto done = cityRun(walk + "--seconds 6", "watchtower_done.json");
    EXPECT_EQ(done["prefs"]["scaffold"], 1);
    EXPECT_EQ(done["prefs"]["wood"], 14);
    EXPECT_FALSE(objectAt(done, "Building/Points/Watchtower")["active"]);
    const auto& tower = objectAt(done, "Building/Raised/Watchtower");
    EXPECT_TRUE(tower["active"]);
    EXPECT_EQ(tower["scale"], nlohmann::json::array({1, 1, 1}));
    EXPECT_EQ(tower["components"]["Animator"]["state"], "standing");
    // The next point of the chain has come up with it.
    EXPECT_TRUE(objectAt(done, "Building/Points/Scaffold2")["active"]);
    EXPECT_FALSE(objectAt(done, "Player")["components"]["moneysink"]["Resourcego"]);
    EXPECT_FALSE(objectAt(done, "Player/Sink/Wood")["active"]);
}

TEST(BuildingCity, KillsPaidAtTheBarrierOpenTheWayEast) {
    const auto d =
        cityRun("--set kill=100 --input '" + kWalks + "to_barrier.txt' --seconds 21", "barrier.json");
    EXPECT_EQ(d["prefs"]["city"], 1);
    EXPECT_EQ(d["prefs"]["kill"], 0);
    EXPECT_FALSE(objectAt(d, "Building/Points/NextCity")["active"]);
    EXPECT_TRUE(objectAt(d, "Building/Raised/Road")["active"]);
    for (auto& o : d["objects"])
        if (std::string(o["path"]).starts_with("Barrier/Wreck")) {
            EXPECT_EQ(o["scale"], nlohmann::json::array({0, 0, 0})) << o["path"];
            EXPECT_EQ(o["components"]["Animator"]["state"], "off") << o["path"];
        }

    // The next load starts in the second city with the way already open.
    const auto next = cityRun("--set city=1 --seconds 1", "city1.json");
    const auto& at = objectAt(next, "Player")["position"];
    EXPECT_NEAR(at[0].get<double>(), 100, 0.1);
    EXPECT_NEAR(at[2].get<double>(), -40, 0.1);
    EXPECT_FALSE(objectAt(next, "Building/Points/NextCity")["active"]);
    EXPECT_FALSE(objectAt(next, "Barrier/Wreck[7]")["active"]);
    EXPECT_TRUE(objectAt(next, "Building/Raised/Road")["active"]);

    // Too few kills: the count climbs to what is held and nothing opens.
    const auto shy = cityRun("--set kill=40 --input '" + kWalks + "to_barrier.txt' --seconds 21", "shy.json");
    EXPECT_EQ(shy["prefs"]["kill"], 40);
    EXPECT_FALSE(shy["prefs"].contains("city"));
    EXPECT_EQ(objectAt(shy, "Building/Points/NextCity/Sign/Canvas/Price")["components"]["Text"]["text"],
              "40/100");
    EXPECT_EQ(objectAt(shy, "Barrier/Wreck")["scale"], nlohmann::json::array({3, 1.8, 7.6}));
}

TEST(BuildingCity, WalkingIntoAHouseOpensItsRoof) {
    const auto d = cityRun("--input '" + kWalks + "into_house.txt' --seconds 8", "house.json");
    EXPECT_TRUE(objectAt(d, "Building/WalkIns/House")["components"]["buildingOpen"]["open"]);
    EXPECT_LT(objectAt(d, "Building/WalkIns/House/RoofFront")["scale"][0].get<double>(), 0.1);
    EXPECT_LT(objectAt(d, "Building/WalkIns/House/RoofBack")["scale"][0].get<double>(), 0.1);
    EXPECT_FALSE(objectAt(d, "Building/WalkIns/House/Door")["active"]);
    // The crate inside is what the house is for: walking up to it starts looting it.
    EXPECT_TRUE(objectAt(d, "Player")["components"]["Player"]["looting"]);
    EXPECT_EQ(objectAt(d, "Player")["components"]["Player"]["lootbox"], "Loot/loots1/Box[7]");
    // The other houses stay closed.
    EXPECT_FALSE(objectAt(d, "Building/WalkIns/House[1]")["components"]["buildingOpen"]["open"]);
    EXPECT_EQ(objectAt(d, "Building/WalkIns/House[1]/RoofFront")["scale"],
              nlohmann::json::array({10.6, 0.3, 5.3}));
}

// The scene of docs/screenshot-scaffold.png: the watchtower rising while the next point of its
// chain already draws wood.
TEST(BuildingCity, TheScreenshotSceneShowsAScaffoldRisingWhilePiecesFly) {
    const std::string scene = std::string(HOLDOUT_FIXTURES_DIR) + "/frontend/scaffold.json";
    const auto d = test::simDump("--scene '" + scene + "' --set wood=40 --seconds 2.68", "shot.json");
    EXPECT_EQ(d["prefs"]["scaffold"], 1);
    const double grown = objectAt(d, "Tower")["scale"][0];
    EXPECT_GT(grown, 0.4);
    EXPECT_LT(grown, 1.0);
    EXPECT_EQ(objectAt(d, "Player")["components"]["moneysink"]["goResourcepos"], "Next");
    EXPECT_TRUE(objectAt(d, "Player/Sink/Wood")["active"]);
}

}  // namespace
}  // namespace holdout
