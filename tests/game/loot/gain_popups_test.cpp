// The "+3" popups over items as they arrive: the number each kind brings, its icon, and the rise and
// fade over the one who looted them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/ScreenPoint.h"
#include "engine/ui/Text.h"
#include "game/loot/LootScene.h"
#include "game/loot/gainPopups.h"

namespace holdout {
namespace {

// Adds a canvas, a camera and a pool of three switched-off popup labels to the loot scene, then
// watches the pool while items arrive. Two tests go through real looting, walking into a box and
// tapping three times; the last one puts the items into their collecting state by hand to control
// when they arrive. Everything is built before begin() runs, and results are read from the popups'
// active flag, text, icon, colour and position.
struct PopupScene : test::LootScene {
    GameObject& canvas = f.object("Canvas");
    gainPopups& gains = f.object("Gains", &canvas).addComponent<gainPopups>();

    PopupScene() {
        canvas.addComponent<Canvas>();
        cam.addComponent<Camera>();
        cam.setPosition(kAway + Vec3(0, 12, -10));
        cam.setLocalEulerAngles({45, 0, 0});
        for (int i = 0; i < 3; ++i) {
            auto& popup = f.object("Popup", &gains.gameObject());
            gains.popups.push_back(&popup.addComponent<Text>());
            // The icon has to stay the popup's first child, since lootAndWatch reads it through
            // child(0).
            f.object("Icon", &popup).addComponent<Icon>();
            popup.setActive(false);
        }
    }
    // Each popup as it comes up: its text and icon, in the order they come.
    struct Seen {
        std::string text, icon;
    };
    std::vector<Seen> lootAndWatch(LootBox& box, double seconds) {
        std::vector<Seen> seen;
        // Only a change from inactive to active is recorded, so a popup that stays up for many
        // frames counts once, and one reused after going dark counts again. Watching begins after
        // the taps, 3 x 0.5 s = 1.5 s in.
        std::vector<bool> was(gains.popups.size(), false);
        walkInto(box);
        for (int tap = 0; tap < 3; ++tap) {
            player.lootanim();
            f.simulate(0.5);
        }
        for (int frame = 0; frame < seconds * 60; ++frame) {
            f.step();
            for (size_t i = 0; i < gains.popups.size(); ++i) {
                const GameObject& o = gains.popups[i]->gameObject();
                if (o.activeSelf() && !was[i])
                    seen.push_back({gains.popups[i]->text, o.child(0)->getComponent<Icon>()->icon});
                was[i] = o.activeSelf();
            }
        }
        return seen;
    }
};

TEST(GainPopups, EachArrivingItemShowsWhatItBrings) {
    struct Case {
        std::vector<std::string> tags;
        std::vector<std::string> shown;  // text and icon, sorted
    };
    // Labels are sorted because the order of arrival is not part of the check. "shotgunammo" shows
    // the same "+8 ammo" as "ammo", and the "Untagged" item, though it has an ItemDrop, brings no
    // popup, which leaves one entry.
    for (const Case& c :
         {Case{{"wood", "metal"}, {"+3 metal", "+3 wood"}}, Case{{"ammo", "glass"}, {"+1 glass", "+8 ammo"}},
          Case{{"shotgunammo", "aid"}, {"+1 aid", "+8 ammo"}},
          Case{{"Untagged", "gasoline"}, {"+1 gasoline"}}}) {
        PopupScene s;
        LootBox& box = s.addBox({0, 0, 0}, c.tags);
        s.begin();
        const auto seen = s.lootAndWatch(box, 6);
        std::vector<std::string> shown;
        for (const auto& one : seen) shown.push_back(one.text + " " + one.icon);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.shown) << c.tags[0];
    }
}

TEST(GainPopups, RisesAndFadesOverTheLooterThenGoes) {
    PopupScene s;
    LootBox& box = s.addBox({0, 0, 0}, {"wood", "metal"});
    s.begin();
    s.walkInto(box);
    for (int tap = 0; tap < 3; ++tap) {
        s.player.lootanim();
        s.f.simulate(0.5);
    }
    Text& p = *s.gains.popups[0];
    GameObject& o = p.gameObject();
    // Waits at most 360 frames, 6 s, and stops on the frame the popup appears, so the position and
    // alpha taken below are its starting values.
    for (int i = 0; i < 6 * 60 && !o.activeSelf(); ++i) s.f.step();
    ASSERT_TRUE(o.activeSelf());
    Vec3 over;
    ASSERT_TRUE(
        screenPointOf(s.f.scene(), s.playerObj.position() + Vec3(0, gainPopups::kOverHead, 0), &over));
    EXPECT_NEAR(o.position().x, over.x, 1) << "over the looter";
    const float y0 = o.position().y, a0 = p.color.a;
    s.f.simulate(0.5);
    EXPECT_GT(o.position().y, y0 + 20) << "rising";
    EXPECT_LT(p.color.a, a0) << "fading";
    // 0.5 s + 0.6 s = 1.1 s since it appeared, just past its one second.
    s.f.simulate(0.6);
    EXPECT_FALSE(o.activeSelf()) << "gone after its second";
}

// Two items reaching the looter in one frame: two popups, the second standing above the first.
TEST(GainPopups, ArrivalsTogetherStandApart) {
    PopupScene s;
    LootBox& box = s.addBox({0, 0, 0}, {"wood", "ammo"});
    s.begin();
    // Both items are set collecting at the same point, 1 m beside the looter, so they arrive in
    // the same frame. They leave the box's hierarchy before being placed.
    for (GameObject* item : box.Loots) {
        item->setActive(true);
        auto& drop = *item->getComponent<ItemDrop>();
        drop.target = &s.playerObj;
        drop.rigidbody = item->getComponent<Rigidbody>();
        drop.rigidbody->setKinematic(true);
        drop.collect = true;
        item->setParent(nullptr, true);
        item->setPosition(s.playerObj.position() + Vec3(1, ItemDrop::kAimHeight, 0));
    }
    std::vector<Text*> shown;
    for (int i = 0; i < 60 && shown.size() < 2; ++i) {
        s.f.step();
        // Emptied each frame, so the list holds only popups that are up at the same moment, not
        // ones seen one after the other.
        shown.clear();
        for (Text* p : s.gains.popups)
            if (p->gameObject().activeSelf()) shown.push_back(p);
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0]->text, shown[1]->text) << "+3 and +8";
    // The absolute difference is used because either popup may be the upper one.
    EXPECT_GE(std::fabs(shown[0]->gameObject().position().y - shown[1]->gameObject().position().y),
              s.gains.stack - 0.01f);
    EXPECT_NEAR(shown[0]->gameObject().position().x, shown[1]->gameObject().position().x, 0.01f);
}

}  // namespace
}  // namespace holdout
