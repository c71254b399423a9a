// What hides the survivor fades to see-through and back, drawn back to front after the solid shapes;
// what the survivor is busy with and what moves stay solid.
#ifdef HOLDOUT_HAVE_FRONTEND

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/KeepInView.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/Font.h"
#include "frontend/SceneDraw.h"
#include "frontend/SeeThrough.h"
#include "support/SimFixture.h"

namespace holdout::frontend {
namespace {

// Each case asks whether the sight line from eye to point enters the shape and leaves it again
// before reaching the point. The line falls from y 10 to 1 as z runs from -10 to 6, so over z 1 to
// 3 it is between about 3.8 and 2.7 high: inside the 6 m wall, well over the 0.2 m kerb. The box
// holding the point is entered but not left, so it does not hide it.
TEST(FrontendSeeThrough, AShapeHidesAPointOnlyWhenWhollyBeforeIt) {
    const Vec3 eye{0, 10, -10}, point{0, 1, 6};
    const Quat none;
    struct Case {
        const char* what;
        Shape shape;
        Vec3 position, scale;
        Quat rotation;
        bool hides;
    } cases[] = {
        {"a wall across the sight line", Shape::Box, {0, 3, 2}, {4, 6, 2}, none, true},
        {"beside the sight line", Shape::Box, {8, 3, 2}, {4, 6, 2}, none, false},
        {"behind the point", Shape::Box, {0, 3, 10}, {4, 6, 2}, none, false},
        {"holding the point (the floor it stands in)", Shape::Box, {0, 1, 6}, {6, 3, 6}, none, false},
        {"a low kerb under the sight line", Shape::Box, {0, 0.1f, 2}, {4, 0.2f, 2}, none, false},
        // 2 m tall at scale 1: a column from the ground to 6 m.
        {"a tall cylinder across the line", Shape::Cylinder, {0, 3, 2}, {1, 3, 1}, none, true},
        {"a long wall along the line, off to its side", Shape::Box, {3, 3, 2}, {0.5f, 6, 8}, none, false},
        {"the same wall turned a quarter, across the line",
         Shape::Box,
         {3, 3, 2},
         {0.5f, 6, 8},
         Quat::euler(0, 90, 0),
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hidesPoint(c.shape, c.position, c.rotation, c.scale, eye, point), c.hides) << c.what;
}

class FrontendSeeThroughScene : public ::testing::Test {
protected:
    // Sets the camera and the survivor on x = 0 with the building between them. The tests change
    // these objects through the stored pointers, mostly before f.begin().
    FrontendSeeThroughScene() {
        f.runtime.setScreenSize({1280, 720});
        auto& cam = f.object("Camera");
        cam.setTag("MainCamera");
        cam.setLocalPosition({0, 10, -10});
        cam.setLocalEulerAngles({45, 0, 0});
        cam.addComponent<Camera>();
        survivor = &f.object("Survivor");
        survivor->setLocalPosition({0, 0, 6});
        survivor->addComponent<KeepInView>();
        // A child of the survivor, so its position is relative and it moves along when a test
        // moves the survivor.
        body = &shape("Body", "capsule", {0, 0.9f, 0}, {0.7f, 0.9f, 0.6f}, survivor);
        body->skinned = true;
        building = &shape("Building", "box", {0, 3, 2}, {4, 6, 2});
        beside = &shape("Beside", "box", {8, 3, 2}, {4, 6, 2});
        crate = &shape("Crate", "box", {0, 0.5f, 7.3f}, {1, 1, 1});              // being looted, just behind
        walker = &shape("Walker", "capsule", {0, 0.9f, 4}, {0.7f, 0.9f, 0.6f});  // a zombie in the line
        walker->skinned = true;
    }
    // The returned reference lets a test set the colour or the skinned flag on the spot.
    MeshRenderer& shape(const char* name, const char* kind, Vec3 pos, Vec3 scale,
                        GameObject* parent = nullptr) {
        auto& o = f.object(name, parent);
        o.setLocalPosition(pos);
        o.setLocalScale(scale);
        auto& m = o.addComponent<MeshRenderer>();
        m.shape = kind;
        return m;
    }
    // Every call refills the one shared list, so a reference kept from an earlier call shows the
    // newest drawing. With null memory there is no fade to follow: a hiding shape has its final
    // alpha at once.
    const DrawList& draw(DrawMemory* memory) {
        buildDrawList(f.scene(), {1280, 720}, font, overlay, list, memory);
        return list;
    }
    // Frames of `seconds`, each drawn, as the window draws them.
    void drawFor(double seconds, DrawMemory& memory) {
        // The small slack keeps rounding in the summed frame times from adding one frame too many.
        for (double t = 0; t < seconds - 1e-9; t += f.dt) {
            f.step();
            draw(&memory);
        }
    }
    // The drawn alpha of a shape at (x, z): 1 when solid.
    float alphaAt(float x, float z) const {
        // Positions are compared exactly, which works for whole numbers such as 0 and 2. A shape
        // missing from the transparent list reads as 1.
        for (const SeeThroughShape& t : list.transparent)
            if (t.instance.pos[0] == x && t.instance.pos[2] == z) return t.instance.color[3];
        return 1;
    }

    test::SimFixture f;
    Font font;
    Overlay overlay;
    DrawList list;
    GameObject* survivor = nullptr;
    MeshRenderer *body = nullptr, *building = nullptr, *beside = nullptr, *crate = nullptr, *walker = nullptr;
};

TEST_F(FrontendSeeThroughScene, OnlyTheStillShapeThatHidesTheSurvivorIsSeeThrough) {
    f.begin();
    f.step();
    const DrawList& d = draw(nullptr);
    // Fatal on a mismatch, because the next lines index the first entry.
    ASSERT_EQ(d.transparent.size(), 1u);
    EXPECT_EQ(d.transparent[0].instance.pos[2], 2) << "the building";
    EXPECT_NEAR(d.transparent[0].instance.color[3], kSeeThroughAlpha, 1e-5f);
    EXPECT_EQ(d.opaque[static_cast<int>(Shape::Box)].size(), 2u)
        << "the box beside and the crate being looted";
    EXPECT_EQ(d.opaque[static_cast<int>(Shape::Capsule)].size(), 2u) << "the survivor and the walker";

    // Without a kept object nothing fades.
    survivor->getComponent<KeepInView>()->setEnabled(false);
    // Drawn without memory again, so no fade under way could keep the building in the list.
    EXPECT_TRUE(draw(nullptr).transparent.empty());
}

TEST_F(FrontendSeeThroughScene, TheFadeIsSmoothBothWaysAndForgottenWhenDone) {
    DrawMemory memory;
    f.begin();
    f.step();
    draw(&memory);
    f.step();
    draw(&memory);
    // Read at the second drawing, one step after the first, when the fade must have begun but not
    // ended.
    const float early = alphaAt(0, 2);
    EXPECT_LT(early, 1);
    EXPECT_GT(early, kSeeThroughAlpha + 0.1f) << "one frame in, only part of the way";
    drawFor(Fades::kSeconds, memory);
    EXPECT_NEAR(alphaAt(0, 2), kSeeThroughAlpha, 1e-5f);

    // At x = 20 the sight line no longer crosses the building, so the same fade must run back from
    // its low end.
    survivor->setLocalPosition({20, 0, 6});  // out from behind it
    f.step();
    draw(&memory);
    EXPECT_GT(alphaAt(0, 2), kSeeThroughAlpha);
    EXPECT_LT(alphaAt(0, 2), 1) << "coming back, not snapped";
    drawFor(Fades::kSeconds, memory);
    EXPECT_TRUE(list.transparent.empty());
    // A finished fade must leave no entry behind, or the memory would grow with each shape ever
    // faded.
    EXPECT_EQ(memory.fades.size(), 0u);
}

// The balls are the farthest and the nearest shapes, at z 30 and -4, with both boxes between them
// at z 2. Sorting within each kind of shape would put the balls side by side, so a sphere at each
// end proves one order across kinds. Equal depths are allowed.
TEST_F(FrontendSeeThroughScene, SeeThroughShapesAreDrawnBackToFrontWhateverTheirShape) {
    building->color.a = 0.5f;  // glass by content too
    beside->color.a = 0.5f;
    shape("FarBall", "sphere", {8, 3, 30}, {2, 2, 2}).color.a = 0.5f;
    shape("NearBall", "sphere", {-6, 3, -4}, {2, 2, 2}).color.a = 0.5f;
    f.begin();
    f.step();
    const DrawList& d = draw(nullptr);
    ASSERT_EQ(d.transparent.size(), 4u);
    for (size_t i = 1; i < d.transparent.size(); ++i)
        EXPECT_GE(d.transparent[i - 1].depth, d.transparent[i].depth) << i;
    EXPECT_EQ(d.transparent.front().shape, Shape::Sphere);
    EXPECT_EQ(d.transparent.back().shape, Shape::Sphere);
}

}  // namespace
}  // namespace holdout::frontend

#endif
