#pragma once
// 2D and 3D vectors of 32-bit floats. World space is left-handed: x right, y up, z forward; metres.

#include <cmath>

namespace holdout {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }

    // Exact comparison; use approxEqual() for "the same position".
    constexpr bool exactlyEquals(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }

    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(sqrLength()); }
    // Unit vector in the same direction; the zero vector (or one too short to normalise) gives zero.
    Vec3 normalized() const;
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product (scales).
constexpr Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

float distance(const Vec3& a, const Vec3& b);
// Two positions are the same when their squared distance is below 1e-10.
bool approxEqual(const Vec3& a, const Vec3& b);
// The vector shortened to at most maxLength (unchanged when shorter).
Vec3 clampLength(const Vec3& v, float maxLength);
// Moves current towards target by at most maxStep; lands exactly on target when within reach.
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxStep);
// Linear interpolation with t clamped to 0..1.
Vec3 lerp(const Vec3& a, const Vec3& b, float t);

float clamp01(float v);
float clampf(float v, float lo, float hi);
// Moves a scalar towards a target by at most maxStep.
float moveTowards(float current, float target, float maxStep);

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

}  // namespace holdout
