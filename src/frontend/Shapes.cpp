#include "frontend/Shapes.h"

#include <cmath>
#include <initializer_list>

#include "engine/math/Vec3.h"

namespace holdout::frontend {

namespace {

constexpr float kPi = 3.14159265358979f;
// Low enough for a software rasteriser, round enough for the low-poly look.
constexpr int kSegments = 16;
constexpr int kRings = 10;

struct Builder {
    std::vector<ShapeVertex> out;

    static ShapeVertex vertex(Vec3 p, Vec3 n, float end = 0) { return {p.x, p.y, p.z, n.x, n.y, n.z, end}; }

    // Adds a triangle, turned so that it winds clockwise seen from the side its normals face.
    void tri(ShapeVertex a, ShapeVertex b, ShapeVertex c) {
        // A capsule's ends are tested where the shader puts them, apart, or its straight part is flat.
        Vec3 pa{a.px, a.py + a.end, a.pz}, pb{b.px, b.py + b.end, b.pz}, pc{c.px, c.py + c.end, c.pz};
        Vec3 n{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
        Vec3 face = cross(pb - pa, pc - pa);
        if (face.sqrLength() < 1e-12f) return;  // degenerate (a pole's sliver)
        if (dot(face, n) < 0) std::swap(b, c);
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    }
    void quad(ShapeVertex a, ShapeVertex b, ShapeVertex c, ShapeVertex d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

Vec3 ringPoint(int i, float radius, float y) {
    float a = 2 * kPi * static_cast<float>(i) / kSegments;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

void box(Builder& b) {
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n = axes[a] * s;
            Vec3 u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f, c = n * 0.5f;
            b.quad(Builder::vertex(c - u - v, n), Builder::vertex(c + u - v, n),
                   Builder::vertex(c + u + v, n), Builder::vertex(c - u + v, n));
        }
}

// A sphere of radius 0.5; with `capsule` its halves are marked as the capsule's round ends and the
// equator is doubled so that the straight part can open between them.
void sphere(Builder& b, bool capsule) {
    auto point = [](int ring, int seg) {
        float lat = kPi * (static_cast<float>(ring) / kRings - 0.5f);  // -pi/2 .. pi/2
        float lon = 2 * kPi * static_cast<float>(seg) / kSegments;
        return Vec3{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    };
    const int half = kRings / 2;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            Vec3 n00 = point(r, s), n01 = point(r, s + 1), n10 = point(r + 1, s), n11 = point(r + 1, s + 1);
            float end = capsule ? (r < half ? -1.0f : 1.0f) : 0.0f;
            b.quad(Builder::vertex(n00 * 0.5f, n00, end), Builder::vertex(n01 * 0.5f, n01, end),
                   Builder::vertex(n11 * 0.5f, n11, end), Builder::vertex(n10 * 0.5f, n10, end));
        }
    if (!capsule) return;
    for (int s = 0; s < kSegments; ++s) {
        Vec3 n0 = ringPoint(s, 1, 0), n1 = ringPoint(s + 1, 1, 0);
        b.quad(Builder::vertex(n0 * 0.5f, n0, -1), Builder::vertex(n1 * 0.5f, n1, -1),
               Builder::vertex(n1 * 0.5f, n1, 1), Builder::vertex(n0 * 0.5f, n0, 1));
    }
}

void cylinder(Builder& b) {
    const Vec3 up{0, 1, 0}, down{0, -1, 0};
    for (int s = 0; s < kSegments; ++s) {
        Vec3 n0 = ringPoint(s, 1, 0), n1 = ringPoint(s + 1, 1, 0);
        Vec3 lo0 = ringPoint(s, 0.5f, -1), lo1 = ringPoint(s + 1, 0.5f, -1);
        Vec3 hi0 = ringPoint(s, 0.5f, 1), hi1 = ringPoint(s + 1, 0.5f, 1);
        b.quad(Builder::vertex(lo0, n0), Builder::vertex(lo1, n1), Builder::vertex(hi1, n1),
               Builder::vertex(hi0, n0));
        b.tri(Builder::vertex({0, 1, 0}, up), Builder::vertex(hi0, up), Builder::vertex(hi1, up));
        b.tri(Builder::vertex({0, -1, 0}, down), Builder::vertex(lo0, down), Builder::vertex(lo1, down));
    }
}

void cone(Builder& b) {
    const Vec3 down{0, -1, 0}, apex{0, 0.5f, 0};
    // The side's normal leans up by the slope (radius 0.5 over height 1).
    const float k = 1 / std::sqrt(1.25f);
    for (int s = 0; s < kSegments; ++s) {
        Vec3 lo0 = ringPoint(s, 0.5f, -0.5f), lo1 = ringPoint(s + 1, 0.5f, -0.5f);
        Vec3 n0 = ringPoint(s, k, 0.5f * k), n1 = ringPoint(s + 1, k, 0.5f * k);
        b.tri(Builder::vertex(lo0, n0), Builder::vertex(lo1, n1),
              Builder::vertex(apex, (n0 + n1).normalized()));
        b.tri(Builder::vertex({0, -0.5f, 0}, down), Builder::vertex(lo0, down), Builder::vertex(lo1, down));
    }
}

// The ring's tube has six sides, flat on top: seen from above it reads as a band.
void torus(Builder& b) {
    // More segments than the round shapes: a ring lies 4 m across on the ground, close to the camera.
    constexpr int kRingSegments = 24, kTubeSides = 6;
    constexpr float kCore = 0.4f, kTube = 0.1f;
    auto at = [&](int s, int t) {
        float a = 2 * kPi * static_cast<float>(s) / kRingSegments;
        float c = 2 * kPi * static_cast<float>(t) / kTubeSides;
        Vec3 out{std::cos(a), 0, std::sin(a)};
        Vec3 n = out * std::cos(c) + Vec3{0, std::sin(c), 0};
        // Stretched up so that the flat top and bottom of the six sides lie at the full thickness.
        Vec3 p = out * (kCore + kTube * std::cos(c)) +
                 Vec3{0, kTube * std::sin(c) / std::cos(kPi / kTubeSides), 0};
        return Builder::vertex(p, n);
    };
    for (int s = 0; s < kRingSegments; ++s)
        for (int t = 0; t < kTubeSides; ++t) b.quad(at(s, t), at(s + 1, t), at(s + 1, t + 1), at(s, t + 1));
}

// Flat faces, each with its own normal, so the slopes and gables shade apart.
void face(Builder& b, std::initializer_list<Vec3> corners) {
    const Vec3* p = corners.begin();
    Vec3 n = cross(p[1] - p[0], p[2] - p[0]).normalized();
    if (dot(n, p[0] + p[1] + p[2]) < 0) n = n * -1.0f;  // every face of these looks away from the centre
    if (corners.size() == 3)
        b.tri(Builder::vertex(p[0], n), Builder::vertex(p[1], n), Builder::vertex(p[2], n));
    else
        b.quad(Builder::vertex(p[0], n), Builder::vertex(p[1], n), Builder::vertex(p[2], n),
               Builder::vertex(p[3], n));
}

void wedge(Builder& b) {
    const Vec3 l0{-0.5f, -0.5f, -0.5f}, r0{0.5f, -0.5f, -0.5f}, t0{0, 0.5f, -0.5f};
    const Vec3 l1{-0.5f, -0.5f, 0.5f}, r1{0.5f, -0.5f, 0.5f}, t1{0, 0.5f, 0.5f};
    face(b, {l0, r0, t0});
    face(b, {l1, r1, t1});
    face(b, {l0, t0, t1, l1});
    face(b, {r0, t0, t1, r1});
    face(b, {l0, r0, r1, l1});
}

void pyramid(Builder& b) {
    const Vec3 apex{0, 0.5f, 0};
    const Vec3 c[4] = {
        {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) face(b, {c[i], c[(i + 1) % 4], apex});
    face(b, {c[0], c[1], c[2], c[3]});
}

void plane(Builder& b) {
    const Vec3 up{0, 1, 0};
    b.quad(Builder::vertex({-0.5f, 0, -0.5f}, up), Builder::vertex({0.5f, 0, -0.5f}, up),
           Builder::vertex({0.5f, 0, 0.5f}, up), Builder::vertex({-0.5f, 0, 0.5f}, up));
}

}  // namespace

Shape shapeFromName(std::string_view name) {
    if (name == "sphere") return Shape::Sphere;
    if (name == "capsule") return Shape::Capsule;
    if (name == "cylinder") return Shape::Cylinder;
    if (name == "plane") return Shape::Plane;
    if (name == "cone") return Shape::Cone;
    if (name == "torus") return Shape::Torus;
    if (name == "wedge") return Shape::Wedge;
    if (name == "pyramid") return Shape::Pyramid;
    return Shape::Box;
}

std::vector<ShapeVertex> buildShape(Shape shape) {
    Builder b;
    switch (shape) {
        case Shape::Box:
            box(b);
            break;
        case Shape::Sphere:
            sphere(b, false);
            break;
        case Shape::Capsule:
            sphere(b, true);
            break;
        case Shape::Cylinder:
            cylinder(b);
            break;
        case Shape::Plane:
            plane(b);
            break;
        case Shape::Cone:
            cone(b);
            break;
        case Shape::Torus:
            torus(b);
            break;
        case Shape::Wedge:
            wedge(b);
            break;
        case Shape::Pyramid:
            pyramid(b);
            break;
        case Shape::Count:
            break;
    }
    return std::move(b.out);
}

}  // namespace holdout::frontend
