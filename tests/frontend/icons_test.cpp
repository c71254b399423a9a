// The icon atlas and the screen-edge vignette, as the frame's user interface draws them.
#ifdef HOLDOUT_HAVE_FRONTEND

#include "frontend/Icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "frontend/Font.h"
#include "frontend/SceneDraw.h"
#include "support/SimFixture.h"

namespace holdout::frontend {
namespace {

// Checks the vertices that icons and the vignette add to the user interface's list, by taking the
// bounds of all of them. The icon tests call addIcon directly with a centre, a size and a tint.
// The vignette test goes through a whole scene and buildDrawList, because there the screen's size
// matters and not the image's own.
struct Box {
    // Inverted extremes, so the first vertex sets all four sides.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box boundsOf(const std::vector<HudVertex>& hud) {
    Box b;
    for (const HudVertex& v : hud)
        b = {std::min(b.x0, v.x), std::min(b.y0, v.y), std::max(b.x1, v.x), std::max(b.y1, v.y)};
    return b;
}

// With the centre at (100, 50) and a 40 by 20 box, the smaller side gives a square of 20. Vertices
// may reach 30 from the centre, so x stays within 70 to 130 and y within 20 to 80.
TEST(IconAtlas, EveryNamedIconIsDrawnInsideItsSquare) {
    for (std::string_view name : Icon::names()) {
        std::vector<HudVertex> hud;
        // A wide box: the icon keeps square, on the smaller side.
        ASSERT_TRUE(addIcon(hud, name, {100, 50}, {40, 20}, 0, Color::white())) << name;
        ASSERT_FALSE(hud.empty()) << name;
        const Box b = boundsOf(hud);
        const std::string n(name);
        EXPECT_GE(b.x0, 100 - 20 * 1.5f) << n;
        EXPECT_LE(b.x1, 100 + 20 * 1.5f) << n;
        EXPECT_GE(b.y0, 50 - 20 * 1.5f) << n;
        EXPECT_LE(b.y1, 50 + 20 * 1.5f) << n;
        EXPECT_GT(b.x1 - b.x0, 20) << n << " fills most of its square";
    }
    std::vector<HudVertex> hud;
    // An unknown name is reported by the return value and must leave the list untouched.
    EXPECT_FALSE(addIcon(hud, "wod", {0, 0}, {10, 10}, 0, Color::white()));
    EXPECT_TRUE(hud.empty());
}

TEST(IconAtlas, TheTintFadesTheIcon) {
    std::vector<HudVertex> hud;
    addIcon(hud, "aid", {0, 0}, {10, 10}, 0, {1, 1, 1, 0.5f});
    // No vertex may be more opaque than the tint's alpha of 0.5.
    for (const HudVertex& v : hud) EXPECT_LE(v.a, 0.5f);
}

// The hit glow tints the screen's own edges, whatever the image's size and the screen's shape.
TEST(Vignette, CoversTheWholeScreenAt16By9And4By3) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{960, 720}, Vec2{2560, 1080}}) {
        test::SimFixture f;
        f.runtime.setScreenSize(screen);
        auto& canvas = f.object("Canvas");
        canvas.addComponent<Canvas>();
        auto& glow = f.object("Glow", &canvas);
        glow.setLocalPosition({640, 360, 0});
        auto& image = glow.addComponent<Image>();
        image.shape = "vignette";
        // Position and size fit the first screen exactly but neither of the others, which shows
        // that the vignette ignores them.
        image.size = {1280, 720, 0};
        image.color = {1, 0, 0, 0.6f};
        f.begin();
        f.step();
        Font font;
        DrawList d;
        buildDrawList(f.scene(), screen, font, Overlay{}, d);
        // One quad of two triangles.
        ASSERT_EQ(d.hud.size(), 6u) << screen.x;
        EXPECT_EQ(d.hud[0].kind, static_cast<float>(HudKind::Vignette));
        const Box b = boundsOf(d.hud);
        EXPECT_FLOAT_EQ(b.x0, 0) << screen.x;
        EXPECT_FLOAT_EQ(b.y0, 0) << screen.x;
        EXPECT_FLOAT_EQ(b.x1, screen.x) << screen.x;
        EXPECT_FLOAT_EQ(b.y1, screen.y) << screen.x;
    }
}

}  // namespace
}  // namespace holdout::frontend

#endif
