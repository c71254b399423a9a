/*
 * Finds which shapes block the view from an eye to a point and eases their fades over time. The
 * geometric tests first bring their points into the shape's own unit frame, where it is bounded by
 * an upright box. The fades live in a map by key: step moves an entry, and endFrame, due after all
 * of a frame's steps, prunes the map.
 */
#include "frontend/SeeThrough.h"

#include <algorithm>
#include <cmath>

namespace holdout::frontend {

namespace {

// In the shape's own unit frame its bounds are a box of these half sizes.
Vec3 halfSize(Shape shape) {
    return {0.5f, shape == Shape::Capsule || shape == Shape::Cylinder ? 1.0f : 0.5f, 0.5f};
}

// Undoes the placement in reverse order: position, rotation, then scale. The scale's components
// are divisors, so none may be zero.
Vec3 toUnit(const Vec3& p, const Vec3& position, const Quat& rotation, const Vec3& scale) {
    const Vec3 q = rotation.inverse() * (p - position);
    return {q.x / scale.x, q.y / scale.y, q.z / scale.z};
}

}  // namespace

bool holdsPoint(Shape shape, const Vec3& position, const Quat& rotation, const Vec3& scale,
                const Vec3& point) {
    const Vec3 h = halfSize(shape), q = toUnit(point, position, rotation, scale);
    return std::fabs(q.x) <= h.x && std::fabs(q.y) <= h.y && std::fabs(q.z) <= h.z;
}

bool hidesPoint(Shape shape, const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& eye,
                const Vec3& point) {
    const Vec3 half = halfSize(shape);
    // The change of frame is affine, so t along the line is the same in both frames: 0 at the eye,
    // 1 at the point.
    const Vec3 a = toUnit(eye, position, rotation, scale), b = toUnit(point, position, rotation, scale);
    const Vec3 d = b - a;
    float enter = -1e30f, exit = 1e30f;
    const float ad[3] = {a.x, a.y, a.z}, dd[3] = {d.x, d.y, d.z}, hd[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces there is no crossing to divide for: the line misses if it
        // starts outside them.
        if (std::fabs(dd[i]) < 1e-9f) {
            if (std::fabs(ad[i]) > hd[i]) return false;
            continue;
        }
        float t0 = (-hd[i] - ad[i]) / dd[i], t1 = (hd[i] - ad[i]) / dd[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    // Left again a little before the point, and entered after the eye.
    const float length = (point - eye).length();
    // Ten centimetres as a share of the line: over 10 m it is 0.01, so a shape left at t 0.995
    // does not hide the point.
    const float margin = length > 0 ? 0.1f / length : 0;
    return exit >= 0 && exit < 1 - margin;
}

int keptPoints(const Vec3& feet, float radius, Vec3 (&out)[5]) {
    out[0] = feet + Vec3{0, 1.0f, 0};
    if (radius <= 0) return 1;
    const float h = 0.7f;
    out[1] = feet + Vec3{radius, h, 0};
    out[2] = feet + Vec3{-radius, h, 0};
    out[3] = feet + Vec3{0, h, radius};
    out[4] = feet + Vec3{0, h, -radius};
    return 5;
}

float Fades::step(const void* key, bool hidden, float dt) {
    auto it = fades_.find(key);
    if (it == fades_.end()) {
        // A key that was never hidden gets no entry, so solid shapes cost no memory.
        if (!hidden) return 0;
        it = fades_.emplace(key, Entry{}).first;
    }
    Entry& e = it->second;
    const float rate = dt / kSeconds;
    e.fade = std::clamp(e.fade + (hidden ? rate : -rate), 0.0f, 1.0f);
    e.seen = true;
    return e.fade;
}

void Fades::endFrame() {
    for (auto it = fades_.begin(); it != fades_.end();)
        if (!it->second.seen || it->second.fade <= 0) {
            it = fades_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
}

}  // namespace holdout::frontend
