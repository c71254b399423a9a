// The per-frame pointer and touch state: events fed between frames become one frame's state, and
// no press or release is lost however the events fall between frames.

#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace holdout {
namespace {

// One frame's pointer state as "D" (went down), "H" (held), "U" (went up), "-" (none), e.g. "DH".
std::string state(const Input& in) {
    std::string s;
    if (in.pointerWentDown()) s += 'D';
    if (in.pointerHeld()) s += 'H';
    if (in.pointerWentUp()) s += 'U';
    return s.empty() ? "-" : s;
}

TEST(InputPointer, EventsBetweenFramesShowAsFrames) {
    // Each case feeds events before each frame ('d' down, 'u' up, 'm' move, '.' nothing)
    // and lists the state seen in each frame.
    struct Case {
        const char* what;
        std::vector<std::string> feeds;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"press, hold, release", {"d", ".", "u", "."}, {"DH", "H", "U", "-"}},
        {"tap: down, up one frame later", {"d", "u", "."}, {"DH", "U", "-"}},
        {"down and up between the same two frames", {"du", ".", "."}, {"DH", "U", "-"}},
        {"up and down again while held", {"d", "ud", "u"}, {"DH", "DHU", "U"}},
        {"a quick tap right after a deferred one", {"du", "d", "u"}, {"DH", "DHU", "U"}},
        {"release with nothing held", {"u", "."}, {"-", "-"}},
        {"second release ignored", {"du", "u", "."}, {"DH", "U", "-"}},
        {"moves alone do nothing", {"m", "m"}, {"-", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Input in;
        ASSERT_EQ(c.feeds.size(), c.frames.size());
        for (size_t f = 0; f < c.feeds.size(); ++f) {
            for (char e : c.feeds[f]) {
                if (e == 'd') in.pointerDown({10, 20});
                if (e == 'u') in.pointerUp();
                if (e == 'm') in.pointerMove({30, 40});
            }
            in.beginFrame();
            EXPECT_EQ(state(in), c.frames[f]) << "frame " << f;
        }
    }
}

TEST(InputPointer, PositionIsLatchedPerFrame) {
    Input in;
    in.pointerDown({100, 50});
    in.beginFrame();
    in.pointerMove({140, 90});  // fed after the frame began: not seen until the next one
    EXPECT_EQ(in.pointerPosition(), Vec2(100, 50));
    in.beginFrame();
    EXPECT_EQ(in.pointerPosition(), Vec2(140, 90));
    in.pointerUp();
    in.beginFrame();
    EXPECT_EQ(in.pointerPosition(), Vec2(140, 90));  // the release keeps the last position
}

TEST(InputTouch, FingersAndThePrimaryPointerId) {
    Input in;
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.primaryPointerId(), Input::kMousePointerId);

    in.touchDown(4, {10, 10});
    in.touchDown(9, {500, 300});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.primaryPointerId(), 4);
    EXPECT_EQ(in.touch(1).fingerId, 9);

    in.touchMove(9, {520, 310});
    in.touchMove(5, {0, 0});  // no such finger: ignored
    in.touchUp(4);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.primaryPointerId(), 9);
    EXPECT_EQ(in.touch(0).position, Vec2(520, 310));

    in.touchUp(9);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.primaryPointerId(), Input::kMousePointerId);
}

TEST(InputTouch, ATouchBetweenTwoFramesShowsForOneFrame) {
    Input in;
    in.touchDown(2, {60, 70});
    in.touchMove(2, {65, 75});
    in.touchUp(2);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 2);
    EXPECT_EQ(in.touch(0).position, Vec2(65, 75));
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);

    // The same finger put down again before the frame is a fresh touch that stays.
    in.touchDown(2, {1, 1});
    in.touchUp(2);
    in.touchDown(2, {3, 3});
    in.beginFrame();
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).position, Vec2(3, 3));
}

}  // namespace
}  // namespace holdout
