#pragma once
// Rotation quaternion (x, y, z, w) of 32-bit floats.
// Euler angles are degrees applied about z, then x, then y: q = qy * qx * qz.
// So (38, 0, 0) pitches forward (+z) 38 degrees down, and (0, 90, 0) turns forward to +x.

#include "engine/math/Vec3.h"

namespace holdout {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat angleAxis(float degrees, const Vec3& axis);
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    // A zero forward gives the identity.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());

    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const;  // rotates v
    constexpr bool exactlyEquals(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    Quat inverse() const { return {-x, -y, -z, w}; }  // for unit quaternions
    Quat normalized() const;                          // zero stays identity
    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;

    Vec3 right() const { return *this * Vec3::right(); }
    Vec3 up() const { return *this * Vec3::up(); }
    Vec3 forward() const { return *this * Vec3::forward(); }
};

constexpr float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Spherical interpolation; t is clamped to 0..1; the result is a unit quaternion.
Quat slerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations; 0 when |dot| > 1 - 1e-6.
float angle(const Quat& a, const Quat& b);
// Rotates from towards to by at most maxDegrees.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// A turn about the vertical axis only: keeps the y and w parts and normalises. When both are 0
// there is no heading to keep and `fallback` is returned.
Quat headingOnly(const Quat& q, const Quat& fallback);

}  // namespace holdout
