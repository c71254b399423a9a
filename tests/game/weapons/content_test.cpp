// Weapon content the game cannot work with is refused at load, naming the file and the field.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "engine/content/Loader.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

TEST(WeaponContent, RefusesGunsPoolsAndPickupsThatCannotWork) {
    struct Case {
        const char* file;
        // Matched as a plain substring of the error, so an entry can point into a list
        // ("shells[0]") or keep its parentheses: "(bullets)" is not satisfied by the bare field
        // name "bullets".
        const char* field;
        const char* says;
    };
    const std::filesystem::path dir = std::filesystem::path(HOLDOUT_FIXTURES_DIR) / "game" / "weapons";
    for (const Case& c :
         {Case{"no_guns.json", "guns", "melee weapon at index 0"},
          Case{"pistol_without_controller.json", "bullets", "shot controller of Player/Pistol"},
          Case{"flamethrower_without_flame.json", "flame", "needs the flame"},
          Case{"bullet_switched_on.json", "bullets", "must start switched off"},
          Case{"bullet_without_controller.json", "(bullets)",
               "needs a BulletControl on its object or an ancestor"},
          Case{"shell_missing.json", "shells[0]", "is required: name an object"},
          Case{"pickup_unknown_weapon.json", "weaponNum", "must be 0"}}) {
        SCOPED_TRACE(c.file);
        // A new simulation for each case, so objects from one scene file cannot supply what the
        // next one lacks.
        test::SimFixture f;
        std::string error;
        // The scene comes from the fixtures folder, but the load options name the game's real
        // content folder.
        auto scene = loadSceneFile(f.runtime, 0, dir / c.file, LoadOptions{defaultContentDir()}, &error);
        EXPECT_FALSE(scene);
        // Three separate searches leave the order and the wording between the parts free to
        // change.
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace holdout
