// The city's props through `holdout sim`: walking into the detonator at the crossroads plays the
// detonation, shows the plunger and sets off its three blasts a second later; the sleeping props
// rest where they stand.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/sim_dump.h"

namespace holdout {
namespace {

using test::objectAt;

const std::string kWalk = std::string(HOLDOUT_FIXTURES_DIR) + "/game/scenery/to_detonator.txt";

nlohmann::json toDetonator(const std::string& seconds) {
    return test::simDump("--set tut=6 --input '" + kWalk + "' --seconds " + seconds,
                         "detonator_" + seconds + ".json");
}

TEST(PropsCity, TheDetonatorAtTheCrossroadsGoesOffASecondAfterThePlayerStepsOnIt) {
    const auto on = toDetonator("16.6");
    EXPECT_EQ(objectAt(on, "Player")["components"]["Animator"]["state"], "detonate");
    EXPECT_TRUE(objectAt(on, "Detonator/Plunger")["active"]);
    for (const char* blast : {"Detonator/Blast", "Detonator/Blast[1]", "Detonator/Blast[2]"})
        EXPECT_FALSE(objectAt(on, blast)["components"]["ParticleEffect"]["playing"]) << blast;

    const auto off = toDetonator("17.6");
    for (const char* blast : {"Detonator/Blast", "Detonator/Blast[1]", "Detonator/Blast[2]"})
        EXPECT_TRUE(objectAt(off, blast)["components"]["ParticleEffect"]["playing"]) << blast;
    // The bins and barrels stood asleep all the while, on the ground.
    int sleepers = 0;
    for (const auto& o : off["objects"]) {
        const std::string path = o["path"];
        if (!path.starts_with("Props/Sleepers/") || path.find('/', 15) != std::string::npos) continue;
        EXPECT_TRUE(o["components"]["Rigidbody"]["sleeping"]) << path;
        EXPECT_EQ(o["position"][1], 0) << path;
        ++sleepers;
    }
    EXPECT_EQ(sleepers, 7);
}

}  // namespace
}  // namespace holdout
