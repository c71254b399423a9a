// The guns in the built-in city, through `holdout sim`: a player with the pistol holds out where
// it stands and kills zombies with it; a player who keeps moving clears the first night.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/sim_dump.h"

namespace holdout {
namespace {

using test::objectAt;

const std::string kPistolOwned = "--set tut=6 --set gun1=1 --set curGun=1 --set pistolAmmo=200 ";
const std::string kCircles = std::string(HOLDOUT_FIXTURES_DIR) + "/game/weapons/circles.txt";

TEST(WeaponsCity, APlayerWithThePistolKillsZombiesAndSpendsARoundPerShot) {
    const auto d = test::simDump(kPistolOwned + "--seconds 120", "pistol.json");
    const int kills = d["prefs"].value("kill", 0);
    const int rounds = d["prefs"]["pistolAmmo"];
    EXPECT_GT(kills, 0);
    EXPECT_EQ(objectAt(d, "Canvas/Kills/Label")["components"]["Text"]["text"], std::to_string(kills));
    // Every kill took at least one bullet.
    EXPECT_LE(rounds, 200 - kills);
    EXPECT_EQ(objectAt(d, "Canvas/Ammo/Pistol/Label")["components"]["Text"]["text"], std::to_string(rounds));
    // Bullets in the pool or in flight, never lost.
    int pooled = 0;
    for (auto& o : d["objects"])
        if (o["components"].contains("bullets") &&
            std::string(o["path"]).starts_with("Player/Guns/Pistol/Muzzle/"))
            ++pooled;
    int flying = 0;
    for (auto& o : d["objects"])
        if (o["components"].contains("bullets") &&
            o["components"]["bullets"]["parent"] == "Player/Guns/Pistol/Muzzle" &&
            std::string(o["path"]).starts_with("Bullet"))
            ++flying;
    EXPECT_EQ(pooled + flying, 5);
}

// The night falls after about 33 s; the wave is cleared when every zombie of it has been killed.
// A player killed during it would come back with the day kept but the wave's kills short.
TEST(WeaponsCity, APlayerWhoKeepsMovingClearsTheFirstNight) {
    const auto night = test::simDump(kPistolOwned + "--input '" + kCircles + "' --seconds 40", "night.json");
    const auto& during = objectAt(night, "Player")["components"]["Player"];
    ASSERT_TRUE(during["checkwave"]);
    const int wave = during["wavezombieNuml"];
    ASSERT_GT(wave, 0);

    const auto d = test::simDump(kPistolOwned + "--input '" + kCircles + "' --seconds 90", "cleared.json");
    const auto& player = objectAt(d, "Player")["components"];
    EXPECT_EQ(d["prefs"]["day"], 1);
    EXPECT_GE(d["prefs"].value("kill", 0), wave);
    EXPECT_FALSE(player["Player"]["checkwave"]);
    EXPECT_FALSE(player["Player"]["dead"]);
    EXPECT_GT(player["health"]["HP"], 0);
    EXPECT_LT(d["prefs"]["pistolAmmo"], 200);
}

}  // namespace
}  // namespace holdout
