// A new player's tutorial in the built-in city, end to end through `holdout sim`: a fresh game
// walked along the guide line from stage 0 to stage 6 (the bat, the guards and the freed dog, the
// first box, the fence and the box behind it, the second small point and the next box, the
// watchtower), then the day gauge running and the first wave about 33 s after the tutorial ends.
// The same walk from a save with the fence already built and the tutorial left at stage 3 finishes
// it too: the spot of the built fence still takes the load carried.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/sim_dump.h"

namespace holdout {
namespace {

using test::objectAt;

const std::string kWalk = std::string(HOLDOUT_FIXTURES_DIR) + "/game/tutorial/tutorial_walk.txt";

nlohmann::json walk(const std::string& args, const std::string& seconds, const std::string& name) {
    return test::simDump(args + " --input '" + kWalk + "' --seconds " + seconds, name);
}

void expectFinished(const nlohmann::json& d) {
    EXPECT_EQ(d["prefs"]["tut"], 6);
    EXPECT_EQ(d["prefs"]["dog1"], 1);
    EXPECT_EQ(d["prefs"]["kill"], 3);
    EXPECT_EQ(d["prefs"]["scaffold"], 1);
    for (const char* box : {"Loot/TutorialBoxes/Point2", "TutorialFences/Box", "Loot/TutorialBoxes/Point4"})
        EXPECT_TRUE(objectAt(d, box)["components"]["LootBox"]["Empty"]) << box;
    EXPECT_TRUE(objectAt(d, "TutorialStart/FirstDogPen/FirstDog")["components"]["Dog"]["follow"]);
    EXPECT_FALSE(objectAt(d, "Tutorial")["active"]);
    EXPECT_TRUE(objectAt(d, "Canvas/DayGauge")["active"]);
    EXPECT_TRUE(objectAt(d, "Player")["components"]["Player"]["scavenge"]);
}

TEST(TutorialWalk, ANewPlayerFollowsTheLineToTheEndAndMeetsTheFirstNight) {
    const auto done = walk("", "136", "tutorial_done_day.json");
    expectFinished(done);
    EXPECT_EQ(done["prefs"]["scaffold1"], 2);
    EXPECT_FALSE(done["prefs"].contains("day"));
    const double filled = objectAt(done, "Canvas/DayGauge/Fill")["components"]["Image"]["fillAmount"];
    EXPECT_GT(filled, 0.85);
    EXPECT_LT(filled, 1.0);

    const auto night = walk("", "141", "tutorial_first_night.json");
    EXPECT_EQ(night["prefs"]["day"], 1);
    const auto& player = objectAt(night, "Player")["components"]["Player"];
    EXPECT_TRUE(player["checkwave"]);
    EXPECT_GE(player["wavezombieNuml"].get<int>(), 6);
    int walking = 0;
    for (const auto& o : night["objects"])
        if (o["components"].contains("Zombie") && o["activeInHierarchy"] &&
            std::string(o["path"]).starts_with("Wave/"))
            ++walking;
    EXPECT_EQ(walking, player["wavezombieNuml"].get<int>());
}

TEST(TutorialWalk, ARestartWithTheFenceBuiltAndTheStageAt3IsFinishedTheSameWay) {
    const auto save = std::filesystem::temp_directory_path() /
                      ("holdout_tutorial_save_" + std::to_string(::getpid()) + ".json");
    std::ofstream(save) << R"({"tut": 3, "scaffold1": 1})";
    const auto d = walk("--save '" + save.string() + "'", "112", "tutorial_restart.json");
    expectFinished(d);
    // The fence stood from the start; its spot took the load before the box behind it.
    EXPECT_TRUE(objectAt(d, "TutorialFences/Raised/Fence1")["active"]);
    EXPECT_FALSE(objectAt(d, "TutorialFences/Fence1")["active"]);
    std::filesystem::remove(save);
}

}  // namespace
}  // namespace holdout
