// The user interface: the canvas layout, the hit test, the clamps of fills and sliders, buttons
// pressed directly and through the pointer, and the load-time checks of UI content.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/content/Dump.h"
#include "engine/content/Loader.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIService.h"
#include "support/SimFixture.h"

namespace holdout {

// What a button calls in these tests.
class UiTarget : public Component {
    HOLDOUT_COMPONENT(UiTarget)
public:
    // The counters let a test tell that an operation ran, how often, and that the other one did
    // not.
    int presses = 0;
    int others = 0;
    void hit() { ++presses; }
    void other() { ++others; }
    // Switches off the object this component sits on. A button that targets its own object thereby
    // hides itself in the middle of its press.
    void hideSelf() { gameObject().setActive(false); }
};
// A button names its operation as text, so the strings given here are what the tests must put in
// Button::operation.
HOLDOUT_REGISTER(UiTarget) {
    t.op("hit", &UiTarget::hit);
    t.op("other", &UiTarget::other);
    t.op("hideSelf", &UiTarget::hideSelf);
}

// A second class with an operation of the same name, to tell which one a button picks.
class UiOtherTarget : public Component {
    HOLDOUT_COMPONENT(UiOtherTarget)
public:
    int presses = 0;
    void hit() { ++presses; }
};
HOLDOUT_REGISTER(UiOtherTarget) { t.op("hit", &UiOtherTarget::hit); }

namespace {

using test::SimFixture;

// Collects the failures of content checks, as "field: message".
class CheckLog : public ContentCheck {
public:
    std::vector<std::string> failures;
    // Records the failure and returns, so a check runs on to its end and the tests can count all
    // it reports.
    void fail(std::string_view field, std::string message) override {
        failures.push_back(std::string(field) + ": " + message);
    }
    // Hands the path back unchanged, so no content directory is needed.
    std::string resolvePath(std::string_view relative) const override { return std::string(relative); }
};

// Runs the check registered for T and returns what it reported. It uses the static type, so pass
// the concrete component and not a base reference.
template <class T>
std::vector<std::string> checkOf(T& c) {
    CheckLog log;
    // A type may have no check; the result is then an empty list, the same as for good settings.
    if (T::staticType().check) T::staticType().check(c, log);
    return log.failures;
}

// Through the field table, as content would set them.
void setField(Component& c, const char* name, float v) {
    const Field* f = c.type().field(name);
    // ASSERT leaves this helper alone, not the calling test, which goes on with the field unset.
    ASSERT_NE(f, nullptr) << name;
    f->set(c, v);
}
float fieldOf(const Component& c, const char* name) {
    const Field* f = c.type().field(name);
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. A
    // missing field fails the test and reads as 0. The field must hold a float, since std::get
    // accepts no other type here.
    EXPECT_NE(f, nullptr) << name;
    return f ? std::get<float>(f->get(c)) : 0;
}

// A screen canvas with one element laid out in reference pixels.
struct UiScene {
    // The members are initialized in the order they are declared: the fixture first, then the
    // canvas object made from it, then the canvas on that object. Reordering them would use a
    // member before it exists.
    SimFixture f;
    GameObject& canvasObj = f.object("Canvas");
    Canvas& canvas = canvasObj.addComponent<Canvas>();

    template <class T>
    T& element(const char* name, Vec3 refPos, Vec3 size, GameObject* parent = nullptr) {
        // Without a parent the element goes straight under the canvas, so refPos is in reference
        // pixels. With a parent it is relative to that parent.
        GameObject& o = f.object(name, parent ? parent : &canvasObj);
        o.setLocalPosition(refPos);
        T& e = o.addComponent<T>();
        e.size = size;
        return e;
    }
    UIService& ui() { return f.scene().service<UIService>(); }
};

// ---- canvas layout

struct LayoutCase {
    float w, h;
    float scale, originX;
};

TEST(UiCanvas, LaysReferencePixelsOutOnTheScreen) {
    // The scale is the smaller of width / 1280 and height / 720. For 2400 x 1080 that is
    // min(1.875, 1.5) = 1.5; the frame is then 1920 wide and the remaining 480 pixels are split
    // into margins of 240. For 1024 x 768 it is min(0.8, 1.07) = 0.8, with the frame 576 high.
    const LayoutCase cases[] = {
        {1280, 720, 1.0f, 0},     // the reference resolution
        {1920, 1080, 1.5f, 0},    // same aspect, bigger
        {2400, 1080, 1.5f, 240},  // wider: centred with side margins
        {1024, 768, 0.8f, 0},     // narrower: the whole width, centred with margins above and below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        UiScene u;
        // Set before begin, and no step follows, so the layout has to be ready once the scene has
        // begun.
        u.f.runtime.setScreenSize({c.w, c.h});
        auto& centre = u.element<Image>("Centre", {640, 360, 0}, {100, 40, 0});
        u.f.begin();

        EXPECT_FLOAT_EQ(u.canvas.scaleFactor(), c.scale);
        EXPECT_FLOAT_EQ(u.canvasObj.localScale().x, c.scale);
        EXPECT_NEAR(u.canvasObj.position().x, c.originX, 1e-3);
        // The centre of the reference frame is the centre of the screen.
        Vec2 lo, hi;
        centre.screenRect(&lo, &hi);
        EXPECT_NEAR((lo.x + hi.x) / 2, c.w / 2, 1e-3);
        EXPECT_NEAR((lo.y + hi.y) / 2, c.h / 2, 1e-3);
        EXPECT_NEAR(hi.x - lo.x, 100 * c.scale, 1e-3);
        EXPECT_NEAR(hi.y - lo.y, 40 * c.scale, 1e-3);
    }
}

TEST(UiCanvas, FollowsAResizedScreenAndLeavesWorldCanvasesAlone) {
    UiScene u;
    // Made without the canvas as its parent, so the resize could reach it only through its own
    // Canvas.
    GameObject& label = u.f.object("FortLabel");
    label.setLocalPosition({5, 3, -20});
    label.setLocalScale({0.01f, 0.01f, 0.01f});
    auto& world = label.addComponent<Canvas>();
    world.worldSpace = true;
    u.f.begin();
    u.f.step();

    // The resize comes after the scene has begun, so the canvas has to notice it during the next
    // step. 2560 / 1280 gives the scale of 2.
    u.f.runtime.setScreenSize({2560, 1440});
    u.f.step();
    EXPECT_FLOAT_EQ(u.canvasObj.localScale().x, 2.0f);
    EXPECT_TRUE(approxEqual(label.position(), {5, 3, -20}));
    EXPECT_TRUE(approxEqual(label.localScale(), {0.01f, 0.01f, 0.01f}));
    EXPECT_FLOAT_EQ(world.scaleFactor(), 1.0f);
}

// The safe area's rectangle in screen pixels: (left, bottom) to (right, top).
struct SafeRect {
    float l, b, r, t;
};
// The y axis points up: the bottom inset raises the lower edge and the top inset lowers the upper
// one.
SafeRect safeRect(Vec2 screen, ScreenInsets in) {
    return {in.left, in.bottom, screen.x - in.right, screen.y - in.top};
}

struct ScreenCase {
    const char* name;
    Vec2 screen;
    ScreenInsets insets;
};
const ScreenCase kScreens[] = {
    {"16:9", {1280, 720}, {}},
    {"19.5:9 phone", {2532, 1170}, {}},
    {"19.5:9 phone with its notch and home bar", {2532, 1170}, {141, 141, 0, 63}},
    {"4:3 tablet", {1024, 768}, {}},
    {"4:3 tablet, status bar", {2048, 1536}, {0, 0, 48, 40}},
};

TEST(UiAnchor, EachSideKeepsItsReferenceDistanceFromTheSafeArea) {
    struct Side {
        const char* to;
        int x, y;  // -1: held to the left / bottom, 1: right / top, 0: to the frame's centre
    };
    const Side sides[] = {{"topLeft", -1, 1},     {"top", 0, 1},     {"topRight", 1, 1},
                          {"left", -1, 0},        {"centre", 0, 0},  {"right", 1, 0},
                          {"bottomLeft", -1, -1}, {"bottom", 0, -1}, {"bottomRight", 1, -1}};
    // Every element is laid out 100 x 40 around the same point of the reference frame, off its centre.
    const Vec3 ref{300, 200, 0};
    for (const auto& sc : kScreens) {
        SCOPED_TRACE(sc.name);
        UiScene u;
        u.f.runtime.setScreenSize(sc.screen);
        u.f.runtime.setSafeInsets(sc.insets);
        std::vector<Image*> images;
        for (const auto& sd : sides) {
            Image& im = u.element<Image>(sd.to, ref, {100, 40, 0});
            im.gameObject().addComponent<Anchor>().to = sd.to;
            images.push_back(&im);
        }
        // The unanchored twin shows where the frame alone puts the element. It supplies the
        // expected position on an axis where the anchor holds no side.
        Image& free = u.element<Image>("Free", ref, {100, 40, 0});
        u.f.begin();
        u.f.step();

        const SafeRect safe = safeRect(sc.screen, sc.insets);
        const float s = u.canvas.scaleFactor();
        // The frame is fitted to the safe area, not the whole screen. With the notch and home bar
        // the area is 2250 x 1107, so the scale is min(1.758, 1.5375) = 1.5375.
        EXPECT_FLOAT_EQ(s, std::min((safe.r - safe.l) / 1280, (safe.t - safe.b) / 720));
        Vec2 flo, fhi;
        free.screenRect(&flo, &fhi);
        for (size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(sides[i].to);
            Vec2 lo, hi;
            images[i]->screenRect(&lo, &hi);
            // These anchors move an element but must not stretch it.
            EXPECT_NEAR(hi.x - lo.x, 100 * s, 1e-2);
            // Its bottom-left corner: as far from the sides it keeps to as in the frame, else where the
            // frame puts it.
            const int x = sides[i].x, y = sides[i].y;
            // Half the width is 50, so the left edge lies 300 - 50 = 250 reference pixels from the
            // frame's left side and 1280 - 300 + 50 = 1030 from its right side. The anchor keeps
            // one of these, times the scale.
            const float wantX = x < 0   ? safe.l + (ref.x - 50) * s
                                : x > 0 ? safe.r - (1280 - ref.x + 50) * s
                                        : flo.x;
            // The same with half the height: the lower edge is 200 - 20 = 180 above the bottom and
            // 720 - 200 + 20 = 540 below the top.
            const float wantY = y < 0   ? safe.b + (ref.y - 20) * s
                                : y > 0 ? safe.t - (720 - ref.y + 20) * s
                                        : flo.y;
            EXPECT_NEAR(lo.x, wantX, 1e-2);
            EXPECT_NEAR(lo.y, wantY, 1e-2);
        }
        // An element without an anchor stays in the frame, which is centred in the safe area.
        EXPECT_NEAR((flo.x + fhi.x) / 2 - (safe.l + safe.r) / 2, (ref.x - 640) * s, 1e-2);
        // The reference point is 160 below the frame's centre, so the element must lie 160 scaled
        // pixels below the centre of the safe area.
        EXPECT_NEAR((flo.y + fhi.y) / 2 - (safe.b + safe.t) / 2, (ref.y - 360) * s, 1e-2);
    }
}

TEST(UiAnchor, FollowsTheScreenAndLeavesTheContentPoseAt16To9) {
    UiScene u;
    // The anchor sits on a group and not on the element, so moving the group has to carry its
    // children along.
    GameObject& group = u.f.object("Group", &u.canvasObj);
    group.addComponent<Anchor>().to = "right";
    auto& inGroup = u.element<Image>("Ammo", {1175, 300, 0}, {170, 50, 0}, &group);
    auto& backdrop = u.element<Image>("Backdrop", {640, 360, 0}, {2600, 720, 0});
    backdrop.gameObject().addComponent<Anchor>().to = "fill";
    GameObject& later = u.f.object("Later", &u.canvasObj);
    later.setLocalPosition({75, 560, 0});
    later.addComponent<Anchor>().to = "topLeft";
    // Hidden before the scene begins, so its anchor has not yet been shown when the screen
    // changes.
    later.setActive(false);
    u.f.begin();
    u.f.step();
    // No screen size has been set so far; the fixture is expected to start at 16:9, where
    // anchoring changes nothing.
    EXPECT_TRUE(approxEqual(group.localPosition(), {0, 0, 0}));
    EXPECT_TRUE(approxEqual(backdrop.size, {2600, 720, 0})) << "a backdrop wide enough keeps its size";

    // Turned to a 4:3 screen, then back; the hidden object takes its place when it shows.
    u.f.runtime.setScreenSize({1024, 768});
    u.f.step();
    // No step follows before the position is read, so showing the object must place it at once.
    later.setActive(true);
    Vec2 lo, hi;
    inGroup.screenRect(&lo, &hi);
    // The image is 170 wide, so its right edge is 1280 - 1175 - 85 = 20 reference pixels from the
    // side, which is 16 pixels at scale 0.8.
    EXPECT_NEAR(1024 - hi.x, (1280 - 1175 - 85) * 0.8f, 1e-2);
    // The object is 720 - 560 = 160 below the frame's top, so it must be 128 pixels below the
    // screen's top, at y = 640.
    EXPECT_NEAR(later.position().y, 768 - (720 - 560) * 0.8f, 1e-2);
    backdrop.screenRect(&lo, &hi);
    // At scale 0.8 the unchanged backdrop would be 2080 x 576: wide enough, but short of the 768
    // pixels of height, so it has to grow.
    EXPECT_TRUE(lo.x <= 0 && lo.y <= 0 && hi.x >= 1024 && hi.y >= 768)
        << "the backdrop covers the screen: " << lo.x << "," << lo.y << " " << hi.x << "," << hi.y;

    u.f.runtime.setScreenSize({1280, 720});
    u.f.step();
    // Back at 16:9 the authored poses and size must return exactly. An anchor that worked from its
    // last result instead of the authored values would drift with each resize.
    EXPECT_TRUE(approxEqual(group.localPosition(), {0, 0, 0}));
    EXPECT_TRUE(approxEqual(later.localPosition(), {75, 560, 0}));
    EXPECT_TRUE(approxEqual(backdrop.size, {2600, 720, 0}));
}

TEST(UiCanvas, NestedElementsComposeTheirParentsScale) {
    UiScene u;
    u.f.runtime.setScreenSize({2560, 1440});
    auto& panel = u.element<Image>("Panel", {400, 300, 0}, {200, 200, 0});
    panel.gameObject().setLocalScale({0.5f, 0.5f, 1});
    // The position is relative to the panel, so the panel's scale shrinks the offset as well as
    // the size.
    auto& icon = u.element<Image>("Icon", {20, -10, 0}, {40, 40, 0}, &panel.gameObject());
    u.f.begin();

    Vec2 lo, hi;
    icon.screenRect(&lo, &hi);
    // Canvas scale 2, panel scale 0.5: the icon sits 20 reference pixels right of the panel's centre.
    EXPECT_NEAR((lo.x + hi.x) / 2, 2 * (400 + 20 * 0.5f), 1e-3);
    EXPECT_NEAR((lo.y + hi.y) / 2, 2 * (300 - 10 * 0.5f), 1e-3);
    // The two scales cancel out: 40 * 2 * 0.5 = 40.
    EXPECT_NEAR(hi.x - lo.x, 40, 1e-3);
}

// ---- hit test

TEST(UiHitTest, OnlyActiveScreenElementsThatTakeInput) {
    struct Case {
        const char* what;
        // Plain function pointers, so the lambdas in the table can't capture; what they change
        // comes in as arguments.
        void (*setup)(UiScene&, Image&);
        bool hit;
    };
    const Case cases[] = {
        {"a marked image", [](UiScene&, Image&) {}, true},
        {"not marked", [](UiScene&, Image& im) { im.raycastTarget = false; }, false},
        {"switched off", [](UiScene&, Image& im) { im.setEnabled(false); }, false},
        {"object inactive", [](UiScene&, Image& im) { im.gameObject().setActive(false); }, false},
        {"parent inactive",
         [](UiScene& u, Image& im) {
             GameObject& panel = u.f.object("Panel", &u.canvasObj);
             im.gameObject().setParent(&panel);
             panel.setActive(false);
         },
         false},
        {"canvas switched off", [](UiScene& u, Image&) { u.canvas.setEnabled(false); }, false},
        {"world canvas", [](UiScene& u, Image&) { u.canvas.worldSpace = true; }, false},
        {"no canvas", [](UiScene&, Image& im) { im.gameObject().setParent(nullptr); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene u;
        auto& im = u.element<Image>("Button", {200, 100, 0}, {100, 50, 0});
        im.raycastTarget = true;
        u.f.begin();
        // The change is made after begin and no step follows, so the hit test must read the
        // current state and not a list built earlier.
        c.setup(u, im);
        EXPECT_EQ(u.ui().hitTest({220, 110}), c.hit);
        // A point off the image must miss in all the cases, so a hit test that accepted everything
        // would fail too.
        EXPECT_FALSE(u.ui().hitTest({500, 500}));
    }
}

TEST(UiHitTest, RectangleEdgesCount) {
    UiScene u;
    auto& im = u.element<Image>("Pad", {200, 100, 0}, {100, 50, 0});
    im.raycastTarget = true;
    auto& label = u.element<Text>("Label", {600, 100, 0}, {300, 80, 0});  // text takes no input
    label.text = "Day 1";
    u.f.begin();
    struct P {
        float x, y;
        bool hit;
    };
    // The pad covers x from 150 to 250 and y from 75 to 125. Two opposite corners count as inside,
    // and a tenth of a pixel beyond an edge is outside. The last point is the middle of the label.
    for (P p : {P{150, 75, true}, P{250, 125, true}, P{149.9f, 100, false}, P{200, 125.1f, false},
                P{600, 100, false}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(u.ui().hitTest({p.x, p.y}), p.hit);
    }
}

TEST(UiHitTest, PointerIdsReadTheMouseOrThatFinger) {
    UiScene u;
    u.element<Image>("Pad", {200, 100, 0}, {100, 100, 0}).raycastTarget = true;
    u.f.begin();
    Input& in = u.f.runtime.input();

    in.pointerMove({200, 100});
    // The finger ids are neither consecutive nor in order, so an id mistaken for an index would be
    // noticed. Finger 7 is off the pad; finger 3 is on it.
    in.touchDown(7, {900, 600});
    in.touchDown(3, {210, 90});
    u.f.step();
    EXPECT_TRUE(u.ui().isPointerOverUI(Input::kMousePointerId));
    EXPECT_FALSE(u.ui().isPointerOverUI(7));
    EXPECT_TRUE(u.ui().isPointerOverUI(3));
    EXPECT_FALSE(u.ui().isPointerOverUI(5));  // no such finger
}

// ---- fills and sliders

TEST(UiFill, ClampsToZeroToOne) {
    // NaN needs its own case: comparisons with it are false, so a plain min/max clamp could let it
    // through. It must end up as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in, out;
    };
    for (Case c : {Case{-0.5f, 0}, Case{0, 0}, Case{0.3f, 0.3f}, Case{1, 1}, Case{1.7f, 1}, Case{nan, 0}}) {
        SCOPED_TRACE(c.in);
        SimFixture f;
        auto& im = f.object("Fill").addComponent<Image>();
        im.setFillAmount(c.in);
        EXPECT_FLOAT_EQ(im.fillAmount(), c.out);
    }
}

TEST(UiFill, ContentValuesAreClampedWhenLoaded) {
    SimFixture f;
    auto& im = f.object("Fill").addComponent<Image>();
    auto& sl = f.object("Bar").addComponent<Slider>();
    // Goes through the field table and not setFillAmount, so the out-of-range number arrives the
    // way a content file would bring it.
    setField(im, "fillAmount", 2.5f);
    setField(sl, "minValue", 0);
    setField(sl, "maxValue", 20);
    setField(sl, "value", -4);
    f.begin();
    EXPECT_FLOAT_EQ(im.fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(sl.value(), 0.0f);
    // The same fields read the state back (the dump).
    im.setFillAmount(0.25f);
    sl.setValue(15);
    // The table must return the value the setter changed, not the one first loaded.
    EXPECT_FLOAT_EQ(fieldOf(im, "fillAmount"), 0.25f);
    EXPECT_FLOAT_EQ(fieldOf(sl, "value"), 15.0f);
}

TEST(UiSlider, ClampsToItsRange) {
    struct Case {
        float min, max, in, out, normalized;
    };
    // The normalized value is the distance from the minimum divided by the range: (30 - 10) / (50
    // - 10) = 0.5. With 5..5 that would divide by zero, so 0 is expected. NaN falls to the
    // minimum.
    const Case cases[] = {
        {10, 50, 5, 10, 0},
        {10, 50, 30, 30, 0.5f},
        {10, 50, 70, 50, 1},
        {0, 100, 100, 100, 1},
        {5, 5, 9, 5, 0},  // an empty range holds its one value
        {10, 50, std::numeric_limits<float>::quiet_NaN(), 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " <- " + std::to_string(c.in));
        SimFixture f;
        auto& s = f.object("Bar").addComponent<Slider>();
        // The range goes in first, because setValue clamps to it.
        s.minValue = c.min;
        s.maxValue = c.max;
        s.setValue(c.in);
        EXPECT_FLOAT_EQ(s.value(), c.out);
        EXPECT_FLOAT_EQ(s.normalizedValue(), c.normalized);
    }
}

// ---- buttons pressed directly (the `click` of input scripts)

struct ButtonScene : UiScene {
    // These members use the fixture from UiScene, which is complete before they are initialized.
    // The button is made last, so elements that a test adds later under the same canvas lie on top
    // of it.
    GameObject& targetObj = f.object("Shop");
    UiTarget& target = targetObj.addComponent<UiTarget>();
    Button& button = element<Button>("Buy", {300, 200, 0}, {160, 60, 0});
    ButtonScene() {
        button.target = &targetObj;
        button.component = "UiTarget";
        button.operation = "hit";
        // The scene is already running when a test gets it, so what the tests change afterwards is
        // a change at run time.
        f.begin();
    }
    // A tap: down in one frame, up in the next.
    void tap(Vec2 p) {
        f.runtime.input().pointerDown(p);
        // The step between down and up lets the button be armed in one frame and released in
        // another. The release gives no position; it happens where the pointer last was.
        f.step();
        f.runtime.input().pointerUp();
        f.step();
    }
};

TEST(UiButton, PressCallsTheNamedOperation) {
    ButtonScene s;
    EXPECT_TRUE(s.button.press());
    EXPECT_EQ(s.target.presses, 1);
    EXPECT_EQ(s.target.others, 0);
}

TEST(UiButton, PressPicksTheNamedClassOrTheFirstThatHasTheOperation) {
    ButtonScene s;
    // Both components on the target now have an operation called "hit", so the name of the class
    // has to decide.
    auto& second = s.targetObj.addComponent<UiOtherTarget>();
    s.button.component = "UiOtherTarget";
    EXPECT_TRUE(s.button.press());
    EXPECT_EQ(second.presses, 1);
    EXPECT_EQ(s.target.presses, 0);

    // With no class named, the first component that has the operation wins. UiTarget was added
    // before UiOtherTarget, so its count goes up.
    s.button.component.clear();
    EXPECT_TRUE(s.button.press());
    EXPECT_EQ(s.target.presses, 1);
}

TEST(UiButton, PressIsRefusedWhenTheButtonOrTargetCannotTakeIt) {
    struct Case {
        const char* what;
        void (*setup)(ButtonScene&);
    };
    // In the last case UiOtherTarget is a registered class with a "hit" operation, but the target
    // has no such component. The button must not fall back to UiTarget.
    const Case cases[] = {
        {"button inactive", [](ButtonScene& s) { s.button.gameObject().setActive(false); }},
        {"button switched off", [](ButtonScene& s) { s.button.setEnabled(false); }},
        {"not interactable", [](ButtonScene& s) { s.button.interactable = false; }},
        {"target inactive", [](ButtonScene& s) { s.targetObj.setActive(false); }},
        {"no target", [](ButtonScene& s) { s.button.target = nullptr; }},
        {"no such operation", [](ButtonScene& s) { s.button.operation = "missing"; }},
        {"no such component", [](ButtonScene& s) { s.button.component = "UiOtherTarget"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s;
        c.setup(s);
        EXPECT_FALSE(s.button.press());
        // Besides returning false, a refused press must leave the target untouched.
        EXPECT_EQ(s.target.presses, 0);
    }
}

// ---- buttons through the pointer

TEST(UiButton, ATapOverTheButtonPressesItOnRelease) {
    ButtonScene s;
    Input& in = s.f.runtime.input();
    // The button covers x from 220 to 380 and y from 170 to 230, so this point is inside but off
    // its centre.
    in.pointerDown({310, 190});
    s.f.step();
    EXPECT_TRUE(s.button.pressed());
    EXPECT_EQ(s.ui().armed(), &s.button);
    EXPECT_EQ(s.target.presses, 0);  // not on the way down
    s.f.step(3);                     // held
    EXPECT_TRUE(s.button.pressed());
    in.pointerUp();
    s.f.step();
    EXPECT_EQ(s.target.presses, 1);
    EXPECT_FALSE(s.button.pressed());
    // More frames after the release must not repeat the press.
    s.f.step(3);
    EXPECT_EQ(s.target.presses, 1);
}

TEST(UiButton, ATapBetweenTwoFramesIsNotLost) {
    ButtonScene s;
    Input& in = s.f.runtime.input();
    // Down and up both arrive before a single step. The first step must still show the button as
    // pressed, and the release takes effect in the second; handling both at once, or keeping just
    // the last state, would lose the tap.
    in.pointerDown({300, 200});
    in.pointerUp();
    s.f.step();
    EXPECT_TRUE(s.button.pressed());
    s.f.step();
    EXPECT_EQ(s.target.presses, 1);
}

TEST(UiButton, OnlyDownAndUpOverTheSameButtonPress) {
    struct Case {
        const char* what;
        Vec2 down, drag, up;
        int presses;
    };
    // The place of the release decides, not the path: sliding off and back still presses. A
    // pointer that went down elsewhere never arms the button, even if it ends on it.
    const Case cases[] = {
        {"down and up on it", {300, 200}, {320, 210}, {320, 210}, 1},
        {"slid off before release", {300, 200}, {700, 500}, {700, 500}, 0},
        {"slid off and back", {300, 200}, {700, 500}, {300, 200}, 1},
        {"down elsewhere, up on it", {700, 500}, {300, 200}, {300, 200}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s;
        Input& in = s.f.runtime.input();
        in.pointerDown(c.down);
        s.f.step();
        in.pointerMove(c.drag);
        s.f.step();
        // While held, the button looks pressed if the pointer went down on it and is over it now.
        // For the drag to (700, 500) that is false, though the button can still be pressed by
        // coming back.
        EXPECT_EQ(s.button.pressed(), s.button.contains(c.drag) && s.button.contains(c.down));
        // The move and the release fall in the same frame, so the release must be judged at the
        // new position.
        in.pointerMove(c.up);
        in.pointerUp();
        s.f.step();
        EXPECT_EQ(s.target.presses, c.presses);
        EXPECT_FALSE(s.button.pressed());
    }
}

TEST(UiButton, ABlockedOrHiddenButtonIsNotPressed) {
    struct Case {
        const char* what;
        void (*setup)(ButtonScene&);
        int presses;
    };
    const Case cases[] = {
        {"icon inside the button passes the tap on",
         [](ButtonScene& s) {
             // The icon is a child of the button and takes input, so it is what the tap hits
             // first. The press must then be passed up to the button that contains it.
             s.element<Image>("Icon", {0, 0, 0}, {40, 40, 0}, &s.button.gameObject()).raycastTarget = true;
         },
         1},
        {"panel on top blocks it",
         [](ButtonScene& s) {
             // Added after the button under the same canvas, so it is drawn later and gets the tap
             // first.
             s.element<Image>("Cover", {300, 200, 0}, {400, 400, 0}).raycastTarget = true;
         },
         0},
        {"panel on top that takes no input lets it through",
         [](ButtonScene& s) {
             // The same panel without raycastTarget, so the tap goes through it.
             s.element<Image>("Tint", {300, 200, 0}, {400, 400, 0});
         },
         1},
        {"panel under a canvas drawn below does not block",
         [](ButtonScene& s) {
             GameObject& back = s.f.object("Back");
             // The sort order outweighs creation order: this canvas is made later but is drawn
             // beneath the main one, so its panel lies under the button.
             back.addComponent<Canvas>().sortOrder = -1;
             s.element<Image>("Cover", {300, 200, 0}, {400, 400, 0}, &back).raycastTarget = true;
         },
         1},
        {"not interactable", [](ButtonScene& s) { s.button.interactable = false; }, 0},
        {"hidden", [](ButtonScene& s) { s.button.gameObject().setActive(false); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s;
        c.setup(s);
        s.tap({300, 200});
        EXPECT_EQ(s.target.presses, c.presses);
    }
}

TEST(UiButton, HidingTheButtonWhileHeldCancelsThePress) {
    ButtonScene s;
    Input& in = s.f.runtime.input();
    in.pointerDown({300, 200});
    s.f.step();
    s.button.gameObject().setActive(false);
    // This step, with the button hidden and the pointer still down, is where the held press has to
    // be dropped.
    s.f.step();
    EXPECT_FALSE(s.button.pressed());
    // The button is visible again before the release, and the pointer is still over it. If hiding
    // had merely paused the press, this release would fire it.
    s.button.gameObject().setActive(true);
    in.pointerUp();
    s.f.step();
    EXPECT_EQ(s.target.presses, 0);
}

TEST(UiButton, AnOperationThatHidesItsOwnObjectRunsOnce) {
    ButtonScene s;
    s.button.target = &s.button.gameObject();
    // The button's own object gets the component, so the target and the button are the same
    // object.
    s.button.gameObject().addComponent<UiTarget>();
    s.button.component = "UiTarget";
    s.button.operation = "hideSelf";
    s.tap({300, 200});
    EXPECT_FALSE(s.button.gameObject().activeSelf());
    // The operation hides the button while the release is being handled, so the service must not
    // be left pointing at it.
    EXPECT_EQ(s.ui().armed(), nullptr);
}

// ---- draw order, line renderer

TEST(UiDrawOrder, CanvasSortOrderThenHierarchy) {
    UiScene u;
    auto& a = u.element<Image>("A", {0, 0, 0}, {1, 1, 0});
    auto& b = u.element<Image>("B", {0, 0, 0}, {1, 1, 0});
    // Made after B but as a child of A. The order is depth first, so it must come right after its
    // parent and before B.
    auto& a1 = u.element<Image>("A1", {0, 0, 0}, {1, 1, 0}, &a.gameObject());
    GameObject& back = u.f.object("Back");
    back.addComponent<Canvas>().sortOrder = -5;
    // Created last, yet expected first, because its canvas has the lowest sort order.
    auto& z = u.element<Image>("Z", {0, 0, 0}, {1, 1, 0}, &back);
    u.f.begin();
    std::vector<UIElement*> want{&z, &a, &a1, &b};
    EXPECT_EQ(u.ui().elementsInDrawOrder(), want);
}

TEST(UiLine, IndexedPointsWithinTheCount) {
    SimFixture f;
    auto& line = f.object("Aim").addComponent<LineRenderer>();
    // The count makes room for the points. Setting a point never extends the line, so the count
    // has to come first.
    line.setPositionCount(2);
    line.setPosition(0, {1, 0, 2});
    line.setPosition(1, {3, 0, 4});
    line.setPosition(2, {9, 9, 9});   // outside: ignored
    line.setPosition(-1, {9, 9, 9});  // outside: ignored
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_TRUE(approxEqual(line.getPosition(1), {3, 0, 4}));
    // Reading outside the count gives zero instead of failing.
    EXPECT_TRUE(approxEqual(line.getPosition(5), Vec3::zero()));
    // A negative count is taken as zero.
    line.setPositionCount(-3);
    EXPECT_EQ(line.positionCount(), 0);
}

// ---- content checks

TEST(UiContent, BadSettingsAreNamed) {
    // The scene is never begun; the checks are called directly on components in whatever state the
    // test gives them.
    SimFixture f;
    GameObject& shop = f.object("Shop");
    shop.addComponent<UiTarget>();
    auto& b = f.object("Buy").addComponent<Button>();
    b.target = &shop;

    struct Case {
        const char* component;
        const char* operation;
        const char* failure;  // prefix of the one failure, or null for none
    };
    // When the class is on the target but lacks the operation, the fault belongs to the operation;
    // when the class itself is absent, it belongs to the component. With no class named, a missing
    // operation can be blamed on the operation alone.
    const Case cases[] = {
        {"UiTarget", "hit", nullptr},           {"", "other", nullptr},
        {"UiTarget", "", "operation:"},         {"UiTarget", "missing", "operation:"},
        {"UiOtherTarget", "hit", "component:"}, {"", "missing", "operation:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.operation);
        b.component = c.component;
        b.operation = c.operation;
        auto failures = checkOf(b);
        if (!c.failure) {
            // The streamed text is evaluated only when the assertion fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(failures.empty()) << failures.front();
        } else {
            // ASSERT, because the next line reads the first element.
            ASSERT_EQ(failures.size(), 1u);
            // rfind with position 0 looks for a match at the very start, so this tests the prefix.
            EXPECT_EQ(failures[0].rfind(c.failure, 0), 0u) << failures[0];
        }
    }

    auto& im = f.object("Img").addComponent<Image>();
    im.shape = "hexagon";
    im.fillMethod = "diagonal";
    // Both bad fields are reported together; the check does not stop at the first.
    EXPECT_EQ(checkOf(im).size(), 2u);
    auto& s = f.object("Bar").addComponent<Slider>();
    s.minValue = 5;
    s.maxValue = 1;
    EXPECT_EQ(checkOf(s).size(), 1u);
    auto& t = f.object("Label").addComponent<Text>();
    t.align = "middle";
    EXPECT_EQ(checkOf(t).size(), 1u);
    auto& icon = f.object("Icon").addComponent<Icon>();
    // Goes through the names the class itself lists, so an icon added there is covered without
    // changing the test.
    for (std::string_view name : Icon::names()) {
        icon.icon = name;
        EXPECT_TRUE(checkOf(icon).empty()) << name;
    }
    icon.icon = "Wood";
    EXPECT_EQ(checkOf(icon).size(), 1u) << "names are matched exactly";
    auto& a = f.object("Pinned").addComponent<Anchor>();
    a.to = "upperLeft";
    EXPECT_EQ(checkOf(a).size(), 1u);
    a.to = "fill";  // on an object with nothing to grow
    EXPECT_EQ(checkOf(a).size(), 1u);
    a.to = "topLeft";
    EXPECT_TRUE(checkOf(a).empty());
}

// ---- through the content loader

// The fixtures' buttons call a UiTarget, which only this test's registry knows.
std::unique_ptr<Scene> loadFixture(SimFixture& f, const char* name, std::string* error) {
    const std::filesystem::path dir = std::filesystem::path(HOLDOUT_FIXTURES_DIR) / "ui";
    // Must come before the load, or the loader would meet a component type it does not know.
    f.runtime.types().add<UiTarget>();
    return loadSceneFile(f.runtime, 0, dir / name, LoadOptions{dir}, error);
}

TEST(UiContent, AHudFileLoadsClampsAndTakesATap) {
    SimFixture f;
    f.runtime.setScreenSize({1920, 1080});
    std::string error;
    auto loaded = loadFixture(f, "hud.json", &error);
    // On failure the test has to end here, since the scene is moved and used below.
    ASSERT_TRUE(loaded) << error;
    // The runtime takes over the scene. The local pointer is empty afterwards, so the test goes on
    // with the reference.
    Scene& s = f.runtime.setScene(std::move(loaded));
    s.begin();

    EXPECT_FLOAT_EQ(s.find("Canvas/DayFill")->getComponent<Image>()->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(s.find("Canvas/Gauge")->getComponent<Slider>()->value(), 3.0f);
    EXPECT_EQ(s.find("Aim")->getComponent<LineRenderer>()->positionCount(), 2);

    // The button sits at reference (1180, 80): on a 1920 x 1080 screen, (1770, 120).
    Input& in = f.runtime.input();
    in.pointerDown({1770, 120});
    f.step();
    in.pointerUp();
    f.step();
    EXPECT_EQ(s.find("Shop")->getComponent<UiTarget>()->presses, 1);

    // Dumped after the tap, so it shows the state of a scene that has run, with the clamped values
    // in place of those loaded.
    const std::string dump = dumpState(s, f.store, 0, 0);
    // The strings include spacing and punctuation, so they depend on the dump's format: whole
    // numbers are printed without a decimal point, and fillAmount must be the last field in its
    // object.
    for (const char* field :
         {"\"fillAmount\": 1}", "\"value\": 3,", "\"operation\": \"hit\"", "\"size\": [160, 80, 0]"})
        EXPECT_NE(dump.find(field), std::string::npos) << field;
}

TEST(UiContent, AButtonWithoutItsOperationIsRefusedAtLoad) {
    SimFixture f;
    std::string error;
    EXPECT_FALSE(loadFixture(f, "bad_button.json", &error));
    // The message has to lead the content's author to the fault: it names the file, the field, and
    // the operation that was not found.
    EXPECT_NE(error.find("bad_button.json"), std::string::npos) << error;
    EXPECT_NE(error.find("operation"), std::string::npos) << error;
    EXPECT_NE(error.find("buyEverything"), std::string::npos) << error;
}

}  // namespace
}  // namespace holdout
