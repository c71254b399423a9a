// Dropped items: what each kind brings to the store, the flight to the looting player or the dog
// and the return to the box, and the items that have no one to fly to.

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/dogs/Dog.h"
#include "game/loot/LootScene.h"
#include "game/weapons/WeaponScene.h"

namespace holdout {
namespace {

using test::LootScene;

using Gains = std::map<std::string, int32_t>;

struct GainCase {
    const char* tag;
    Gains gains;  // over the defaults
};

// The value each key counts as while it is missing from the store. The first gain is added to it,
// so a pickup of 8 assault rounds on an empty store writes 32 + 8 = 40.
const Gains kDefaults{{"wood", 15},  {"metal", 0},       {"gasoline", 0},     {"glass", 0},      {"aid", 0},
                      {"shield", 0}, {"pistolAmmo", 10}, {"assaultAmmo", 32}, {"shotgunAmmo", 0}};

// Calls addresource() directly, without a flight. The last two tags bring nothing: "Wood" differs
// from "wood" only in case, so tags must match exactly.
TEST(ItemGains, EachTagAddsItsAmountToItsKeysAndRefreshesTheLabels) {
    for (const GainCase& c :
         {GainCase{"wood", {{"wood", 3}}}, GainCase{"metal", {{"metal", 3}}},
          GainCase{"gasoline", {{"gasoline", 1}}}, GainCase{"glass", {{"glass", 1}}},
          GainCase{"shield", {{"shield", 1}}}, GainCase{"aid", {{"aid", 1}}},
          GainCase{"ammo", {{"pistolAmmo", 8}, {"assaultAmmo", 8}}},
          GainCase{"assaultammo", {{"assaultAmmo", 8}}}, GainCase{"shotgunammo", {{"shotgunAmmo", 8}}},
          GainCase{"Untagged", {}}, GainCase{"Wood", {}}}) {
        LootScene s;
        LootBox& box = s.addBox({0, 0, 0}, {c.tag, "wood"});
        s.begin();
        box.Loots[0]->setActive(true);
        box.Loots[0]->getComponent<ItemDrop>()->addresource();
        for (const auto& [key, base] : kDefaults) {
            const auto it = c.gains.find(key);
            const int32_t expected = base + (it == c.gains.end() ? 0 : it->second);
            // A key the tag does not name must stay absent. Comparing values alone would miss an
            // item that writes the default back.
            if (it == c.gains.end())
                EXPECT_FALSE(s.f.store.has(key)) << c.tag << ": " << key << " untouched";
            else
                EXPECT_EQ(s.f.store.get(key), expected) << c.tag << ": " << key;
        }
        // The label shows the default while the key is absent: 18 after a wood item, 15 after the
        // others.
        const int32_t wood = s.f.store.has("wood") ? s.f.store.get("wood") : 15;
        EXPECT_EQ(s.labels[0]->text, std::to_string(wood)) << c.tag;
        EXPECT_EQ(s.player.ammos[1]->text,
                  std::to_string(s.f.store.has("assaultAmmo") ? s.f.store.get("assaultAmmo") : 32))
            << c.tag << ": the player's ammunition labels are refreshed too";
    }
}

// Wood starts one below the limit and gains 3, so a plain addition would overflow; it must stop at
// the maximum. The ammo item feeds two keys, and the full pistol count must not keep the assault
// count from going from 32 to 40.
TEST(ItemGains, AddsStopAtTheInt32Limit) {
    LootScene s;
    s.f.store.set("wood", std::numeric_limits<int32_t>::max() - 1);
    s.f.store.set("pistolAmmo", std::numeric_limits<int32_t>::max());
    LootBox& box = s.addBox({0, 0, 0}, {"wood", "ammo"});
    s.begin();
    for (GameObject* item : box.Loots) item->getComponent<ItemDrop>()->addresource();
    EXPECT_EQ(s.f.store.get("wood"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.f.store.get("pistolAmmo"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.f.store.get("assaultAmmo"), 40);
}

// Follows one item through its whole cycle: detached and flung, free under physics, kinematic
// while it flies and shrinks, then paid, hidden and put back. Everything changed on the way has to
// be restored, including parent, sibling index, local position, scale and the dynamic body.
TEST(ItemFlight, FlungOutItFliesToThePlayerAndReturnsHiddenToItsPlace) {
    LootScene s;
    LootBox& box = s.addBox({0, 0, 0}, {"metal", "wood"});
    GameObject& item = *box.Loots[0];
    item.setLocalRotation(Quat::euler(0, 30, 0));
    auto& drop = *item.getComponent<ItemDrop>();
    auto& itemBody = *item.getComponent<Rigidbody>();
    s.begin();
    s.walkInto(box);
    // Place and index are read before the tap, because lootanim() detaches the item and both would
    // then mean something else.
    const Vec3 place = item.localPosition();
    const int sibling = item.siblingIndex();
    ASSERT_EQ(sibling, 2) << "after the lid and the body";
    s.player.lootanim();
    EXPECT_EQ(drop.target, &s.playerObj);
    EXPECT_EQ(drop.parent, &box.gameObject());
    EXPECT_EQ(drop.sibling, sibling);
    EXPECT_EQ(item.parent(), nullptr) << "detached";
    s.playerObj.setPosition({0, 0, -8});  // a long flight to watch
    s.f.simulate(0.5);
    EXPECT_GT(item.position().y, 1.5f) << "flung up";
    // Brings the time since the tap to 1.25 s, just short of the 1.3 s of free flight; the next
    // 0.1 s crosses it. The two checks so bracket the switch to flying.
    s.f.simulate(0.75);
    EXPECT_FALSE(drop.collect) << "free for 1.3 s";
    EXPECT_FALSE(itemBody.isKinematic);
    s.f.simulate(0.1);
    EXPECT_TRUE(drop.collect) << "flying after 1.3 s";
    EXPECT_TRUE(itemBody.isKinematic);
    s.f.simulate(0.1);
    EXPECT_LT(item.localScale().x, 0.3f) << "shrinking";
    s.f.simulate(3);
    EXPECT_FALSE(drop.collect);
    EXPECT_FALSE(item.activeSelf());
    EXPECT_EQ(item.parent(), &box.gameObject());
    // The index matters because the lid is found as the box's first child, so items must return to
    // their own slot and not disturb the order.
    EXPECT_EQ(item.siblingIndex(), sibling);
    EXPECT_EQ(box.gameObject().child(0), &s.lid(box)) << "the lid stays the first child";
    EXPECT_TRUE(approxEqual(item.localPosition(), place));
    EXPECT_TRUE(approxEqual(item.localScale(), {0.3f, 0.3f, 0.3f}));
    EXPECT_FALSE(itemBody.isKinematic) << "dynamic again";
    EXPECT_EQ(s.f.store.get("metal"), 3);
    EXPECT_EQ(s.labels[1]->text, "3");
}

// Uses drop1(), which takes its target from the Dog above the item, where drop() looks for a box.
// The reward goes to the same store, and the item ends hidden under the dog again.
TEST(ItemFlight, ADogsItemFliesToTheDog) {
    LootScene s;
    auto& dogObj = s.f.object("Dog");
    dogObj.setPosition({10, 0, 10});
    dogObj.addComponent<NavMeshAgent>();
    dogObj.addComponent<Animator>();
    dogObj.addComponent<Dog>().player = &s.playerObj;
    auto& item = s.f.object("Bone", &dogObj);
    item.setTag("gasoline");
    item.setActive(false);
    item.addComponent<Rigidbody>();
    item.addComponent<SphereCollider>().radius = 0.2f;
    auto& drop = item.addComponent<ItemDrop>();
    s.begin();
    // The item is shown before drop1(), as a box shows its items when they are revealed.
    item.setActive(true);
    drop.drop1();
    EXPECT_EQ(drop.target, &dogObj);
    s.f.simulate(1.2);
    dogObj.setPosition({14, 0, 10});  // the item follows the dog as it moves
    s.f.simulate(3);
    EXPECT_FALSE(item.activeSelf());
    EXPECT_EQ(item.parent(), &dogObj);
    EXPECT_EQ(s.f.store.get("gasoline"), 1);
}

// drop() needs a box above the item and drop1() needs a dog; a box does not stand in for a dog.
// Without the right holder the call must change nothing: no target, no detaching, no push and no
// reward.
TEST(ItemFlight, AnItemWithNoOneToFlyToIsLeftAlone) {
    struct Case {
        const char* name;
        bool dog;  // drop1 instead of drop
        bool underBox;
    };
    for (const Case& c :
         {Case{"drop with no box above", false, false}, Case{"drop1 with no dog above", true, false},
          Case{"drop1 in a box", true, true}, Case{"drop at the root", false, false}}) {
        LootScene s;
        GameObject* holder = nullptr;
        // A null holder leaves the item at the root, so the parent check below also covers that
        // case.
        if (c.underBox)
            holder = &s.addBox({0, 0, 0}).gameObject();
        else if (std::string(c.name) != "drop at the root")
            holder = &s.f.object("Shelf");
        auto& item = s.f.object("Item", holder);
        item.setTag("wood");
        item.setPosition({0, 2, 0});
        // Without gravity, any change of position can only come from a push by the drop.
        item.addComponent<Rigidbody>().useGravity = false;
        auto& drop = item.addComponent<ItemDrop>();
        s.begin();
        if (c.dog)
            drop.drop1();
        else
            drop.drop();
        EXPECT_EQ(drop.target, nullptr) << c.name;
        EXPECT_EQ(item.parent(), holder) << c.name;
        // Three seconds is well past the 1.3 s after which a dropped item starts to fly, so a
        // flight begun by mistake would have shown.
        s.f.simulate(3);
        EXPECT_FALSE(drop.collect) << c.name;
        EXPECT_TRUE(approxEqual(item.position(), {0, 2, 0})) << c.name << ": not pushed";
        EXPECT_FALSE(s.f.store.has("wood")) << c.name;
    }
}

// A pickup during a fight: the gun writes back only the rounds it used, so the item's rounds stay.
TEST(ItemGains, AmmunitionCollectedDuringAFightSurvivesTheGunsWriteBack) {
    test::WeaponScene w;
    w.load(1, 50, 0, 0);
    w.addZombie({0, 0, 4});
    auto& boxObj = w.f.object("Box");
    boxObj.setPosition({0, 0, -3});
    boxObj.addComponent<Animator>();
    auto& box = boxObj.addComponent<LootBox>();
    // Linked by hand because nobody walks into this box, which is what normally sets its player.
    box.player = &w.playerObj;
    auto& item = w.f.object("Ammo", &boxObj);
    item.setTag("ammo");
    item.setLocalPosition({0, 1.3f, 0});
    item.setActive(false);
    item.addComponent<Rigidbody>();
    item.addComponent<SphereCollider>().radius = 0.2f;
    auto& drop = item.addComponent<ItemDrop>();
    auto& spare = w.f.object("Spare", &boxObj);  // a box holds two items at least
    spare.setActive(false);
    box.Loots = {&item, &spare};
    w.begin();
    // The gun must already be firing when the item is dropped, so that it holds its own count of
    // rounds while the store changes underneath it.
    w.stepUntilTargeted();
    w.f.simulate(0.5);
    ASSERT_TRUE(w.gun.shooting);
    item.setActive(true);
    drop.drop();
    // Stops as soon as the item is hidden, which marks it as collected; the bound of 600 frames
    // keeps a failed flight from hanging the test.
    for (int i = 0; i < 600 && item.activeSelf(); ++i) w.f.step();
    ASSERT_FALSE(item.activeSelf()) << "collected";
    // Read right after the pickup, so it includes the 8 new rounds while the gun still holds its
    // older, lower count.
    const int32_t before = w.stored("pistolAmmo");
    ASSERT_LT(w.gun.Ammo, before) << "the gun's own count does not know of the item";
    // Waits for the next shot's write. For example, 45 stored rounds become 53 with the pickup
    // while the gun still counts 45; the shot must leave 52 in both. Writing the gun's own count
    // back would store 44 and lose the item.
    for (int i = 0; i < 120 && w.stored("pistolAmmo") == before; ++i) w.f.step();
    EXPECT_EQ(w.stored("pistolAmmo"), before - 1) << "the next shot takes its one round off the 8 collected";
    EXPECT_EQ(w.gun.Ammo, before - 1);
    EXPECT_EQ(w.stored("assaultAmmo"), 8) << "and the assault rifle's";
}

}  // namespace
}  // namespace holdout
