// The car in the built-in city, through `holdout sim`: the player walks into it, waits for the night
// in it and drives through the wave (tests/fixtures/game/vehicles/drive.txt) until the tank is dry.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/sim_dump.h"

namespace holdout {
namespace {

using test::objectAt;
using test::simDump;

const std::string kDrive = std::string(HOLDOUT_FIXTURES_DIR) + "/game/vehicles/drive.txt";

nlohmann::json driveFor(const std::string& seconds) {
    return simDump("--set tut=6 --set gasoline=1 --input '" + kDrive + "' --seconds " + seconds,
                   "drive" + seconds + ".json");
}

float along(const nlohmann::json& position, int axis) { return position[axis].get<float>(); }

TEST(VehiclesCity, TheCarRunsTheWaveOverUntilItsTankIsDry) {
    // Mid-drive: far west of where it was parked, at speed, the camera following it.
    const auto mid = driveFor("55");
    const auto& car = objectAt(mid, "Vehicles/Car");
    const auto& cam = objectAt(mid, "Main Camera");
    EXPECT_TRUE(objectAt(mid, "Player")["components"]["Player"]["cardrive"]);
    EXPECT_LT(along(car["position"], 0), -5) << "parked at x = 20";
    EXPECT_GT(std::abs(along(car["components"]["Rigidbody"]["velocity"], 0)), 10);
    // The camera keeps its measured offset from the car: (0, 15, -19.2) in the city.
    EXPECT_NEAR(along(cam["position"], 0), along(car["position"], 0), 4);
    EXPECT_NEAR(along(cam["position"], 2), along(car["position"], 2) - 19.2f, 2);
    EXPECT_TRUE(objectAt(mid, "Vehicles/Car/Fuel")["active"]);
    EXPECT_TRUE(objectAt(mid, "Canvas/CloseVcl")["active"]);
    EXPECT_GE(mid["prefs"].value("kill", 0), 1) << "zombies run over at night";

    // Dry: the player is out beside the car with no gasoline left.
    const auto d = driveFor("64");
    const auto& player = objectAt(d, "Player");
    const auto& parked = objectAt(d, "Vehicles/Car");
    EXPECT_FALSE(player["components"]["Player"]["cardrive"]);
    EXPECT_EQ(d["prefs"]["gasoline"], 0);
    EXPECT_FLOAT_EQ(objectAt(d, "Vehicles/Car/Fuel/Fill")["components"]["Image"]["fillAmount"].get<float>(),
                    0);
    EXPECT_FALSE(objectAt(d, "Canvas/CloseVcl")["active"]);
    EXPECT_TRUE(player["components"]["CapsuleCollider"]["enabled"]);
    EXPECT_GE(d["prefs"].value("kill", 0), 3);
    const float dx = along(player["position"], 0) - along(parked["position"], 0);
    const float dz = along(player["position"], 2) - along(parked["position"], 2);
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 2.5f, 1.5f) << "put out beside the car (and a step on foot)";
}

}  // namespace
}  // namespace holdout
