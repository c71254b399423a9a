// Content the player's HUD cannot work with is refused at load, naming the file and the field.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "engine/content/Loader.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

// Each row breaks one rule in its own fixture file. The loader must return no scene and put three
// things into the message: the file, the field and the reason, so that whoever edits the content
// can find the mistake.
TEST(PlayerContent, RefusesHudPiecesTheDayCycleCannotUse) {
    struct Case {
        const char* file;
        const char* field;
        const char* says;
    };
    const std::filesystem::path dir = std::filesystem::path(HOLDOUT_FIXTURES_DIR) / "game" / "player";
    for (const Case& c : {Case{"short_ammos.json", "ammos", "needs at least 3 labels"},
                          Case{"gauge_without_panel.json", "dayCounter", "under its panel"},
                          Case{"joystick_without_canvas.json", "joystickmovement", "screen canvas"},
                          Case{"joystick_without_stick.json", "(joystickmovement).stick", "is required"}}) {
        test::SimFixture f;
        std::string error;
        auto scene = loadSceneFile(f.runtime, 0, dir / c.file, LoadOptions{defaultContentDir()}, &error);
        // The checks do not abort the test, so one file that loads by mistake still lets the
        // remaining rows run, each with a new fixture and an empty error string.
        EXPECT_FALSE(scene) << c.file;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace holdout
