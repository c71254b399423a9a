// The primitive meshes: closed, wound so that culling keeps the outside, and of the sizes content uses.
#ifdef HOLDOUT_HAVE_FRONTEND

#include "frontend/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/math/Vec3.h"

namespace holdout::frontend {
namespace {

// Where the vertex shader puts a vertex at scale (1, sy, 1): capsule ends move apart.
Vec3 placed(const ShapeVertex& v, Shape s, float sy) {
    if (s != Shape::Capsule) return {v.px, v.py * sy, v.pz};
    return {v.px, v.py + v.end * std::max(sy - 0.5f, 0.0f), v.pz};
}

// The point of the solid that a surface point faces away from: the centre, or for a ring the
// nearest point of its tube's core.
Vec3 inside(Vec3 p, Shape s) {
    if (s != Shape::Torus) return Vec3::zero();
    return Vec3{p.x, 0, p.z}.normalized() * 0.4f;
}

TEST(FrontendShapes, EveryTriangleFacesOutwardsAndWindsClockwise) {
    for (int i = 0; i < static_cast<int>(Shape::Count); ++i) {
        const Shape s = static_cast<Shape>(i);
        const auto verts = buildShape(s);
        ASSERT_FALSE(verts.empty()) << i;
        ASSERT_EQ(verts.size() % 3, 0u) << i;
        for (size_t t = 0; t < verts.size(); t += 3) {
            const Vec3 a = placed(verts[t], s, 2), b = placed(verts[t + 1], s, 2),
                       c = placed(verts[t + 2], s, 2);
            const Vec3 face = cross(b - a, c - a);
            ASSERT_GT(face.length(), 1e-7f) << "shape " << i << " triangle " << t / 3 << " is degenerate";
            // Seen from outside, clockwise: the face normal of (b - a) x (c - a) points out, along
            // the vertex normals and away from the centre.
            const Vec3 n = Vec3{verts[t].nx + verts[t + 1].nx + verts[t + 2].nx,
                                verts[t].ny + verts[t + 1].ny + verts[t + 2].ny,
                                verts[t].nz + verts[t + 1].nz + verts[t + 2].nz};
            EXPECT_GT(dot(face, n), 0) << "shape " << i << " triangle " << t / 3;
            if (s != Shape::Plane) {
                EXPECT_GT(dot(face, (a + b + c) * (1.0f / 3) - inside((a + b + c) * (1.0f / 3), s)), 0)
                    << "shape " << i;
            }
        }
    }
}

TEST(FrontendShapes, SizesAtScaleOne) {
    struct Case {
        Shape shape;
        Vec3 lo, hi;
    };
    const Case cases[] = {
        {Shape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {Shape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {Shape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},  // 2 m tall
        {Shape::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {Shape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {Shape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},  // 2 m tall once its ends are placed
        {Shape::Torus, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}},
        {Shape::Wedge, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {Shape::Pyramid, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const auto& v : buildShape(c.shape)) {
            const Vec3 p = placed(v, c.shape, 1);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        const int i = static_cast<int>(c.shape);
        EXPECT_NEAR(lo.x, c.lo.x, 1e-4f) << i;
        EXPECT_NEAR(lo.y, c.lo.y, 1e-4f) << i;
        EXPECT_NEAR(lo.z, c.lo.z, 1e-2f) << i;
        EXPECT_NEAR(hi.x, c.hi.x, 1e-4f) << i;
        EXPECT_NEAR(hi.y, c.hi.y, 1e-4f) << i;
        EXPECT_NEAR(hi.z, c.hi.z, 1e-2f) << i;
    }
}

// Every edge of a solid is walked once each way by the two triangles that share it: no hole, no
// face turned the wrong way.
TEST(FrontendShapes, SolidsAreClosed) {
    for (int i = 0; i < static_cast<int>(Shape::Count); ++i) {
        const Shape s = static_cast<Shape>(i);
        if (s == Shape::Plane) continue;
        auto key = [](Vec3 p) {
            return std::array<long, 3>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                                       std::lround(p.z * 1e4f)};
        };
        std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
        const auto verts = buildShape(s);
        for (size_t t = 0; t < verts.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                const auto from = key(placed(verts[t + e], s, 2)),
                           to = key(placed(verts[t + (e + 1) % 3], s, 2));
                ++edges[{from, to}];
            }
        for (const auto& [edge, count] : edges) {
            const auto back = edges.find({edge.second, edge.first});
            ASSERT_TRUE(back != edges.end()) << "shape " << i << " has an open edge";
            EXPECT_EQ(count, back->second) << "shape " << i;
        }
    }
}

TEST(FrontendShapes, NamesOfTheContent) {
    EXPECT_EQ(shapeFromName("box"), Shape::Box);
    EXPECT_EQ(shapeFromName("sphere"), Shape::Sphere);
    EXPECT_EQ(shapeFromName("capsule"), Shape::Capsule);
    EXPECT_EQ(shapeFromName("cylinder"), Shape::Cylinder);
    EXPECT_EQ(shapeFromName("plane"), Shape::Plane);
    EXPECT_EQ(shapeFromName("cone"), Shape::Cone);
    EXPECT_EQ(shapeFromName("torus"), Shape::Torus);
    EXPECT_EQ(shapeFromName("wedge"), Shape::Wedge);
    EXPECT_EQ(shapeFromName("pyramid"), Shape::Pyramid);
    EXPECT_EQ(shapeFromName("teapot"), Shape::Box);
}

}  // namespace
}  // namespace holdout::frontend

#endif
