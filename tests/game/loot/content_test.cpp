// Loot content the game cannot work with is refused at load, naming the file and the place.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "e2e/sim_run.h"
#include "engine/content/Loader.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

// Broken fixture scenes go to the loader by two routes: in process through loadSceneFile, where
// the error text is searched for fragments, and through the sim command, where the exit code and
// stderr are checked. Both routes read the fixtures under kDir, so renaming a fixture or rewording
// a loader message breaks these tests.
const std::filesystem::path kDir = std::filesystem::path(HOLDOUT_FIXTURES_DIR) / "game" / "loot";

TEST(LootContent, RefusesBoxesItemsAndHudPiecesThatCannotWork) {
    struct Case {
        const char* file;
        const char* place;
        const char* says;
    };
    for (const Case& c :
         {Case{"box_one_item.json", "(LootBox).Loots", "at least 2 items"},
          Case{"box_null_item.json", "(LootBox).Loots[1]", "is required"},
          Case{"box_foreign_item.json", "(LootBox).Loots[1]", "\"Other/Item\" is not inside \"Box\""},
          Case{"box_without_animator.json", "objects[0]", "LootBox needs a Animator"},
          Case{"box_twice.json", "objects[0].components[3] (LootBox): ",
               "a second LootBox on \"Box\": an object carries one at most"},
          Case{"item_without_body.json", "children[2]", "ItemDrop needs a Rigidbody"},
          Case{"finder_without_player.json", "objects[1]", "lootFinder needs a Player"},
          Case{"hud_without_rig.json", "objects[1]", "loadItems needs a cameramovement"}}) {
        // Each case gets its own runtime, so nothing left over from one refused load can colour
        // the next.
        test::SimFixture f;
        std::string error;
        auto scene = loadSceneFile(f.runtime, 0, kDir / c.file, LoadOptions{defaultContentDir()}, &error);
        EXPECT_FALSE(scene) << c.file;
        // The fragments are looked for separately, so the text between them may change. A place
        // such as "children[2]" matches wherever it occurs in the reported path.
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.place), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(LootContent, SimExitsWithCodeTwoOnABadBox) {
    const auto r = test::runHoldout("sim --frames 1 --scene '" + (kDir / "box_one_item.json").string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("box_one_item.json"), std::string::npos) << r.err;
}

// A second box on one object would pay out its items twice.
TEST(LootContent, SimRefusesTwoBoxesOnOneObjectWithTheFileAndThePlace) {
    const std::string file = (kDir / "box_twice.json").string();
    const auto r = test::runHoldout("sim --frames 1 --scene '" + file + "'");
    EXPECT_EQ(r.code, 2);
    // Here the whole of stderr is compared, so one extra line of output or a lost newline fails
    // the test.
    EXPECT_EQ(r.err,
              "holdout sim: " + file +
                  ": objects[0].components[3] (LootBox): a second LootBox on \"Box\": an object carries "
                  "one at most\n");
}

}  // namespace
}  // namespace holdout
