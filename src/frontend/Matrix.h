#pragma once
// Column-major 4 x 4 matrices for the renderer. The world is left-handed (x right, y up, z forward);
// view space keeps that handedness with the camera looking along +z, which maps straight onto the
// OpenGL clip space (x right, y up, depth into the screen).

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace holdout::frontend {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }

    // Transforms a point (w = 1) and returns the clip-space result's x, y, z and w.
    void transform(const Vec3& p, float out[4]) const {
        for (int r = 0; r < 4; ++r) out[r] = at(r, 0) * p.x + at(r, 1) * p.y + at(r, 2) * p.z + at(r, 3);
    }

    // Perspective projection; fovY in degrees, looking along +z.
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
        Mat4 p;
        float f = 1.0f / std::tan(fovYDeg * 0.5f * kDegToRad);
        p.m[0] = f / aspect;
        p.m[5] = f;
        p.m[10] = (farZ + nearZ) / (farZ - nearZ);
        p.m[11] = 1;
        p.m[14] = -2 * farZ * nearZ / (farZ - nearZ);
        p.m[15] = 0;
        return p;
    }

    // The view matrix of a camera at `eye` with rotation `rot` (the inverse of its pose).
    static Mat4 view(const Vec3& eye, const Quat& rot) {
        Vec3 r = rot.right(), u = rot.up(), f = rot.forward();
        Mat4 v;
        v.at(0, 0) = r.x, v.at(0, 1) = r.y, v.at(0, 2) = r.z, v.at(0, 3) = -dot(r, eye);
        v.at(1, 0) = u.x, v.at(1, 1) = u.y, v.at(1, 2) = u.z, v.at(1, 3) = -dot(u, eye);
        v.at(2, 0) = f.x, v.at(2, 1) = f.y, v.at(2, 2) = f.z, v.at(2, 3) = -dot(f, eye);
        return v;
    }

    // Orthographic projection of pixels (origin bottom-left) to clip space.
    static Mat4 pixels(float width, float height) {
        Mat4 p;
        p.m[0] = 2 / width;
        p.m[5] = 2 / height;
        p.m[10] = -1;
        p.m[12] = -1;
        p.m[13] = -1;
        return p;
    }
};

}  // namespace holdout::frontend
