#pragma once
// Colour as four 32-bit floats: red, green, blue, alpha, each nominally 0..1.

namespace holdout {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
};

Color lerp(const Color& a, const Color& b, float t);  // t clamped to 0..1

}  // namespace holdout
