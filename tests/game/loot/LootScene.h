#pragma once
// A small scene for the loot tests: a player with its loot panel (a slider), its ammunition labels,
// its smoke and `max` effects and the guide line's renderer; the camera rig with the resource labels
// and the resource panel; and boxes made to order, each with a lid, a solid body, its animation
// controller and items.
//
// The player's body is a solid capsule on a kinematic body, so it stays where a test puts it.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/loot/ItemDrop.h"
#include "game/loot/LootBox.h"
#include "game/loot/loadItems.h"
#include "game/loot/resources.h"
#include "game/movement/cameramovement.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "support/SimFixture.h"

namespace holdout::test {

inline const std::string kLootBoxController = std::string(HOLDOUT_CONTENT_DIR) + "/anim/lootbox.json";

struct LootScene {
    static constexpr const char* kResources[] = {"wood", "metal", "gasoline", "glass", "aid", "shield"};
    // Far from every box: the player walks in when the test moves it.
    inline static const Vec3 kAway{0, 0, -30};

    SimFixture f;
    GameObject& playerObj = f.object("Player");
    Rigidbody& body = playerObj.addComponent<Rigidbody>();
    CapsuleCollider& capsule = playerObj.addComponent<CapsuleCollider>();
    Player& player = playerObj.addComponent<Player>();
    AmmoPanels ammo{f, player};
    GameObject& lootUI = f.object("LootUI");
    Slider& slider = f.object("Slider", &lootUI).addComponent<Slider>();
    ParticleEffect& smoke = f.object("SmokeExpl", &playerObj).addComponent<ParticleEffect>();
    ParticleEffect& max = f.object("Max", &playerObj).addComponent<ParticleEffect>();
    LineRenderer& line = f.object("Line").addComponent<LineRenderer>();
    GameObject& cam = f.object("Camera");
    cameramovement& rig = cam.addComponent<cameramovement>();
    loadItems& hud = cam.addComponent<loadItems>();
    resources& panel = cam.addComponent<resources>();
    std::vector<Text*> labels;  // in the order of kResources

    explicit LootScene(uint64_t seed = 1) : f(seed) {
        playerObj.setTag("Player");
        playerObj.setPosition(kAway);
        body.isKinematic = true;
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        capsule.center = {0, 0.9f, 0};
        player.scavenge = true;
        player.lootUI = &lootUI;
        player.smokeExpl = &smoke;
        player.max = &max;
        player.lineRenderer = &line;
        lootUI.setActive(false);

        cam.setTag("MainCamera");
        rig.target = &playerObj;
        rig.running = true;
        for (const char* r : kResources) labels.push_back(&f.object(r, &cam).addComponent<Text>());
        hud.wood = labels[0];
        hud.metal = labels[1];
        hud.gasoline = labels[2];
        hud.glass = labels[3];
        hud.aid = labels[4];
        hud.shield = labels[5];
        panel.items = &f.object("Items", &cam);
        panel.itembtn = &f.object("ItemBtn", &cam);
        panel.items->setActive(false);
        panel.itembtn->setActive(false);
    }

    // An item resting above the box's body; tag "" makes one without an ItemDrop.
    GameObject& addItem(LootBox& box, const std::string& tag, bool drops = true) {
        auto& item = f.object("Item", &box.gameObject());
        item.setTag(tag.empty() ? "Untagged" : tag);
        item.setLocalPosition({0, 1.3f, 0});
        item.setLocalScale({0.3f, 0.3f, 0.3f});
        item.setActive(false);
        if (drops) {
            item.addComponent<Rigidbody>();
            item.addComponent<SphereCollider>().radius = 0.5f;
            item.addComponent<ItemDrop>();
        }
        box.Loots.push_back(&item);
        return item;
    }

    // A box with its trigger volume, lid, solid body and animation controller, and one item per tag.
    LootBox& addBox(const Vec3& at, const std::vector<std::string>& tags = {"wood", "metal"}) {
        auto& o = f.object("Box");
        o.setPosition(at);
        auto& trigger = o.addComponent<BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {2.5f, 2, 2.5f};
        trigger.center = {0, 1, 0};
        o.addComponent<Animator>().controller = kLootBoxController;
        auto& box = o.addComponent<LootBox>();
        box.x = -110;
        f.object("Lid", &o).setLocalPosition({0, 1, 0});
        auto& solid = f.object("Body", &o);
        solid.setLocalPosition({0, 0.45f, 0});
        solid.addComponent<BoxCollider>().size = {1, 0.9f, 1};
        for (const auto& t : tags) addItem(box, t);
        return box;
    }

    GameObject& lid(LootBox& box) { return *box.gameObject().child(0); }

    void begin() {
        f.begin();
        f.step();
    }
    // Puts the player into the box's volume and lets the physics notice.
    void walkInto(LootBox& box) {
        playerObj.setPosition(box.gameObject().position() + Vec3(0, 0, -0.5f));
        f.step(2);
    }
    // Time enough for every revealed item to fly home and land back in its box.
    void settle(double seconds = 6) { f.simulate(seconds); }
};

}  // namespace holdout::test
