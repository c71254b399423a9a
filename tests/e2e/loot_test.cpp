// Looting in the built-in city, through `holdout sim`: the player walks into the nearest box,
// empties it with three taps, and walks on into the next box carrying the load.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/sim_dump.h"

namespace holdout {
namespace {

using test::objectAt;

std::string label(const nlohmann::json& dump, const std::string& resource) {
    return objectAt(dump, "Canvas/Items/" + resource + "/Label")["components"]["Text"]["text"];
}

// A run of the city with the tutorial done and an input script from the loot fixtures.
nlohmann::json cityRun(const std::string& script, const std::string& seconds) {
    const std::string input = std::string(HOLDOUT_FIXTURES_DIR) + "/game/loot/" + script;
    return test::simDump("--set tut=6 --seconds " + seconds + " --input '" + input + "'",
                         "loot_" + script + "_" + seconds + ".json");
}

TEST(LootCity, ThreeTapsEmptyTheNearestBox_AndTheNextBoxRefusesTheSecondLoad) {
    const auto d = cityRun("loot_two_boxes.txt", "8.5");

    const auto& box = objectAt(d, "Loot/loots1/Box");
    EXPECT_TRUE(box["components"]["LootBox"]["Empty"]);
    EXPECT_EQ(box["scale"], nlohmann::json::array({0, 0, 0})) << "shrunk a second after the last tap";
    EXPECT_EQ(box["components"]["Animator"]["state"], "offscale");
    EXPECT_EQ(box["components"]["LootBox"]["Loots"],
              nlohmann::json::array({"Loot/loots1/Box/Wood", "Loot/loots1/Box/Metal"}));
    for (const char* item : {"Loot/loots1/Box/Wood", "Loot/loots1/Box/Metal"}) {
        EXPECT_FALSE(objectAt(d, item)["active"]) << item << " is back in its box";
        EXPECT_FALSE(objectAt(d, item)["components"]["ItemDrop"]["collect"]) << item;
    }

    const auto& player = objectAt(d, "Player")["components"]["Player"];
    EXPECT_EQ(player["cap"], 1);
    EXPECT_FALSE(player["looting"]);
    EXPECT_EQ(player["lootbox"], "Loot/loots1/Box");
    EXPECT_TRUE(objectAt(d, "Player/Max")["components"]["ParticleEffect"]["playing"])
        << "the next box refused";
    EXPECT_FALSE(objectAt(d, "Loot/loots1/Box[1]")["components"]["LootBox"]["Empty"]);
    EXPECT_FALSE(objectAt(d, "Canvas/LootPanel")["active"]);

    // The box held one wood and one metal.
    EXPECT_EQ(d["prefs"]["wood"], 15 + 3);
    EXPECT_EQ(d["prefs"]["metal"], 3);
    EXPECT_EQ(label(d, "Wood"), "18");
    EXPECT_EQ(label(d, "Metal"), "3");
    EXPECT_EQ(label(d, "Gasoline"), "0");
    EXPECT_TRUE(objectAt(d, "Canvas/ItemBtn")["active"])
        << "the tutorial is over: the resources button shows";
}

TEST(LootCity, TheHintPointsAtABoxOfCityZero_AndTheItemsButtonOpensThePanel) {
    const auto open = cityRun("loot_buttons.txt", "1.5");
    EXPECT_TRUE(objectAt(open, "Player/LootArrow")["active"]);
    const auto& finder = objectAt(open, "Player")["components"]["lootFinder"];
    EXPECT_TRUE(finder["show"]);
    EXPECT_TRUE(std::string(finder["showOBJ"]).starts_with("Loot/loots1/Box")) << finder["showOBJ"];
    EXPECT_TRUE(objectAt(open, "Canvas/Items")["active"]);
    EXPECT_EQ(label(open, "Wood"), "15");

    const auto closed = cityRun("loot_buttons.txt", "2");
    EXPECT_FALSE(objectAt(closed, "Canvas/Items")["active"]);
}

}  // namespace
}  // namespace holdout
