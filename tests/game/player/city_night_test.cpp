// The first night on the built-in city: the day ends, the wave comes, the player falls and the city
// loads again with the progress kept and the player's hit points back to the content's; between the two the
// death card stands over the dimmed view.

#include <gtest/gtest.h>

#include "app/Game.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/enemies/Zombie.h"
#include "game/enemies/health.h"
#include "game/player/Player.h"
#include "game/player/deathCard.h"

namespace holdout {
namespace {

constexpr float kDt = 1.0f / 60;

// Zombies of the waves: the first dog's guards belong to the tutorial.
int activeZombies(Scene& scene) {
    int n = 0;
    for (Component* c : scene.components())
        if (auto* z = dynamic_cast<Zombie*>(c); z && !z->first && c->gameObject().activeInHierarchy()) ++n;
    return n;
}

Player& player(Session& s) {
    GameObject* o = s.scene().find("Player");
    EXPECT_TRUE(o);
    return *o->getComponent<Player>();
}

TEST(CityNight, TheFirstWaveComesAndTheFallenPlayersCityReloadsWithTheDayKept) {
    SessionOptions options;
    options.sets = {{"tut", 6}};
    std::string error;
    auto session = openSession(options, &error);
    ASSERT_TRUE(session) << error;
    Runtime& rt = session->runtime();
    // A player this frail falls at the first blow, whatever the gun holder manages to shoot first.
    health& hp = *player(*session).getComponent<health>();
    const int contentHP = hp.HP;
    hp.HP = 1;

    for (int i = 0; i < 40 * 60; ++i) rt.frame(kDt);
    EXPECT_EQ(session->store().get("day"), 1);
    Player& p = player(*session);
    EXPECT_TRUE(p.checkwave);
    EXPECT_GE(p.wavezombieNuml, 6);
    EXPECT_LE(p.wavezombieNuml, 12);
    EXPECT_EQ(activeZombies(session->scene()), p.wavezombieNuml);

    const int loaded = rt.scenesLoaded();
    bool died = false;
    int cardFrames = 0;
    std::string cardTitle;
    for (int i = 0; i < 120 * 60 && rt.scenesLoaded() == loaded; ++i) {
        rt.frame(kDt);
        died = died || player(*session).dead;
        if (GameObject* card = session->scene().find("Canvas/DeathCard/Card")) {
            // It follows the fall by at most a frame, and never stands over a live player.
            EXPECT_TRUE(player(*session).dead || !card->activeSelf());
            if (card->activeSelf()) {
                ++cardFrames;
                cardTitle = session->scene().find("Canvas/DeathCard/Card/Title")->getComponent<Text>()->text;
            }
        }
    }
    EXPECT_TRUE(died);
    ASSERT_EQ(rt.scenesLoaded(), loaded + 1) << session->loadError();
    // The card stood for the whole wait, and says which night it was.
    EXPECT_EQ(cardTitle, "You fell on night 1");
    EXPECT_GE(cardFrames, static_cast<int>(2.9f / kDt));
    rt.frame(kDt);
    Player& again = player(*session);
    EXPECT_FALSE(again.dead);
    EXPECT_FALSE(again.checkwave);
    EXPECT_EQ(again.getComponent<health>()->HP, contentHP);
    EXPECT_GT(contentHP, 1);
    EXPECT_EQ(session->store().get("day"), 1);
    EXPECT_EQ(session->store().get("tut"), 6);
    EXPECT_EQ(activeZombies(session->scene()), 0);
    EXPECT_FALSE(session->scene().find("Canvas/DeathCard/Card")->activeSelf());
}

TEST(DeathCardWords, SayTheNightAndTheKills) {
    EXPECT_EQ(deathCard::titleFor(0), "You fell before the first night");
    EXPECT_EQ(deathCard::titleFor(3), "You fell on night 3");
    EXPECT_EQ(deathCard::killsFor(1), "1 zombie down this life");
    EXPECT_EQ(deathCard::killsFor(0), "0 zombies down this life");
}

}  // namespace
}  // namespace holdout
