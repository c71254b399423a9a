// The built-in city's HUD on screens of other shapes than 16:9: at 1280 x 720 every panel is where
// the content puts it; on a 19.5:9 phone (with and without its notch and home bar) and a 4:3 tablet
// every panel, and everything in it, is inside the safe area, and no two panels overlap; `holdout sim
// --screen` dumps them where they are.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "e2e/sim_dump.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIElement.h"

namespace holdout {
namespace {

struct Rect {
    float l, b, r, t;
};

// The panels that can show together, with their rectangles at 1280 x 720 and the sides of the
// screen they keep to (-1 left / bottom, 1 right / top, 0 neither).
struct Panel {
    const char* path;
    Rect at720;
    int x, y;
    bool overlapsByDesign = false;  // the loot hint runs under the stock counters' right end
};
const Panel kPanels[] = {
    {"Canvas/Health", {40, 666, 300, 694}, -1, 1},
    {"Canvas/Stock", {30, 614, 350, 654}, -1, 1},
    {"Canvas/Kills", {1100, 658, 1250, 702}, 1, 1},
    {"Canvas/DayGauge", {480, 665, 800, 695}, 0, 1},
    {"Canvas/Ammo/Pistol", {1090, 275, 1260, 325}, 1, 0},
    {"Canvas/Ammo/Assault", {1090, 215, 1260, 265}, 1, 0},
    {"Canvas/Ammo/Shotgun", {1090, 155, 1260, 205}, 1, 0},
    {"Canvas/ItemBtn", {15, 534, 135, 586}, -1, 1},
    {"Canvas/LootPanel", {420, 107, 860, 193}, 0, -1},
    {"Canvas/CloseVcl", {1085, 75, 1255, 145}, 1, -1},
    {"Canvas/LootHint", {340, 600, 940, 640}, 0, 1, true},
};

Rect rectOf(const UIElement& e) {
    Vec2 lo, hi;
    e.screenRect(&lo, &hi);
    return {lo.x, lo.y, hi.x, hi.y};
}

std::string str(const Rect& r) {
    return "(" + std::to_string(r.l) + ", " + std::to_string(r.b) + ") - (" + std::to_string(r.r) + ", " +
           std::to_string(r.t) + ")";
}

// The city after the tutorial, every panel shown, one frame laid out on this screen.
std::unique_ptr<Session> cityOn(Vec2 screen, ScreenInsets insets) {
    SessionOptions so;
    so.screen = screen;
    so.sets = {{"tut", 6}};
    std::string error;
    auto session = openSession(so, &error);
    EXPECT_TRUE(session) << error;
    if (!session) return nullptr;
    session->runtime().setSafeInsets(insets);
    for (const Panel& p : kPanels) {
        GameObject* o = session->scene().find(p.path);
        EXPECT_TRUE(o) << p.path;
        if (o) o->setActive(true);
    }
    session->runtime().frame(1.0f / 60);
    return session;
}

const UIElement* panelIn(Session& s, const Panel& p) {
    const GameObject* o = s.scene().find(p.path);
    return o ? o->getComponent<UIElement>() : nullptr;
}

TEST(HudLayout, At1280x720ThePanelsAreWhereTheContentPutsThem) {
    auto session = cityOn({1280, 720}, {});
    ASSERT_TRUE(session);
    for (const Panel& p : kPanels) {
        SCOPED_TRACE(p.path);
        const UIElement* e = panelIn(*session, p);
        ASSERT_TRUE(e && e->onScreen());
        const Rect r = rectOf(*e);
        EXPECT_NEAR(r.l, p.at720.l, 1e-3) << str(r);
        EXPECT_NEAR(r.b, p.at720.b, 1e-3) << str(r);
        EXPECT_NEAR(r.r, p.at720.r, 1e-3) << str(r);
        EXPECT_NEAR(r.t, p.at720.t, 1e-3) << str(r);
    }
}

TEST(HudLayout, OnPhonesAndTabletsEveryPanelIsInsideTheSafeAreaAndApart) {
    struct Case {
        const char* name;
        Vec2 screen;
        ScreenInsets insets;
    } cases[] = {
        {"phone 844x390", {844, 390}, {}},
        {"phone at ratio 3, notch and home bar", {2532, 1170}, {141, 141, 0, 63}},
        {"tablet 1024x768", {1024, 768}, {}},
        {"tablet at ratio 2, status bar", {2048, 1536}, {0, 0, 48, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = cityOn(c.screen, c.insets);
        ASSERT_TRUE(session);
        const Rect safe{c.insets.left, c.insets.bottom, c.screen.x - c.insets.right,
                        c.screen.y - c.insets.top};
        const float scale = session->scene().find("Canvas")->getComponent<Canvas>()->scaleFactor();
        std::vector<Rect> rects;
        for (const Panel& p : kPanels) {
            SCOPED_TRACE(p.path);
            const UIElement* e = panelIn(*session, p);
            ASSERT_TRUE(e && e->onScreen());
            const Rect r = rectOf(*e);
            rects.push_back(r);
            // As far from its sides of the safe area as from the same sides of the 1280 x 720 frame.
            if (p.x < 0) {
                EXPECT_NEAR(r.l - safe.l, p.at720.l * scale, 0.01f) << str(r);
            }
            if (p.x > 0) {
                EXPECT_NEAR(safe.r - r.r, (1280 - p.at720.r) * scale, 0.01f) << str(r);
            }
            if (p.y < 0) {
                EXPECT_NEAR(r.b - safe.b, p.at720.b * scale, 0.01f) << str(r);
            }
            if (p.y > 0) {
                EXPECT_NEAR(safe.t - r.t, (720 - p.at720.t) * scale, 0.01f) << str(r);
            }
            // The panel and what is drawn in it.
            std::vector<UIElement*> parts;
            e->gameObject().getComponentsInChildren(parts, false);
            for (const UIElement* part : parts) {
                const Rect pr = rectOf(*part);
                EXPECT_TRUE(pr.l >= safe.l - 0.01f && pr.b >= safe.b - 0.01f && pr.r <= safe.r + 0.01f &&
                            pr.t <= safe.t + 0.01f)
                    << part->gameObject().path() << " " << str(pr) << " is outside " << str(safe);
            }
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (kPanels[i].overlapsByDesign || kPanels[j].overlapsByDesign) continue;
                const Rect &a = rects[i], &b = rects[j];
                EXPECT_TRUE(a.r <= b.l || b.r <= a.l || a.t <= b.b || b.t <= a.b)
                    << kPanels[i].path << " " << str(a) << " overlaps " << kPanels[j].path << " " << str(b);
            }
    }
}

TEST(HudLayout, SimOnAWideScreenDumpsTheCornersWhereTheyAre) {
    // 844 x 390: the frame is 390 / 720 of its size; the health bar keeps its distance from the
    // left and the top, the kill counter from the right and the top.
    const auto dump = test::simDump("--screen 844x390 --frames 2 --set tut=6", "hud_844x390.json");
    const float s = 390.0f / 720;
    const auto& health = test::objectAt(dump, "Canvas/Health")["position"];
    const auto& kills = test::objectAt(dump, "Canvas/Kills")["position"];
    ASSERT_TRUE(health.is_array() && kills.is_array());
    EXPECT_NEAR(health[0].get<float>(), 170 * s, 1e-3);
    EXPECT_NEAR(health[1].get<float>(), 390 - (720 - 680) * s, 1e-3);
    EXPECT_NEAR(kills[0].get<float>(), 844 - (1280 - 1175) * s, 1e-3);
    EXPECT_NEAR(kills[1].get<float>(), 390 - (720 - 680) * s, 1e-3);
}

}  // namespace
}  // namespace holdout
