// The built-in city's loot boxes: ten in each part of the city plus the tutorial's, each with two
// to five items of mixed kinds, every one of which can be looted and pays what its kind brings.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/Game.h"
#include "engine/scene/Scene.h"
#include "game/loot/ItemDrop.h"
#include "game/loot/LootBox.h"
#include "game/player/Player.h"

namespace holdout {
namespace {

constexpr float kDt = 1.0f / 60;

// What one item of each kind adds, by key.
const std::map<std::string, std::map<std::string, int>> kGain{
    {"wood", {{"wood", 3}}},
    {"metal", {{"metal", 3}}},
    {"gasoline", {{"gasoline", 1}}},
    {"glass", {{"glass", 1}}},
    {"shield", {{"shield", 1}}},
    {"aid", {{"aid", 1}}},
    {"ammo", {{"pistolAmmo", 8}, {"assaultAmmo", 8}}},
    {"assaultammo", {{"assaultAmmo", 8}}},
    {"shotgunammo", {{"shotgunAmmo", 8}}}};

TEST(CityLoot, EveryBoxHoldsTwoToFiveMixedItemsAndPaysThemOut) {
    SessionOptions options;
    options.sets = {{"tut", 3}};
    std::string error;
    auto session = openSession(options, &error);
    ASSERT_TRUE(session) << error;
    Scene& scene = session->scene();
    Runtime& rt = session->runtime();
    // No day runs out and no wave comes while the boxes are emptied one after another.
    scene.find("Canvas/DayGauge")->setActive(false);
    rt.frame(kDt);

    Player& player = *scene.find("Player")->getComponent<Player>();
    std::vector<LootBox*> boxes;
    for (const char* container : {"Loot/loots1", "Loot/loots2", "Loot/TutorialBoxes"}) {
        GameObject* c = scene.find(container);
        ASSERT_TRUE(c) << container;
        for (GameObject* b : c->children()) boxes.push_back(b->getComponent<LootBox>());
    }
    // The box behind the tutorial's fence comes with the fence, at stage 3.
    GameObject* fences = scene.find("TutorialFences");
    ASSERT_TRUE(fences);
    fences->setActive(true);
    boxes.push_back(scene.find("TutorialFences/Box")->getComponent<LootBox>());
    ASSERT_EQ(boxes.size(), 23u);
    EXPECT_TRUE(scene.find("Loot/TutorialBoxes/Point2")->getComponent<LootBox>()->first);
    EXPECT_TRUE(boxes.back()->first);

    std::map<std::string, int> expected{{"wood", 15}, {"pistolAmmo", 10}, {"assaultAmmo", 32}};
    for (LootBox* box : boxes) {
        ASSERT_TRUE(box);
        const std::string where = box->gameObject().path();
        EXPECT_GE(box->Loots.size(), 2u) << where;
        EXPECT_LE(box->Loots.size(), 5u) << where;
        EXPECT_EQ(box->gameObject().child(0)->name(), "Lid") << where;
        std::set<std::string> kinds;
        for (GameObject* item : box->Loots) {
            EXPECT_FALSE(item->activeSelf()) << item->path();
            EXPECT_TRUE(item->getComponent<ItemDrop>()) << item->path();
            kinds.insert(item->tag());
            for (auto [key, n] : kGain.at(item->tag())) expected[key] += n;
        }
        EXPECT_GE(kinds.size(), 2u) << where << ": mixed kinds";

        // Looted as the box's gate and the loot animation would do it.
        box->player = &player.gameObject();
        player.looting = true;
        player.lootbox = &box->gameObject();
        for (int tap = 0; tap < 3; ++tap) {
            player.lootanim();
            rt.frame(kDt);
        }
        EXPECT_TRUE(box->Empty) << where;
        for (int i = 0; i < 4 * 60; ++i) rt.frame(kDt);
        for (GameObject* item : box->Loots) {
            EXPECT_FALSE(item->activeSelf()) << item->path() << " came back";
            EXPECT_EQ(item->parent(), &box->gameObject()) << item->path();
        }
    }
    for (auto [key, n] : expected) EXPECT_EQ(session->store().get(key), n) << key;
}

}  // namespace
}  // namespace holdout
