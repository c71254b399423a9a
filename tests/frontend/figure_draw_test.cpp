// Figures as drawn: parts in place of the meshes they replace, lying on the ground once dead, carried
// things in the hand, the boss of the city clearly bigger than its zombies.
#ifdef HOLDOUT_HAVE_FRONTEND

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/Game.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Figure.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "frontend/FigureDraw.h"
#include "frontend/Font.h"
#include "frontend/SceneDraw.h"
#include "support/SimFixture.h"

namespace holdout::frontend {
namespace {

// The highest and lowest centre of what is drawn as boxes and spheres.
struct Span {
    // Starting values beyond any real height, so the first instance replaces both. With nothing
    // drawn, low stays above high and count stays 0.
    float low = 1e9f, high = -1e9f;
    size_t count = 0;
};
// Reads the opaque list of one shape only and takes the centres, not the edges: a part's own
// extent reaches beyond the heights returned.
Span spanOf(const DrawList& d, Shape shape) {
    Span s;
    for (const MeshInstance& m : d.opaque[static_cast<size_t>(shape)]) {
        s.low = std::min(s.low, m.pos[1]);
        s.high = std::max(s.high, m.pos[1]);
        ++s.count;
    }
    return s;
}

class FigureDraw : public ::testing::Test {
protected:
    // From 10 m up and 10 m back, a 45 degree pitch points the camera at the world origin, where
    // the tests place their figures.
    FigureDraw() {
        auto& cam = f.object("Camera");
        cam.setTag("MainCamera");
        cam.setLocalPosition({0, 10, -10});
        cam.setLocalEulerAngles({45, 0, 0});
        cam.addComponent<Camera>();
    }
    // Refills the one shared list and returns a reference to it. Anything needed from an earlier
    // frame must be copied out before the next call, as the Span results are.
    const DrawList& draw() {
        buildDrawList(f.scene(), {1280, 720}, font, overlay, list);
        return list;
    }
    test::SimFixture f;
    Font font;
    Overlay overlay;
    DrawList list;
};

TEST_F(FigureDraw, AZombieStandsInPlaceOfItsMeshesAndLiesDownWhenDead) {
    auto& z = f.object("Zombie");
    std::string error;
    // The walk state loops and die lasts 1.2 s; the simulated time further down is chosen to go
    // past that end.
    auto controller = AnimatorController::parse(
        R"({"layers": [{"name": "Base", "entry": "walk",
            "states": {"walk": {"loop": true}, "die": {"duration": 1.2}}}]})",
        error);
    ASSERT_TRUE(controller) << error;
    z.addComponent<Animator>().setController(controller);
    auto& body = f.object("Body", &z);
    body.setLocalPosition({0, 0.85f, 0});
    auto& capsule = body.addComponent<MeshRenderer>();
    capsule.shape = "capsule";
    auto& fig = z.addComponent<Figure>();
    fig.kind = "zombie";
    // Names the object whose mesh the figure stands in for, which is why the capsule must be
    // missing from the drawn list.
    fig.replaces = {&body};
    f.begin();
    f.step();

    // The argument draws the frame; the checks that follow read the same frame through list
    // without building it again.
    Span standing = spanOf(draw(), Shape::Box);
    EXPECT_TRUE(list.opaque[static_cast<size_t>(Shape::Capsule)].empty()) << "the capsule is left out";
    EXPECT_GE(standing.count, 10u) << "legs, arms, torso";
    EXPECT_GT(spanOf(list, Shape::Sphere).high, 1.5f) << "a head at a person's height";
    EXPECT_LT(standing.low, 0.2f) << "feet on the ground";

    z.getComponent<Animator>()->play("die");
    // 1.5 s is more than the 1.2 s of the die state, so the pose measured is the final one and not
    // a moment of the fall.
    f.simulate(1.5);
    const Span lying = spanOf(draw(), Shape::Box);
    // The same number of boxes as when standing: the figure is laid down by moving its parts, not
    // by leaving some out.
    EXPECT_EQ(lying.count, standing.count);
    EXPECT_LT(lying.high, 0.55f) << "every part lies near the ground";
    EXPECT_LT(spanOf(list, Shape::Sphere).high, 0.55f);
    EXPECT_GT(lying.low, -0.1f) << "and none under it";

    // Its meshes show again when the figure is switched off.
    fig.setEnabled(false);
    // Only the figure component is switched off, and the one capsule it replaced is drawn again in
    // the next frame without a step between.
    EXPECT_EQ(draw().opaque[static_cast<size_t>(Shape::Capsule)].size(), 1u);
}

TEST_F(FigureDraw, ASeatedSurvivorHidesWithTheBodyItStandsFor) {
    // Seated in a vehicle, the survivor's body meshes are switched off: the figure goes with them.
    auto& p = f.object("Player");
    auto& body = f.object("Body", &p);
    auto& mesh = body.addComponent<MeshRenderer>();
    auto& fig = p.addComponent<Figure>();
    fig.replaces = {&body};
    f.begin();
    f.step();
    EXPECT_GT(draw().opaque[static_cast<size_t>(Shape::Box)].size(), 5u);
    // Only the replaced mesh is switched off, while the figure and both objects stay on. The empty
    // box list that follows therefore shows that the figure takes its visibility from that mesh.
    mesh.setEnabled(false);
    EXPECT_TRUE(draw().opaque[static_cast<size_t>(Shape::Box)].empty());
}

TEST_F(FigureDraw, ThingsHeldMoveWithTheHand) {
    auto& p = f.object("Player");
    auto& bat = f.object("Bat", &p);
    auto& blade = f.object("Blade", &bat);
    // The mesh sits on a child of the bat, while held names the bat itself, so what is drawn below
    // a held object has to move with it.
    blade.setLocalPosition({0.36f, 1.25f, 0.3f});
    blade.addComponent<MeshRenderer>().shape = "cylinder";
    auto& fig = p.addComponent<Figure>();
    fig.held = {&bat};
    f.begin();
    f.step();
    // Standing, the hand hangs at the side: the bat comes down and back from its place in content.
    const auto& c = draw().opaque[static_cast<size_t>(Shape::Cylinder)];
    ASSERT_EQ(c.size(), 1u);
    // The blade must be drawn at least 0.1 m below its place in the scene, which means under 1.15
    // m.
    EXPECT_LT(c[0].pos[1], 1.25f - 0.1f);
    EXPECT_TRUE(approxEqual(blade.position(), {0.36f, 1.25f, 0.3f})) << "the game's transform is untouched";
}

TEST_F(FigureDraw, AHitShowsItsDamageOnlyWhenNumbersAreSwitchedOn) {
    std::string error;
    if (!font.load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &error))
        GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    auto& z = f.object("Zombie");
    auto& hp = z.addComponent<ParticleEffect>();  // any integer field serves as the health watched
    hp.count = 5;
    auto& fig = z.addComponent<Figure>();
    fig.kind = "zombie";
    // The watched value is found by the component's and the field's names, given as strings, so
    // any registered integer can stand in for health.
    fig.hpComponent = "ParticleEffect";
    fig.hpField = "count";
    f.begin();
    f.step();
    // Draws afresh on each call and counts vertices of the text kind, so a change of the overlay
    // shows without a step.
    auto text = [&] {
        draw();
        return std::count_if(list.hud.begin(), list.hud.end(),
                             [](const HudVertex& v) { return v.kind == static_cast<float>(HudKind::Text); });
    };
    EXPECT_EQ(text(), 0);
    hp.count = 3;
    f.step();
    EXPECT_EQ(text(), 0) << "off by default";
    overlay.damageNumbers = true;
    // The hit from 5 to 3 was taken before the switch was turned on, and no step lies between: the
    // switch governs only the drawing. Each glyph is two triangles, so "-2" gives 2 * 6 = 12
    // vertices.
    EXPECT_EQ(text(), 2 * 6) << "\"-2\": two glyphs";
    f.simulate(1.0);
    EXPECT_EQ(text(), 0) << "gone after a moment";
}

TEST(FigureDrawCity, TheBossStandsClearlyBiggerThanItsZombies) {
    SessionOptions so;
    so.sets = {{"tut", 6}};
    std::string error;
    auto session = openSession(so, &error);
    ASSERT_TRUE(session) << error;
    struct Size {
        float height = 0, width = 0;
    };
    // The standing figure's top and its shoulders' width, as drawn at its object's scale.
    auto measure = [](const Figure& fig) {
        // Works from the figure's parts in the default pose, so whatever animation the session is
        // in does not affect the sizes.
        std::vector<FigurePart> parts;
        figureParts(figureLook(fig), FigurePose{}, parts);
        // The absolute value keeps a mirrored object's size positive. The scale along y is used
        // for the width as well.
        const float k = std::fabs(fig.gameObject().lossyScale().y);
        Size s;
        for (const FigurePart& p : parts) {
            // The top edge is the part's centre plus half its height, then scaled: a centre at 1.5
            // with height 0.4 at scale 2 gives (1.5 + 0.2) * 2 = 3.4.
            s.height = std::max(s.height, (p.frame.position.y + p.size.y / 2) * k);
            s.width = std::max(s.width, p.size.x * k);
        }
        return s;
    };
    Size zombie, boss;
    int zombies = 0, bosses = 0;
    for (const Component* c : session->scene().components()) {
        const auto* fig = dynamic_cast<const Figure*>(c);
        if (!fig || fig->kind != "zombie") continue;
        const Size s = measure(*fig);
        // The comma expressions count the figure and also pick which record it goes into, by the
        // object's name.
        Size& into = fig->gameObject().name() == "Boss" ? (++bosses, boss) : (++zombies, zombie);
        into.height = std::max(into.height, s.height);
        into.width = std::max(into.width, s.width);
    }
    // Both groups must be present before their sizes are compared, since a group without figures
    // would keep the size 0.
    ASSERT_GT(zombies, 10);
    ASSERT_GT(bosses, 0);
    EXPECT_GT(zombie.height, 1.6f);
    // A ratio rather than a fixed height: zombies 1.7 m tall would ask for a boss above 2.38 m.
    EXPECT_GT(boss.height, zombie.height * 1.4f);
    EXPECT_GT(boss.width, zombie.width * 1.8f);
}

}  // namespace
}  // namespace holdout::frontend

#endif
