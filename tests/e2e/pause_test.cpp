// The pause menu in headless runs: the city starts without the title, Escape stops game time until
// Resume and the run goes on as if it had never stopped, and the settings panel writes the settings
// file given with --settings.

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
using test::runHoldout;
using test::simDump;
using test::slurp;

const std::string kFixtures = HOLDOUT_FIXTURES_DIR "/app/";

std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("holdout_pause_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

bool activeAt(const nlohmann::json& dump, const std::string& path) { return objectAt(dump, path)["active"]; }

TEST(PauseSim, StartsWithoutTheTitle) {
    auto d = simDump("--frames 1", "title.json");
    EXPECT_EQ(d["paused"], false);
    EXPECT_FALSE(activeAt(d, "Canvas/Menu/Title"));
    EXPECT_FALSE(activeAt(d, "Canvas/Menu/Paused"));
    EXPECT_TRUE(activeAt(d, "Canvas/Menu/PauseBtn"));
}

TEST(PauseSim, EscapeStopsGameTimeAndResumeGoesOnWhereItStopped) {
    const std::string script = "--set tut=6 --input '" + kFixtures + "pause_at_night.txt'";
    // In the pause: the state of the frame after Escape's, the menu shown, the day gauge and the
    // wave held where they were.
    auto during = simDump(script + " --seconds 44", "during.json");
    auto atEscape = simDump("--set tut=6 --frames 2401", "at_escape.json");
    EXPECT_EQ(during["paused"], true);
    EXPECT_TRUE(activeAt(during, "Canvas/Menu/Paused"));
    EXPECT_FALSE(activeAt(during, "Canvas/Menu/PauseBtn"));
    EXPECT_EQ(during["frame"], 2401);
    EXPECT_EQ(objectAt(during, "Canvas/DayGauge/Fill"), objectAt(atEscape, "Canvas/DayGauge/Fill"));
    EXPECT_EQ(during["objects"].size(), atEscape["objects"].size());
    size_t differ = 0;
    for (size_t i = 0; i < during["objects"].size(); ++i) {
        const std::string path = during["objects"][i]["path"];
        if (path.rfind("Canvas/Menu", 0) == 0) continue;
        if (during["objects"][i] != atEscape["objects"][i]) ++differ;
    }
    EXPECT_EQ(differ, 0u);

    // Resumed: the same dump as a run that never paused, at the same game time.
    auto resumed = simDump(script + " --seconds 65", "resumed.json");
    auto straight = simDump("--set tut=6 --frames 3601", "straight.json");
    EXPECT_EQ(resumed["paused"], false);
    EXPECT_EQ(resumed, straight);
    EXPECT_NE(resumed["objects"], during["objects"]) << "game time ran on after Resume";
}

TEST(PauseSim, TheSettingsPanelWritesTheSettingsFile) {
    const auto settings = scratch("settings.json");
    std::filesystem::remove(settings);
    auto d = simDump(
        "--seconds 3.5 --settings '" + settings.string() + "' --input '" + kFixtures + "settings_panel.txt'",
        "settings.json");
    EXPECT_EQ(d["paused"], false);  // the second Escape closed the menu
    // Paused from Back's frame to the second Escape's: 61 frames ran before, 29 after.
    EXPECT_EQ(d["frame"], 90);
    auto written = nlohmann::json::parse(slurp(settings));
    EXPECT_NEAR(written["soundVolume"].get<double>(), 0.8, 1e-6);
    EXPECT_EQ(written["showFrameTime"], true);
    EXPECT_EQ(written["musicVolume"], 1);

    // A bad settings file stops a headless run before it starts, naming the file and the key.
    std::ofstream(settings) << R"({"vibration": "yes"})";
    auto r = runHoldout("sim --frames 1 --settings '" + settings.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "holdout sim: " + settings.string() + ": \"vibration\": expected true or false\n");
    EXPECT_EQ(slurp(settings), R"({"vibration": "yes"})");
}

}  // namespace
}  // namespace holdout
