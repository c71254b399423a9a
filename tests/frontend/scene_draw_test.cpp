// What a frame draws, read from a small scene: the drawing switch, materials, activity, the world
// pose with the animation's shown motion, effects, and the user interface.
#ifdef HOLDOUT_HAVE_FRONTEND

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/Sky.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/Font.h"
#include "frontend/SceneDraw.h"
#include "support/SimFixture.h"

namespace holdout::frontend {
namespace {

// Builds small scenes, runs them through the simulation fixture and reads the DrawList that
// buildDrawList makes of them, without a window. The usual order is to add objects, begin(), step
// or simulate, then draw(). Changes made after the last step show in the next draw, since the list
// is read from the scene's present state. Effects that run over several drawn frames, such as dawn
// and the camera shake, also need a DrawMemory handed to every one of those draws.
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Index of the box lists within both opaque and mirrored.
constexpr auto kBox = static_cast<size_t>(Shape::Box);

class FrontendSceneDraw : public ::testing::Test {
protected:
    FrontendSceneDraw() {
        // The same size as draw() passes on, so positions laid out by the canvas and the vertices
        // drawn share one pixel grid.
        f.runtime.setScreenSize({1280, 720});
        auto& cam = f.object("Camera");
        cam.setTag("MainCamera");
        cam.setLocalPosition({0, 10, -10});
        cam.setLocalEulerAngles({45, 0, 0});
        cam.addComponent<Camera>();
    }
    // Sets no shape: the renderer's default is the box, which is why the tests look for these
    // objects under kBox.
    MeshRenderer& box(const char* name, Vec3 pos, GameObject* parent = nullptr) {
        auto& o = f.object(name, parent);
        o.setLocalPosition(pos);
        return o.addComponent<MeshRenderer>();
    }
    // Refills the shared list without a memory, so nothing is carried over from earlier frames.
    // The returned reference shows the new content after any later draw.
    const DrawList& draw() {
        buildDrawList(f.scene(), {1280, 720}, font, overlay, list);
        return list;
    }
    // For effects that depend on earlier frames. The same memory must be passed each time, or the
    // effect has no past to continue from.
    const DrawList& draw(DrawMemory* memory) {
        buildDrawList(f.scene(), {1280, 720}, font, overlay, list, memory);
        return list;
    }
    Vec3 buildEye(DrawMemory& memory) { return draw(&memory).camera.eye; }
    static Vec3 pos(const MeshInstance& m) { return {m.pos[0], m.pos[1], m.pos[2]}; }
    // The weights add up to 1, so white has a luminance of 1 and colours can be compared by
    // brightness alone.
    static float luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

    test::SimFixture f;
    // Holds no glyphs until a test loads it, so tests that count text load the font files or skip.
    Font font;
    Overlay overlay;
    DrawList list;
};

TEST_F(FrontendSceneDraw, DrawsWhatIsSwitchedOnInItsMaterialAndWorldPose) {
    auto& shown = box("Shown", {1, 0, 0});
    box("Hidden", {2, 0, 0}).setEnabled(false);
    auto& parent = f.object("Parent");
    // Chosen so that position, scale and turn each matter: the child's (0, 0, 1) is doubled to (0,
    // 0, 2), turned to (2, 0, 0) and moved by 10, which gives x = 12.
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 2});
    parent.setLocalEulerAngles({0, 90, 0});
    box("Child", {0, 0, 1}, &parent);
    auto& off = f.object("Off");
    box("UnderOff", {3, 0, 0}, &off);
    off.setActive(false);
    auto& glass = box("Glass", {4, 0, 0});
    // The alpha below 1 is what moves this box from the opaque list to the transparent one.
    glass.color = {1, 1, 1, 0.5f};
    box("Mirror", {5, 0, 0}).gameObject().setLocalScale({-1, 1, 1});
    f.begin();
    f.step();

    shown.setMaterial(Color::white());  // a hit flash swaps the material between frames
    const DrawList& d = draw();
    // Shown and Child, in that order. Hidden, the box under the inactive parent, the glass and the
    // mirrored box must all be missing here.
    ASSERT_EQ(d.opaque[kBox].size(), 2u);
    EXPECT_TRUE(approxEqual(pos(d.opaque[kBox][0]), {1, 0, 0}));
    EXPECT_EQ(d.opaque[kBox][0].color[1], 1.0f);
    // The child sits 1 m ahead of its parent, turned right and doubled: 2 m along +x.
    EXPECT_NEAR(d.opaque[kBox][1].pos[0], 12, 1e-4f);
    EXPECT_NEAR(d.opaque[kBox][1].pos[2], 0, 1e-4f);
    EXPECT_EQ(d.opaque[kBox][1].scale[0], 2);
    ASSERT_EQ(d.transparent.size(), 1u);
    EXPECT_EQ(d.transparent[0].shape, Shape::Box);
    EXPECT_TRUE(approxEqual(pos(d.transparent[0].instance), {4, 0, 0}));
    // Mirrored, its faces wind the other way and are drawn apart, or culling would turn it inside out.
    ASSERT_EQ(d.mirrored[kBox].size(), 1u);
    EXPECT_TRUE(approxEqual(pos(d.mirrored[kBox][0]), {5, 0, 0}));
}

TEST_F(FrontendSceneDraw, ShowsTheAnimationsMotionWithoutMovingTheObject) {
    auto& body = f.object("Body");
    auto& an = body.addComponent<Animator>();
    std::string error;
    auto controller = AnimatorController::parse(
        R"({"layers": [{"name": "Base", "entry": "fall",
            "states": {"fall": {"duration": 0.5, "motion": {"tilt": [-90, 0, 0]}}}}]})",
        error);
    ASSERT_TRUE(controller) << error;
    an.setController(controller);
    auto& head = box("Head", {0, 1, 0}, &body);
    f.begin();
    // Twice the state's duration of 0.5 s, so the full tilt of -90 degrees is reached and held.
    f.simulate(1.0);

    const DrawList& d = draw();
    ASSERT_EQ(d.opaque[kBox].size(), 1u);
    // Fallen over backwards: the head, 1 m up, is drawn 1 m behind.
    EXPECT_NEAR(d.opaque[kBox][0].pos[1], 0, 1e-3f);
    EXPECT_NEAR(d.opaque[kBox][0].pos[2], -1, 1e-3f);
    // Game code that asks for the position gets the untilted place: the motion exists only in the
    // drawn list.
    EXPECT_TRUE(approxEqual(head.gameObject().position(), {0, 1, 0}));
}

TEST_F(FrontendSceneDraw, BurstParticlesLiveTheirLifetimeUnlessStoppedEarly) {
    auto& o = f.object("Sparks");
    auto& e = o.addComponent<ParticleEffect>();
    e.count = 8;
    // Longer than the particles' lifetime, so the check after 0.6 s tells the two apart: the
    // effect's second is not yet over, but its particles are gone.
    e.duration = 1;
    e.lifetime = 0.5f;
    f.begin();
    // Particles may land in either of two lists, so both are counted, at six vertices for a quad.
    auto quads = [&] {
        const DrawList& d = draw();
        return (d.effects.size() + d.glow.size()) / 6;
    };
    f.step();
    // Beginning the scene does not start the effect; it waits for play().
    EXPECT_EQ(quads(), 0u);

    e.play();
    f.step();
    EXPECT_EQ(quads(), 8u);
    f.simulate(0.6);
    EXPECT_EQ(quads(), 0u) << "past the particles' lifetime";

    e.play();
    f.step();
    // One step after the burst, well within the 0.5 s lifetime, so only the stop can explain that
    // no particle is left.
    e.stop();
    f.step();
    EXPECT_EQ(quads(), 0u) << "stopped before its duration";
}

TEST_F(FrontendSceneDraw, UserInterfaceOfScreenAndWorldCanvases) {
    if (!font.load(kRegular, kBold, nullptr))
        GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    auto& canvas = f.object("Canvas");
    canvas.addComponent<Canvas>();
    auto& label = f.object("Day", &canvas);
    label.setLocalPosition({640, 680, 0});
    auto& text = label.addComponent<Text>();
    text.text = "D1";
    text.size = {200, 60, 0};
    auto& hidden = f.object("Hidden", &canvas);
    hidden.addComponent<Image>().setEnabled(false);
    auto& world = f.object("Sign");  // at the world origin, where the camera looks
    world.addComponent<Canvas>().worldSpace = true;
    auto& price = f.object("Price", &world);
    price.addComponent<Text>().text = "12/30";
    f.begin();
    f.step();

    const DrawList& d = draw();
    // Counts text vertices inside a rectangle and divides by six. A glyph must lie wholly inside
    // to count in full, so the rectangles are drawn around the whole label.
    auto glyphsIn = [&](float x0, float y0, float x1, float y1) {
        return std::count_if(d.hud.begin(), d.hud.end(),
                             [&](const HudVertex& v) {
                                 return v.kind == static_cast<float>(HudKind::Text) && v.x >= x0 &&
                                        v.x <= x1 && v.y >= y0 && v.y <= y1;
                             }) /
               6;
    };
    // The rectangle is the label's own box: 640 plus or minus 100 across and 680 plus or minus 30
    // up.
    EXPECT_EQ(glyphsIn(540, 650, 740, 710), 2) << "the day label at the top centre";
    // The camera looks straight at the world origin, so the sign appears around the screen's
    // centre, (640, 360).
    EXPECT_EQ(glyphsIn(560, 300, 720, 420), 5) << "the world label where the camera looks";
    // Two glyphs of the day and five of the price make 42 vertices; a drawn image would add to
    // them.
    EXPECT_EQ(d.hud.size(), 7u * 6) << "nothing of the hidden image";
}

TEST_F(FrontendSceneDraw, UserInterfaceShowsTheAnimationsMotionAboutTheAnimatedObject) {
    auto& canvas = f.object("Canvas");
    canvas.addComponent<Canvas>();
    auto& gauge = f.object("Gauge", &canvas);
    gauge.setLocalPosition({640, 360, 0});
    auto& an = gauge.addComponent<Animator>();
    std::string error;
    auto controller = AnimatorController::parse(
        R"({"layers": [{"name": "Base", "entry": "turn",
            "states": {"turn": {"duration": 0.2, "motion": {"tilt": [0, 0, 90]}}}}]})",
        error);
    ASSERT_TRUE(controller) << error;
    an.setController(controller);
    auto& bar = f.object("Bar", &gauge);  // 50 px right of the gauge's centre, turned with it
    // Traced: the bar's centre (690, 360) lies (50, 0) from the gauge and turns to (0, 50), which
    // is (640, 410). Its 200 by 20 box becomes 20 by 200, hence x from 630 to 650 and y from 310
    // to 510.
    bar.setLocalPosition({50, 0, 0});
    bar.addComponent<Image>().size = {200, 20, 0};
    f.begin();
    // Past the state's 0.2 s, so the turn is complete.
    f.simulate(0.5);

    const DrawList& d = draw();
    ASSERT_EQ(d.hud.size(), 6u);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const HudVertex& v : d.hud) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    // A quarter turn counter-clockwise: the bar stands upright above the gauge's centre.
    EXPECT_NEAR(x0, 630, 0.1f);
    EXPECT_NEAR(x1, 650, 0.1f);
    EXPECT_NEAR(y0, 310, 0.1f);
    EXPECT_NEAR(y1, 510, 0.1f);
}

// The hour drawn from the rules' light colour and the day gauge; the rules' colour itself stays.
class FrontendSceneHour : public FrontendSceneDraw {
protected:
    // Puts the light and the sky on one object and points the sky at the gauge's image, which sits
    // under a panel of its own so that a test can hide the gauge by switching off the panel.
    FrontendSceneHour() {
        auto& sun = f.object("Sun");
        sun.setLocalEulerAngles({50, -30, 0});
        light = &sun.addComponent<Light>();
        light->color = kDay;
        sky = &sun.addComponent<Sky>();
        auto& canvas = f.object("Canvas");
        canvas.addComponent<Canvas>();
        panel = &f.object("DayGauge", &canvas);
        auto& fill = f.object("Fill", panel);
        gauge = &fill.addComponent<Image>();
        sky->gauge = &fill;
    }
    // With night set, a lamp is lit only once it is dark enough; without it, the lamp does not
    // wait for the night.
    PointLight& lamp(const char* name, Vec3 pos, bool night) {
        auto& o = f.object(name);
        o.setLocalPosition(pos);
        auto& l = o.addComponent<PointLight>();
        l.night = night;
        return l;
    }
    static constexpr Color kDay{1, 0.96f, 0.88f, 1};
    static constexpr Color kNight{0.7718594f, 0.6673193f, 0.8679245f, 1};

    // Set by the constructor and pointing into the fixture's scene, which owns the objects; valid
    // as long as f is.
    Light* light = nullptr;
    Sky* sky = nullptr;
    GameObject* panel = nullptr;
    Image* gauge = nullptr;
};

TEST_F(FrontendSceneHour, DuskFollowsTheGaugeAndTheNightIsDarkWithItsLampsLit) {
    lamp("Lamp", {0, 4, 0}, true);
    lamp("Lantern", {2, 2, 0}, false);
    f.begin();
    f.step();
    // All rows run on one scene, so the loop sets colour, fill and panel for each of them. No
    // DrawMemory is passed, so no row hands its darkness on to the next.
    struct Case {
        const char* when;
        Color light;
        float fill;
        bool panelShown;
        // Equal bounds demand an exact value, 0 for full day and 1 for night; only the dusk row
        // leaves a range.
        float darkestAtLeast, darkestAtMost;
        size_t lights;
    } cases[] = {
        {"morning: the sun outshines every light", kDay, 0.1f, true, 0, 0, 0},
        {"the gauge three quarters full: dusk starts", kDay, 0.75f, true, 0, 0, 0},
        {"late in the day: dusk", kDay, 0.9f, true, 0.3f, 0.8f, 2},
        {"the gauge hidden (the tutorial): no dusk", kDay, 0.9f, false, 0, 0, 0},
        {"night", kNight, 0, true, 1, 1, 2},
    };
    for (const Case& c : cases) {
        light->color = c.light;
        gauge->setFillAmount(c.fill);
        // Switching off the panel hides the gauge below it, and the same fill of 0.9 that gave
        // dusk a row earlier then counts for nothing.
        panel->setActive(c.panelShown);
        const DrawList& d = draw();
        EXPECT_GE(d.darkness, c.darkestAtLeast) << c.when;
        EXPECT_LE(d.darkness, c.darkestAtMost) << c.when;
        EXPECT_EQ(d.lights.size(), c.lights) << c.when << ": the night lamp lit only halfway into the dusk";
        EXPECT_EQ(d.lightColor.r, c.light.r) << c.when << ": the rules' colour is not changed";
        EXPECT_EQ(d.lightColor.b, c.light.b) << c.when;
        // True for the dusk row alone, whose bounds are 0.3 and 0.8.
        if (c.darkestAtLeast > 0.2f && c.darkestAtMost < 0.9f) {
            EXPECT_GT(d.horizon.r, d.horizon.b + 0.1f) << c.when << ": a warm horizon";
        }
        if (c.darkestAtLeast == 1) {
            EXPECT_LT(luminance(d.sunlight), 0.2f * luminance(c.light)) << "the night is dark";
            EXPECT_LT(luminance(d.horizon), 0.1f) << "and so is the horizon";
        }
    }
}

TEST_F(FrontendSceneHour, DawnBrightensOverItsSecondsWhenTheDayColourReturns) {
    DrawMemory memory;
    light->color = kNight;
    f.begin();
    f.step();
    // This draw is needed for more than its check: it gives the memory a night to brighten from.
    EXPECT_EQ(draw(&memory).darkness, 1);
    light->color = kDay;  // the wave cleared: the gauge starts again from empty
    gauge->setFillAmount(0);
    f.step();
    EXPECT_GT(draw(&memory).darkness, 0.95f) << "not at once";
    // The middle is given wide bounds, so the curve of the brightening may change as long as it is
    // clearly under way.
    f.simulate(sky->dawnSeconds / 2);
    const float half = draw(&memory).darkness;
    EXPECT_GT(half, 0.1f);
    EXPECT_LT(half, 0.9f);
    f.simulate(sky->dawnSeconds / 2);
    // The two halves add up to dawnSeconds since the first draw in the day colour, so the darkness
    // must be gone completely, not just nearly.
    EXPECT_EQ(draw(&memory).darkness, 0);
}

TEST_F(FrontendSceneHour, TheNearestLampsAreTakenAndAFlashPutsNoneOut) {
    light->color = kNight;
    // Twelve lamps 5 m apart, from z = 0 to z = 55. Each has its own z, which is how the lamps are
    // told apart further down.
    for (int i = 0; i < 12; ++i) lamp("Lamp", {0, 4, 5.0f * static_cast<float>(i)}, true);
    lamp("FarLamp", {0, 4, 400}, true);
    auto& flash = f.object("Flash");
    // Its height of 1 differs from the lamps' 4, so its light can be recognised in the list.
    flash.setLocalPosition({0, 1, 12});
    auto& e = flash.addComponent<ParticleEffect>();
    e.color = {1, 0.85f, 0.4f, 1};
    e.count = 4;
    e.duration = 0.1f;
    e.lifetime = 0.2f;
    f.begin();
    f.step();
    // A copy, because the next draw overwrites the shared list that these lights are compared
    // with.
    const std::vector<PointLightView> before = draw().lights;
    // Lamps may fill all places but those kept for flashes, so a flash finds room without pushing
    // a lamp out.
    const auto lamps = static_cast<size_t>(DrawList::kMaxLights - DrawList::kFlashLights);
    ASSERT_EQ(before.size(), lamps);
    // No kept object: nearest to where the camera looks, 20 m ahead of it.
    const Vec3 look = Vec3{0, 10, -10} + Quat::euler(45, 0, 0).forward() * 20;
    float reached = -1e9f;
    for (const PointLightView& l : before) {
        // Lights rank by distance less pos[3], not by distance alone: one 10 m away with 6 there
        // scores 4 and comes before one 7 m away with 2, which scores 5.
        const float reach = (Vec3{l.pos[0], l.pos[1], l.pos[2]} - look).length() - l.pos[3];
        EXPECT_GE(reach, reached) << "nearest first";
        reached = reach;
        EXPECT_LT(l.pos[2], 100) << "the far lamp is not taken";
    }

    e.play();
    f.step();
    const DrawList& d = draw();
    ASSERT_EQ(d.lights.size(), lamps + 1) << "the muzzle flash lights its surroundings";
    for (size_t i = 0; i < lamps; ++i)
        EXPECT_EQ(d.lights[i].pos[2], before[i].pos[2]) << "the same lamps lit";
    // The flash comes after all lamps, with the height and z of its object.
    EXPECT_EQ(d.lights.back().pos[1], 1);
    EXPECT_EQ(d.lights.back().pos[2], 12);
}

TEST_F(FrontendSceneDraw, AHitShakesTheDrawnEyeOnlyAndBriefly) {
    GameObject& cam = *f.scene().mainCamera();
    // Off at first, because the shake is set off by the cue being switched on.
    auto& glow = f.object("Glow");
    glow.setActive(false);
    auto& shake = cam.addComponent<CameraShake>();
    shake.cue = &glow;
    DrawMemory memory;
    f.begin();
    f.step();
    const Vec3 still = cam.position();
    // Without a memory the eye is exactly the camera's position.
    EXPECT_TRUE(approxEqual(draw().camera.eye, still));
    draw();
    // Shows the memory a frame with the cue still off, so that the next one is a change.
    EXPECT_TRUE(approxEqual(buildEye(memory), still));
    glow.setActive(true);  // the player is hurt
    f.step();
    const float moved = (buildEye(memory) - still).length();
    EXPECT_GT(moved, 0.01f);
    // The offset is a vector, so its length may exceed strength; 1.5 times is the limit allowed.
    EXPECT_LE(moved, shake.strength * 1.5f);
    EXPECT_TRUE(approxEqual(cam.position(), still)) << "the camera's own pose is the rules'";
    // Steps and draws in turn, as a running game would, with the cue left on throughout. The eye
    // must come to rest all the same, so a cue that stays on does not start the shake again.
    for (int i = 0; i < 30; ++i) {
        f.step();
        buildEye(memory);
    }
    EXPECT_TRUE(approxEqual(buildEye(memory), still))
        << "over after its seconds, though the glow still shows";
}

}  // namespace
}  // namespace holdout::frontend

#endif
