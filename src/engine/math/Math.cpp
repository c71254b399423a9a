/*
 * Implements the vector, quaternion, colour and random-number operations declared in the math
 * headers. Rotations are built from an axis and angle, from Euler angles or from a pair of
 * directions, and the blending functions build on one another: rotateTowards() measures with
 * angle() and then calls slerp(). Apart from Random, which advances its own state with each draw,
 * the functions here keep no state, so equal arguments give equal results.
 */
#include <algorithm>
#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/math/Vec3.h"

namespace holdout {

Vec3 Vec3::normalized() const {
    float len = length();
    if (len <= 1e-5f) return zero();
    return *this / len;
}

float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
// Compares squares to avoid a root: 1e-10 squared means the points are less than 1e-5 apart.
bool approxEqual(const Vec3& a, const Vec3& b) { return (a - b).sqrLength() < 1e-10f; }

Vec3 clampLength(const Vec3& v, float maxLength) {
    float sq = v.sqrLength();
    // A zero vector leaves here too, so the division below never sees a zero length. With
    // maxLength 2, (3, 4, 0) has length 5 and becomes (1.2, 1.6, 0).
    if (sq <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sq));
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxStep) {
    Vec3 d = target - current;
    float sq = d.sqrLength();
    // The zero test prevents a division by zero below. A negative maxStep skips the arrival test
    // and moves away from the target: from the origin towards (5, 0, 0), a step of -1 gives (-1,
    // 0, 0).
    if (sq == 0.0f || (maxStep >= 0 && sq <= maxStep * maxStep)) return target;
    return current + d * (maxStep / std::sqrt(sq));
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
}

float clamp01(float v) { return clampf(v, 0.0f, 1.0f); }
float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float moveTowards(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

// ---- Quat

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

namespace {

// Quaternion of the rotation matrix with columns (r, u, f).
Quat fromBasis(const Vec3& r, const Vec3& u, const Vec3& f) {
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes the root for a component that is large enough to divide by; s is four
    // times that component. A half turn about y has the diagonal (-1, 1, -1) and trace -1, so it
    // takes the m11 branch, where s is 4 and y comes out as 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float wrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input, so -90 becomes 270 here.
    if (r < 0) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which must become 0 to stay in
    // range.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

}  // namespace

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() == 0) return identity();
    Vec3 r = cross(up, f).normalized();
    if (r.sqrLength() == 0) {
        // Looking straight along up: pick any right that is perpendicular.
        r = cross(Vec3::forward(), f).normalized();
        // Both cross products vanish only when forward lies along the z axis, and then the x axis
        // is perpendicular to it.
        if (r.sqrLength() == 0) r = Vec3::right();
    }
    // f and r are perpendicular unit vectors, so u needs no normalising. It replaces the caller's
    // up, which need not be perpendicular to forward.
    Vec3 u = cross(f, r);
    return fromBasis(r, u, f);
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(const Vec3& v) const {
    Vec3 qv{x, y, z};
    // Gives the same result as q * v * inverse(q) with fewer multiplications, provided the
    // quaternion has unit length.
    Vec3 t = cross(qv, v) * 2.0f;
    return v + t * w + cross(qv, t);
}

Quat Quat::normalized() const {
    float len = std::sqrt(dot(*this, *this));
    if (len < 1e-12f) return identity();
    return {x / len, y / len, z / len, w / len};
}

Vec3 Quat::eulerAngles() const {
    // Matrix elements of R = Ry * Rx * Rz; see the header for the order.
    float m02 = 2 * (x * z + w * y);
    float m10 = 2 * (x * y + w * z);
    float m11 = 1 - 2 * (x * x + z * z);
    float m12 = 2 * (y * z - w * x);
    float m22 = 1 - 2 * (x * x + y * y);
    float m00 = 1 - 2 * (y * y + z * z);
    float m20 = 2 * (x * z - w * y);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    // atan2 keeps precision near +-90 degrees, where asin does not.
    float ax = std::atan2(sx, std::sqrt(m02 * m02 + m22 * m22));
    float ay, az;
    // Near a pitch of +-90 degrees, from about 89.74 on, the y and z turns share one axis and the
    // elements used here shrink towards zero. The other branch puts the whole turn into y and sets
    // z to 0.
    if (std::fabs(sx) < 0.99999f) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {wrapDegrees(ax * kRadToDeg), wrapDegrees(ay * kRadToDeg), wrapDegrees(az * kRadToDeg)};
}

Quat slerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat b = bIn;
    float d = dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero, so a straight blend, normalised
    // afterwards, replaces the division by it.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    // The weights run from (1, 0) at t = 0 to (0, 1) at t = 1. Halfway between rotations 90
    // degrees apart, theta is 45 degrees and both are about 0.541.
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    return q.normalized();
}

float angle(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal. The dot product is the cosine of half the
    // angle, hence the doubling below.
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, which also makes rotateTowards()
    // finish exactly on its target.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return std::acos(d) * 2.0f * kRadToDeg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    // Turns the step into a fraction of the way: 30 degrees out of 90 gives t = 1/3. The zero case
    // has returned already, so the division is valid.
    return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

Quat headingOnly(const Quat& q, const Quat& fallback) {
    if (q.y == 0.0f && q.w == 0.0f) return fallback;
    return Quat{0, q.y, 0, q.w}.normalized();
}

// ---- Color

Color lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---- Random

Random::Random(uint64_t seed) { reseed(seed); }

void Random::reseed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the generator to reach its full period. The order of these
    // steps fixes the sequence that a seed produces.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    next();
}

uint32_t Random::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first because hi - lo can exceed the int range.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    // Lemire's unbiased bounded integer.
    uint64_t m = uint64_t(next()) * span;
    auto l = static_cast<uint32_t>(m);
    if (l < span) {
        // This is 2^32 modulo span. For a span of 6 it is 4, so products whose low half is 0 to 3
        // are drawn again; one call may therefore use up several numbers.
        uint32_t t = (-span) % span;
        while (l < t) {
            m = uint64_t(next()) * span;
            l = static_cast<uint32_t>(m);
        }
    }
    // The high half of the product lies in 0 to span - 1, so hi itself cannot come out.
    return static_cast<int>(lo + static_cast<int64_t>(m >> 32));
}

// Dividing in double by 2^32 - 1, the largest draw, makes exactly 1 reachable.
float Random::value() { return static_cast<float>(next() / 4294967295.0); }

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace holdout
