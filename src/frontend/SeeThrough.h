#pragma once
// What hides the survivor: the shapes that stand between the eye and a point that must stay in view,
// and the fade that carries them smoothly to see-through and back. Drawing only.

#include <unordered_map>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "frontend/Shapes.h"

namespace holdout::frontend {

// How much of a faded shape is still drawn.
constexpr float kSeeThroughAlpha = 0.28f;

// Whether a shape (a unit primitive placed by position, rotation and scale) lies across the sight
// line from `eye` to `point` and wholly before the point: a shape that holds the point (the floor
// the survivor stands in, the box beside it) does not hide it.
bool hidesPoint(Shape shape, const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& eye,
                const Vec3& point);

// Whether the point lies within the shape's bounds.
bool holdsPoint(Shape shape, const Vec3& position, const Quat& rotation, const Vec3& scale,
                const Vec3& point);

// The points of a kept-in-view object that must stay visible: its body, and a ring of `radius`
// metres around it at waist height (what it is busy with stands there).
int keptPoints(const Vec3& feet, float radius, Vec3 (&out)[5]);

// Fades by key, 0 (solid) to 1 (see-through), moving towards where each key is asked to be.
class Fades {
public:
    // The fade of `key` this frame, moved `dt` seconds towards 1 when `hidden`, else towards 0.
    float step(const void* key, bool hidden, float dt);
    // Forgets the keys not stepped since the last call (gone, or back to solid).
    void endFrame();
    size_t size() const { return fades_.size(); }

    static constexpr float kSeconds = 0.3f;  // from solid to see-through

private:
    struct Entry {
        float fade = 0;
        bool seen = false;
    };
    std::unordered_map<const void*, Entry> fades_;
};

}  // namespace holdout::frontend
