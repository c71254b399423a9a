// The conventions of the maths helpers: Euler order, look rotation, tolerances, zero vectors.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/math/Saturating.h"
#include "engine/math/Vec3.h"

namespace holdout {
namespace {

// Holds the vector, quaternion, colour, random and saturating-add helpers to results worked out by
// hand. Rotations are judged mostly by the axes they produce or the angle between them, as q and
// -q turn alike. Comparisons through expectNear allow an error per component, while exactlyEquals
// marks results that must come back unrounded, such as a fallback. The tests share no state.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct EulerCase {
    Vec3 euler;
    Vec3 forward;  // where the rotation takes +z
    Vec3 right;    // where it takes +x
};

TEST(Math, EulerAnglesRotateAboutZThenXThenY) {
    const float s = std::sin(38 * kDegToRad), c = std::cos(38 * kDegToRad);
    // The last two rows fix the order. For {0, 90, 90}, roll takes +x to +y and yaw leaves it
    // there; yaw first would end at -z.
    const EulerCase cases[] = {
        {{38, 0, 0}, {0, -s, c}, {1, 0, 0}},  // a camera pitched 38 degrees down, looking towards +z
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // forward turns to +x
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},   // roll keeps forward
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  // z first: roll, then yaw
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "euler " << k.euler.x << "," << k.euler.y << "," << k.euler.z);
        Quat q = Quat::euler(k.euler);
        expectNear(q.forward(), k.forward);
        expectNear(q.right(), k.right);
    }
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    const Vec3 cases[] = {{38, 0, 0}, {0, 270, 0}, {10, 20, 30}, {350, 5, 0}, {0, 0, 0}};
    for (const Vec3& e : cases) {
        Vec3 back = Quat::euler(e).eulerAngles();
        SCOPED_TRACE(::testing::Message() << back.x << "," << back.y << "," << back.z);
        // Compares rotations, not angles, because different Euler triples can describe the same
        // turn.
        EXPECT_LT(angle(Quat::euler(back), Quat::euler(e)), 0.01f);
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    // -90 + 360 = 270. At this pitch yaw and roll turn about the same axis, yet both must still
    // read back as 0.
    expectNear(Quat::euler(-90, 0, 0).eulerAngles(), {270, 0, 0}, 1e-3f);
}

TEST(Math, LookRotation) {
    expectNear(Quat::lookRotation({1, 0, 0}).forward(), {1, 0, 0});
    // Looking along +z, right is +x; looking along +x, right is -z.
    expectNear(Quat::lookRotation({0, 0, 5}).right(), {1, 0, 0});
    expectNear(Quat::lookRotation({3, 0, 0}).right(), {0, 0, -1});
    expectNear(Quat::lookRotation({0, 0, -1}).up(), {0, 1, 0});
    EXPECT_TRUE(Quat::lookRotation({0, 0, 0}).exactlyEquals(Quat::identity())) << "zero direction: identity";
    // The direction is parallel to +y, so the usual cross product with up vanishes; only forward
    // is checked.
    expectNear(Quat::lookRotation({0, 1, 0}).forward(), {0, 1, 0});  // straight up still looks up
}

TEST(Math, SlerpClampsAndStaysUnit) {
    Quat a = Quat::identity(), b = Quat::euler(0, 90, 0);
    EXPECT_LT(angle(slerp(a, b, 2.0f), b), 1e-3f);
    EXPECT_LT(angle(slerp(a, b, -1.0f), a), 1e-3f);
    Quat half = slerp(a, b, 0.5f);
    EXPECT_NEAR(angle(a, half), 45.0f, 0.01f);
    // A plain average of a and b would give (1 + cos 45°) / 2, about 0.85, here.
    EXPECT_NEAR(dot(half, half), 1.0f, 1e-5f);
}

TEST(Math, AngleBetweenRotationsHasATolerance) {
    EXPECT_EQ(angle(Quat::identity(), Quat::identity()), 0.0f);
    Quat q = Quat::euler(0, 30, 0);
    Quat neg{-q.x, -q.y, -q.z, -q.w};
    // The dot product is -1, so its sign must not count.
    EXPECT_EQ(angle(q, neg), 0.0f) << "q and -q are the same rotation";
    // The half angle is 0.005 degrees, which puts the dot product only about 4e-9 below 1.
    EXPECT_EQ(angle(Quat::identity(), Quat::euler(0, 0.01f, 0)), 0.0f) << "within 1e-6 of dot 1";
    EXPECT_NEAR(angle(Quat::identity(), Quat::euler(0, 30, 0)), 30.0f, 1e-3f);
}

TEST(Math, HeadingOnlyKeepsTheTurnAboutY) {
    Quat tilted = Quat::euler(20, 60, 0);
    Quat h = headingOnly(tilted, Quat::identity());
    EXPECT_NEAR(dot(h, h), 1.0f, 1e-6f);
    EXPECT_EQ(h.x, 0.0f);
    EXPECT_EQ(h.z, 0.0f);
    Quat fallback = Quat::euler(0, 45, 0);
    // A half turn about x has y = w = 0, which leaves nothing to normalise into a heading.
    EXPECT_TRUE(headingOnly(Quat{1, 0, 0, 0}, fallback).exactlyEquals(fallback))
        << "no heading: keep the current";
}

TEST(Math, SaturatingAddStopsAtTheInt32Ends) {
    constexpr int32_t hi = std::numeric_limits<int32_t>::max(), lo = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t value;
        // Wider than the value on purpose: cut to 32 bits, INT64_MIN would become 0 and INT64_MAX
        // -1, and neither would reach an end.
        int64_t delta;
        int32_t sum;
    } cases[] = {{3, 8, 11},      {hi, 1, hi},        {hi - 2, 3, hi},    {lo, -1, lo},
                 {lo, 1, lo + 1}, {0, INT64_MAX, hi}, {0, INT64_MIN, lo}, {hi, INT64_MIN, lo}};
    for (const auto& c : cases)
        EXPECT_EQ(saturatingAdd(c.value, c.delta), c.sum) << c.value << " + " << c.delta;
}

TEST(Math, VectorHelpers) {
    EXPECT_TRUE(Vec3().normalized().exactlyEquals(Vec3::zero())) << "normalising zero gives zero";
    expectNear(Vec3(0, 3, 4).normalized(), {0, 0.6f, 0.8f});
    EXPECT_TRUE(moveTowards(Vec3{0, 0, 0}, {0, 0, 1}, 5).exactlyEquals({0, 0, 1}))
        << "lands exactly on the target";
    expectNear(moveTowards(Vec3{0, 0, 0}, {0, 0, 10}, 2), {0, 0, 2});
    // Length 50 is scaled by 5/50, keeping the direction.
    expectNear(clampLength({0, 30, 40}, 5), {0, 3, 4});
    // t is clamped to 1; unclamped, x would be 15.
    expectNear(lerp(Vec3{0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0});
    EXPECT_TRUE(approxEqual({1, 2, 3}, {1, 2, 3.000001f}));
    EXPECT_FALSE(approxEqual({1, 2, 3}, {1, 2, 3.001f}));
    EXPECT_EQ(lerp(Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, 2.0f), Color::white());
}

TEST(Math, RandomRangesAreHalfOpenForIntsAndClosedForFloats) {
    Random r(7);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        int v = r.range(3, 6);
        // ASSERT, not EXPECT: a value outside 3..5 must end the test before it indexes past seen.
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        ++seen[v - 3];
    }
    // About 1000 of each are expected; 800 leaves room for an uneven spread.
    for (int n : seen) EXPECT_GT(n, 800);
    // An empty range gives its lower end.
    EXPECT_EQ(r.range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = r.range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next()) << "same seed, same run";
}

}  // namespace
}  // namespace holdout
