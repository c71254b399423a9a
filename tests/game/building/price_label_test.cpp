// The price labels over the city's unlock points: what each still owes, with its icon, and where they
// stand on the screen: beneath the HUD and never over its panels, on wide and on 4:3 screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Loader.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenPoint.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIService.h"
#include "game/building/UnlockNextCity.h"
#include "game/building/UnlockScaffold.h"
#include "game/building/priceLabel.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

// The HUD's panels that are on screen after the tutorial.
constexpr const char* kPanels[] = {"Canvas/Health",      "Canvas/Stock",       "Canvas/Kills",
                                   "Canvas/DayGauge",    "Canvas/LootHint",    "Canvas/ItemBtn",
                                   "Canvas/Ammo/Pistol", "Canvas/Ammo/Assault"};

// A screen rectangle in pixels, held as its low and high corners. The comparisons are strict, so
// rectangles that merely share an edge do not overlap: spans 0 to 10 and 10 to 20 fail on 10 < 10.
struct Rect {
    Vec2 lo, hi;
    bool overlaps(const Rect& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

// Takes the first component that casts to UIElement. An object without one throws, so a panel that
// lost its element fails the test instead of being skipped.
const UIElement& elementOf(const GameObject& o) {
    for (const auto& c : o.components())
        if (const auto* e = dynamic_cast<const UIElement*>(c.get())) return *e;
    throw std::runtime_error("no user interface element on " + o.path());
}

Rect rectOf(const UIElement& e) {
    Rect r;
    e.screenRect(&r.lo, &r.hi);
    return r;
}

// The built-in city after the tutorial with nothing to pay, so that a point can be moved anywhere.
struct CityLabels {
    test::SimFixture f;
    // Stays null when the city fails to load, so a test must assert it before calling at(),
    // label() or player(), which go through it.
    Scene* scene = nullptr;

    explicit CityLabels(Vec2 screen) {
        f.runtime.setScreenSize(screen);
        // The store is filled before the scene begins, because points read their stored progress
        // at load. Having no wood or metal also keeps a point moved onto the player from draining.
        f.store.set("tut", 6);
        f.store.set("wood", 0);
        f.store.set("metal", 0);
        f.store.set("pistolAmmo", 10);
        const std::filesystem::path dir = HOLDOUT_CONTENT_DIR;
        std::string error;
        auto loaded = loadSceneFile(f.runtime, 0, dir / "city.json", LoadOptions{dir}, &error);
        EXPECT_TRUE(loaded) << error;
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so the failure is
        // recorded with EXPECT_TRUE and the scene is left null for the test to catch.
        if (!loaded) return;
        scene = &f.runtime.setScene(std::move(loaded));
        f.begin();
        f.step(2);
    }
    GameObject& at(const std::string& path) {
        GameObject* o = scene->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    priceLabel& label(const std::string& name) {
        return *at("WorldLabels/" + name).getComponent<priceLabel>();
    }
    Vec3 player() { return at("Player").position(); }
};

TEST(PriceLabels, ShowTheIconAndTheCountStillOwedOfEachQuantity) {
    struct Case {
        const char* name;
        const char* point;
        // Sets the point's counters just before the label is updated. The rows then list what must
        // show, in order; a row beyond the list must be hidden.
        std::function<void(GameObject&)> paid;
        std::vector<std::pair<const char*, const char*>> rows;  // icon, count
    };
    const std::vector<Case> cases{
        {"nothing paid: wood over metal", "Watchtower", [](GameObject&) {}, {{"wood", "6"}, {"metal", "2"}}},
        {"some paid",
         "Watchtower",
         [](GameObject& p) {
             // The label shows need less count: wood 6 - 4 leaves 2 and metal 2 - 1 leaves 1.
             p.getComponent<UnlockScaffold>()->moneynum = 4;
             p.getComponent<UnlockScaffold>()->moneynum1 = 1;
         },
         {{"wood", "2"}, {"metal", "1"}}},
        {"the wood paid in full leaves the metal alone",
         "Watchtower",
         [](GameObject& p) {
             p.getComponent<UnlockScaffold>()->moneynum = 6;
             // The cases share one city, so the 1 left here by the case before must be cleared for
             // the metal row to read 2 again. With no wood owed, metal moves up into row 0.
             p.getComponent<UnlockScaffold>()->moneynum1 = 0;
         },
         {{"metal", "2"}}},
        {"the dog house takes wood only", "DogHouse", [](GameObject&) {}, {{"wood", "40"}}},
        {"the next city takes kills",
         "NextCity",
         [](GameObject& p) { p.getComponent<UnlockNextCity>()->killnum = 37; },
         {{"kills", "63"}}},
    };
    CityLabels city({1280, 720});
    ASSERT_TRUE(city.scene);
    for (const Case& c : cases) {
        GameObject& point = city.at(std::string("Building/Points/") + c.point);
        point.setPosition(city.player() + Vec3(0, 0, 4));  // where the camera looks
        c.paid(point);
        priceLabel& label = city.label(c.point);
        // Called by hand so that the label takes the new place and counters at once. No frame runs
        // in between, so physics and the point's own routines cannot change them.
        label.Update();
        ASSERT_TRUE(label.back->gameObject().activeSelf()) << c.name;
        for (size_t i = 0; i < 2; ++i) {
            const bool shown = i < c.rows.size();
            ASSERT_EQ(label.rows[i]->activeSelf(), shown) << c.name << " row " << i;
            if (!shown) continue;
            EXPECT_EQ(label.icons[i]->icon, c.rows[i].first) << c.name;
            EXPECT_EQ(label.counts[i]->text, c.rows[i].second) << c.name;
            // At least 28 pixels tall at 720 lines, the icon as the count.
            const Rect r = rectOf(*label.counts[i]);
            EXPECT_GE(label.counts[i]->fontSize, 28) << c.name;
            EXPECT_GE(rectOf(*label.icons[i]).hi.y - rectOf(*label.icons[i]).lo.y, 28) << c.name;
            EXPECT_GE(r.hi.y - r.lo.y, 28) << c.name;
        }
    }
}

TEST(PriceLabels, NeverLieOverTheHudPanelsOnWideAndSquarerScreens) {
    // Two 16:9 and two 4:3 sizes, each with and without a tutorial line, give eight passes. Each
    // loads its own city, so no moved point or switched panel carries over.
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{960, 720}, Vec2{1024, 768}})
        for (const char* line : {"", "Loot the crate: tap it 3 times"}) {
            SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + " \"" + line +
                         "\"");
            CityLabels city(screen);
            ASSERT_TRUE(city.scene);
            city.at("Canvas/DayGauge").setActive(true);
            // A tutorial line takes its band of the screen while it shows.
            Text& tutText = *city.at("Canvas/TutText").getComponent<Text>();
            tutText.text = line;
            tutText.setEnabled(*line != 0);
            std::vector<Rect> panels;
            // Panels that are inactive, themselves or through a parent, take no room and are left
            // out. The count check below keeps the sweep from passing merely because there was
            // nothing to overlap.
            for (const char* p : kPanels)
                if (GameObject& o = city.at(p); o.activeInHierarchy()) panels.push_back(rectOf(elementOf(o)));
            ASSERT_GE(panels.size(), 4u);
            // Added after the count check, so the tutorial line cannot stand in for a missing HUD
            // panel.
            if (*line) panels.push_back(rectOf(tutText));

            // The watchtower's point swept over the whole view, its label following it.
            GameObject& point = city.at("Building/Points/Watchtower");
            priceLabel& label = city.label("Watchtower");
            const Image& back = *label.back;
            const Vec3 centre = city.player();
            // These counts prove that the sweep tested something: that the label was visible, that
            // it had to be moved aside, and that it could use the tutorial band when free.
            int shown = 0, pushed = 0, overText = 0;
            // Whole steps, which a float holds exactly, so both ends are included: 47 depths by 73
            // widths, or 3431 places.
            for (float dz = -16; dz <= 30; dz += 1)
                for (float dx = -36; dx <= 36; dx += 1) {
                    point.setPosition(centre + Vec3(dx, 0, dz));
                    label.Update();
                    if (!back.gameObject().activeSelf()) continue;
                    ++shown;
                    const Rect r = rectOf(back);
                    // An assertion rather than an expectation, so the first overlap ends the test
                    // with its offset instead of reporting thousands of places.
                    for (const Rect& p : panels) ASSERT_FALSE(r.overlaps(p)) << "at " << dx << ", " << dz;
                    // Adds 1 for an overlap and 0 otherwise. While a line shows, its rectangle is
                    // also among the panels, so the count matters only in the passes without one.
                    overText += r.overlaps(rectOf(tutText));
                    Vec3 anchor;
                    ASSERT_TRUE(
                        screenPointOf(*city.scene, point.position() + Vec3(0, label.height, 0), &anchor));
                    // An unmoved label is centred on its anchor in x and has its low y edge there.
                    // A pixel of slack absorbs rounding: a back from 600 to 680 has its centre at
                    // 640, so an anchor at 640.5 counts as unmoved and one at 642 as pushed.
                    if (std::fabs((r.lo.x + r.hi.x) / 2 - anchor.x) > 1 || std::fabs(r.lo.y - anchor.y) > 1)
                        ++pushed;
                }
            EXPECT_GT(shown, 300) << "the label shows over most of the view";
            EXPECT_GT(pushed, 0) << "some places put it under a panel";
            if (!*line) {
                EXPECT_GT(overText, 0) << "a hidden tutorial line takes no room";
            }

            // Drawn beneath the HUD: every label element comes before the HUD's in drawing order.
            const auto order = city.scene->service<UIService>().elementsInDrawOrder();
            const auto first = std::find_if(order.begin(), order.end(), [&](const UIElement* e) {
                return &e->gameObject() == &city.at("Canvas/Health");
            });
            const auto labelAt = std::find(order.begin(), order.end(), label.back);
            // The iterators compare by place in the drawing order. A label missing from it would
            // give end(), which is not before the health panel, so that fails too.
            EXPECT_LT(labelAt, first);
        }
}

}  // namespace
}  // namespace holdout
