// Window mouse and finger events as the engine's pointer and touches.
#ifdef HOLDOUT_HAVE_FRONTEND

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "frontend/PointerInput.h"

namespace holdout::frontend {
namespace {

// Checks the way from window events to the engine's input in two stages. First, mouse positions
// and finger fractions are turned into pixels of the drawable, counted from the bottom left. Then
// PointerInput passes presses, moves and lifts to an Input, where they take effect at the next
// beginFrame(), so each test sends its events first and reads the state after that call. Mouse and
// fingers share one primary pointer, but only fingers count as touches.
TEST(FrontendPointerMapping, WindowCoordinatesBecomeBottomLeftPixels) {
    struct Case {
        const char* what;
        WindowGeometry g;
        int x, y;
        Vec2 expected;
    };
    // On the high-density screen each window pixel covers two drawable pixels. Row 359 becomes 718
    // and is then flipped, 719 - 718 = 1, so the last window row lands on 1 and not on 0.
    const Case cases[] = {
        {"top-left corner", {1280, 720, 1280, 720}, 0, 0, {0, 719}},
        {"bottom-right corner", {1280, 720, 1280, 720}, 1279, 719, {1279, 0}},
        {"middle", {1280, 720, 1280, 720}, 640, 360, {640, 359}},
        {"high-density screen: drawable twice the window", {640, 360, 1280, 720}, 320, 0, {640, 719}},
        {"high-density bottom row", {640, 360, 1280, 720}, 0, 359, {0, 1}},
    };
    for (const auto& c : cases) {
        const Vec2 p = mouseToScreen(c.x, c.y, c.g);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.what;
    }
}

// Fractions span the pixel range 0 to 1279 and 0 to 719, with y flipped: 0.5 gives 0.5 * 1279 =
// 639.5 across and 719 - 359.5 = 359.5 up. Fractions outside 0 to 1 are clamped first.
TEST(FrontendPointerMapping, FingerFractionsBecomePixelsOfTheDrawable) {
    const WindowGeometry g{640, 360, 1280, 720};
    struct Case {
        float nx, ny;
        Vec2 expected;
    };
    const Case cases[] = {
        {0, 0, {0, 719}},
        {1, 1, {1279, 0}},
        {0.5f, 0.5f, {639.5f, 359.5f}},
        {-0.2f, 1.3f, {0, 0}},  // a finger dragged off the window stays on its edge
    };
    for (const auto& c : cases) {
        const Vec2 p = fingerToScreen(c.nx, c.ny, g);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.nx << "," << c.ny;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.nx << "," << c.ny;
    }
}

class FrontendPointer : public ::testing::Test {
protected:
    Input input;
    // Built on the input above, which must therefore be declared before it.
    PointerInput pointer{input};
};

TEST_F(FrontendPointer, MouseDrivesThePrimaryPointerWithoutTouches) {
    // Overtaken by the press before any frame begins, so the frame sees only the later position.
    pointer.mouseMove({10, 20});
    pointer.mouseDown({100, 200});
    input.beginFrame();
    EXPECT_TRUE(input.pointerWentDown());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), (Vec2{100, 200}));
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.primaryPointerId(), Input::kMousePointerId);

    pointer.mouseMove({150, 260});
    input.beginFrame();
    // The press is reported for a single frame, while the held state goes on.
    EXPECT_FALSE(input.pointerWentDown());
    EXPECT_EQ(input.pointerPosition(), (Vec2{150, 260}));

    pointer.mouseUp();
    input.beginFrame();
    EXPECT_TRUE(input.pointerWentUp());
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(FrontendPointer, FingersGetSmallIdsAndTheFirstOneDrivesThePointer) {
    // Arbitrary system ids, one of them large; the engine is given the lowest free number instead,
    // so a becomes 0 and b becomes 1.
    const int64_t a = 0x7f001234, b = 99, c = 5;
    pointer.fingerDown(a, {100, 100});
    pointer.fingerDown(b, {900, 400});
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).fingerId, 0);
    EXPECT_EQ(input.touch(1).fingerId, 1);
    EXPECT_EQ(input.touch(1).position, (Vec2{900, 400}));
    EXPECT_EQ(input.primaryPointerId(), 0);
    EXPECT_TRUE(input.pointerWentDown());
    EXPECT_EQ(input.pointerPosition(), (Vec2{100, 100}));

    // The second finger moves the touch, not the pointer.
    pointer.fingerMove(b, {950, 420});
    pointer.fingerMove(a, {120, 130});
    input.beginFrame();
    EXPECT_EQ(input.touch(1).position, (Vec2{950, 420}));
    EXPECT_EQ(input.pointerPosition(), (Vec2{120, 130}));

    // Lifting the second finger leaves the pointer held; a new finger takes the free id 1.
    pointer.fingerUp(b);
    pointer.fingerDown(c, {500, 500});
    input.beginFrame();
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FALSE(input.pointerWentUp());
    EXPECT_EQ(pointer.fingerId(c), 1);

    // Lifting the first finger releases the pointer; the other finger is touch 0 now.
    pointer.fingerUp(a);
    input.beginFrame();
    EXPECT_TRUE(input.pointerWentUp());
    ASSERT_EQ(input.touchCount(), 1);
    // The index of a touch and its finger id are different things: the finger left is touch 0 but
    // keeps the id 1 it was given.
    EXPECT_EQ(input.primaryPointerId(), 1);
    // A lifted finger no longer has an id, which is told by -1.
    EXPECT_EQ(pointer.fingerId(a), -1);
}

TEST_F(FrontendPointer, MouseIsIgnoredWhileAFingerHoldsThePointer) {
    pointer.fingerDown(7, {100, 100});
    pointer.mouseDown({600, 600});
    pointer.mouseMove({610, 610});
    input.beginFrame();
    EXPECT_EQ(input.pointerPosition(), (Vec2{100, 100}));
    // The mouse button's release must not lift the pointer either, since the finger still holds
    // it.
    pointer.mouseUp();
    input.beginFrame();
    EXPECT_TRUE(input.pointerHeld());
}

TEST_F(FrontendPointer, ReleasingEverythingLiftsFingersAndMouse) {
    pointer.fingerDown(1, {10, 10});
    pointer.fingerDown(2, {20, 20});
    // Lets the presses take effect first, so that the release is seen as a change from held to up.
    input.beginFrame();
    pointer.releaseAll();
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.pointerWentUp());
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(FrontendPointer, TapBetweenTwoFramesIsNotLost) {
    pointer.fingerDown(3, {300, 300});
    // Both events arrive before one beginFrame(). The first frame shows only the press and the
    // lift waits for the second, so code that looks once a frame sees both.
    pointer.fingerUp(3);
    input.beginFrame();
    EXPECT_TRUE(input.pointerWentDown());
    input.beginFrame();
    EXPECT_TRUE(input.pointerWentUp());
}

}  // namespace
}  // namespace holdout::frontend

#endif
