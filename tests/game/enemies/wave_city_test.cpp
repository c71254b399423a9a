// The first night in the built-in city: the day ends, "day" is stored and the wave's zombies walk.

#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Zombie.h"
#include "game/player/Player.h"

namespace holdout {
namespace {

TEST(WaveCityTest, TheFirstNightWakesTheFirstWave) {
    SessionOptions o;
    o.sets = {{"tut", 6}};
    std::string error;
    auto session = openSession(o, &error);
    ASSERT_TRUE(session) << error;
    for (int i = 0; i < 40 * 60; ++i) session->runtime().frame(1.0f / 60.0f);

    Scene& scene = session->scene();
    EXPECT_EQ(session->store().get("day"), 1);
    GameObject* playerObj = scene.find("Player");
    ASSERT_TRUE(playerObj);
    auto* player = playerObj->getComponent<Player>();
    ASSERT_TRUE(player);
    int active = 0, walking = 0;
    for (Component* c : scene.components())
        // The first dog's guards belong to the tutorial, not to a wave.
        if (auto* z = dynamic_cast<Zombie*>(c); z && !z->first && z->gameObject().activeInHierarchy()) {
            ++active;
            // Every zombie of the wave has left its spawn place and heads for the player.
            walking +=
                distance(z->gameObject().position(), z->gameObject().parent()->position()) > 3.0f ? 1 : 0;
        }
    // Days 1 and 2 wake two groups of 3 to 6.
    EXPECT_GE(player->wavezombieNuml, 6);
    EXPECT_LE(player->wavezombieNuml, 12);
    EXPECT_EQ(active, player->wavezombieNuml);
    EXPECT_EQ(walking, active);
}

}  // namespace
}  // namespace holdout
