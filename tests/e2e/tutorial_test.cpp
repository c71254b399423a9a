// The tutorial in the built-in city through `holdout sim`: a fresh game shows the guide line from
// its first frame, with the day gauge hidden so that no night comes during the tutorial.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/sim_dump.h"

namespace holdout {
namespace {

using test::objectAt;

// Also the scene of docs/screenshot-tutorial.png.
TEST(TutorialCity, AFreshGameShowsTheGuideLineToTheBatFromItsFirstFrame) {
    const auto d = test::simDump("--frames 1", "tutorial_first_frame.json");
    EXPECT_EQ(d["prefs"]["tut"], 0);
    const auto& tutorial = objectAt(d, "Tutorial");
    EXPECT_TRUE(tutorial["active"]);
    const auto& line = tutorial["components"]["LineRenderer"];
    EXPECT_TRUE(line["enabled"]);
    EXPECT_EQ(line["points"], nlohmann::json::parse("[[0, 0.2, -40], [0, 0.2, -34]]"));
    EXPECT_EQ(objectAt(d, "TutorialStart/Bat")["position"], nlohmann::json::parse("[0, 0, -34]"));
    EXPECT_FALSE(objectAt(d, "Canvas/DayGauge")["active"]);
    EXPECT_FALSE(objectAt(d, "Player")["components"]["Player"]["scavenge"]);

    // After the tutorial the line is gone from the start, and with the bat the first dog's pen and
    // guards, which would pay their kills and set "dog1" again; the day runs.
    const auto after = test::simDump("--set tut=6 --seconds 2", "tutorial_done.json");
    EXPECT_FALSE(objectAt(after, "Tutorial")["active"]);
    EXPECT_FALSE(objectAt(after, "TutorialStart")["active"]);
    EXPECT_FALSE(objectAt(after, "TutorialStart/FirstDogPen/Guards/Guard")["activeInHierarchy"]);
    EXPECT_FALSE(objectAt(after, "TutorialFences")["active"]);
    EXPECT_TRUE(objectAt(after, "Canvas/DayGauge")["active"]);
    EXPECT_GT(objectAt(after, "Canvas/DayGauge/Fill")["components"]["Image"]["fillAmount"].get<double>(),
              0.05);
    EXPECT_TRUE(objectAt(after, "Player")["components"]["Player"]["scavenge"]);
}

}  // namespace
}  // namespace holdout
