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
#include <map>
#include <nlohmann/json.hpp>
#include <set>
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
    // The line led past the pistol, and the last tutorial crate held a box of rounds (8 on top of 10):
    // the first night is met with a gun that fires.
    EXPECT_EQ(done["prefs"]["gun1"], 1);
    EXPECT_EQ(done["prefs"]["curGun"], 1);
    EXPECT_EQ(done["prefs"]["pistolAmmo"], 18);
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

// The instruction on screen at a moment of the walk: empty when none shows.
std::string instruction(const nlohmann::json& d) {
    const auto& text = objectAt(d, "Canvas/TutText")["components"]["Text"];
    return text.value("enabled", false) ? text.value("text", "") : "";
}

TEST(TutorialWalk, EveryStageSaysWhatToDo_TheArrowFindsTheGoal_AndTheCountersShowTheStockAndAFullLoad) {
    enum Arrow { Any, Hidden, Shown };
    struct Moment {
        const char* seconds;
        int stage;
        Arrow arrow;
    };
    // Moments well inside each stage of the walk, then one after the watchtower. The bat is in view
    // from the start; the pen, far along the streets to the west, is not until the player comes near.
    const Moment moments[] = {{"1", 0, Hidden}, {"8", 1, Shown}, {"40", 1, Hidden},
                              {"65", 2, Any},   {"79", 3, Any},  {"84", 3, Any},
                              {"93", 4, Any},   {"102", 5, Any}, {"110", 6, Hidden}};
    std::map<int, std::string> said;
    int carrying = 0;
    for (const auto& m : moments) {
        SCOPED_TRACE(std::string("t = ") + m.seconds);
        const auto d = walk("", m.seconds, std::string("tutorial_text_") + m.seconds + ".json");
        ASSERT_EQ(d["prefs"].value("tut", 0), m.stage);
        const std::string line = instruction(d);
        const auto& hint = objectAt(d, "Canvas/FirstTut");
        const bool freeTheDog = hint["activeInHierarchy"] && hint["components"]["Text"]["enabled"];
        if (m.stage < 6) {
            EXPECT_FALSE(line.empty());
            said[m.stage] = line;
        } else {
            EXPECT_EQ(line, "");
        }
        // The bat's hint shows while the dog waits to be freed, and never again.
        EXPECT_EQ(freeTheDog, m.stage == 1);
        const auto& pointer = objectAt(d, "Canvas/TutPointer");
        const bool pointing = pointer["components"]["Image"].value("enabled", false);
        if (m.arrow != Any) {
            EXPECT_EQ(pointing, m.arrow == Shown);
        }
        if (m.arrow == Shown) {
            EXPECT_LT(pointer["position"][0].get<double>(), 640) << "the pen lies to the west";
        }
        // The first box fills the load (the burst plays); a few seconds on the line has gone again.
        const bool full = objectAt(d, "Canvas/FullText")["components"]["Text"].value("enabled", false);
        EXPECT_EQ(full, m.seconds == std::string("79"));
        // The stock counters say what the store and the player hold.
        const auto label = [&](const char* name) {
            return objectAt(d, std::string("Canvas/Stock/") + name)["components"]["Text"].value("text", "");
        };
        const int cap = objectAt(d, "Player")["components"]["Player"]["cap"];
        carrying += cap > 0;
        EXPECT_EQ(label("Wood"), std::to_string(d["prefs"].value("wood", 15)));
        EXPECT_EQ(label("Metal"), std::to_string(d["prefs"].value("metal", 0)));
        EXPECT_EQ(label("Load"), std::to_string(cap) + "/" + std::to_string(d["prefs"].value("capacity", 1)));
    }
    // A different line for each of the stages 0 to 5.
    std::set<std::string> lines;
    for (const auto& [stage, line] : said) lines.insert(line);
    EXPECT_EQ(said.size(), 6u);
    EXPECT_EQ(lines.size(), said.size());
    EXPECT_GT(carrying, 0) << "no moment with a load carried";
}

// The loot panel's count of the taps taken, and its pulse when a tap comes while the swing runs.
TEST(TutorialWalk, TheFirstBoxCountsItsTapsAndPulsesAtATapTooSoon) {
    // The walk as far as the first box, then three taps in a fifth of a second.
    const auto script = std::filesystem::temp_directory_path() /
                        ("holdout_quick_taps_" + std::to_string(::getpid()) + ".txt");
    {
        std::ifstream in(kWalk);
        std::ofstream out(script);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("76.50")) break;
            out << line << "\n";
        }
        out << "76.50 tap 640 300\n76.60 tap 640 300\n76.70 tap 640 300\n";
    }
    const auto taps = [](const nlohmann::json& d) { return objectAt(d, "Canvas/LootPanel/Taps"); };
    const auto quick = test::simDump("--input '" + script.string() + "' --seconds 76.75", "quick_taps.json");
    std::filesystem::remove(script);
    EXPECT_GT(taps(quick)["scale"][0].get<double>(), 1.05)
        << "no pulse for the taps the swing could not take";
    EXPECT_EQ(taps(quick)["components"]["Text"]["text"], "0/3");

    // Taps a swing apart are each taken: the count follows, and nothing pulses.
    const auto paced = walk("", "78", "paced_taps.json");
    const auto& player = objectAt(paced, "Player")["components"]["Player"];
    ASSERT_TRUE(player["looting"]);
    EXPECT_GE(player["TapLoot"].get<int>(), 1);
    EXPECT_EQ(taps(paced)["components"]["Text"]["text"], std::to_string(player["TapLoot"].get<int>()) + "/3");
    EXPECT_DOUBLE_EQ(taps(paced)["scale"][0].get<double>(), 1.0);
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
