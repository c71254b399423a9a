/*
 * Turns a collider's settings and its object's world scale into a plain key, and a key into a
 * Bullet shape. Keys are cheap to compare, so sync computes one each time and rebuilds the
 * collider only when it differs from the stored one.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace holdout {

namespace {
Vec3 absScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
}  // namespace

// Every collider is a box, a sphere or a capsule (Collider.h).
ShapeKey shapeKeyOf(const Collider& col) {
    if (dynamic_cast<const SphereCollider*>(&col)) return shapeKeyOf(col, ShapeKind::Sphere);
    if (dynamic_cast<const CapsuleCollider*>(&col)) return shapeKeyOf(col, ShapeKind::Capsule);
    return shapeKeyOf(col, ShapeKind::Box);
}

// Callers that know the kind already, as syncCollider does, skip the casts above; the kind must be
// the collider's real one, since the static casts below rely on it.
ShapeKey shapeKeyOf(const Collider& col, ShapeKind kind) {
    ShapeKey k;
    Vec3 s = col.gameObject().lossyScale();
    Vec3 as = absScale(s);
    // The centre keeps the sign of the scale, so a mirrored object mirrors its offset; sizes use
    // absolute values.
    k.center = scale(s, col.center);
    k.kind = kind;
    switch (kind) {
        case ShapeKind::Box: {
            Vec3 half = scale(absScale(static_cast<const BoxCollider&>(col).size), as) * 0.5f;
            k.a = half.x;
            k.b = half.y;
            k.c = half.z;
            break;
        }
        case ShapeKind::Sphere:
            // A sphere stays round under uneven scale by taking the largest axis.
            k.a = std::fabs(static_cast<const SphereCollider&>(col).radius) * std::max({as.x, as.y, as.z});
            break;
        case ShapeKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(col);
            float r = std::fabs(cap.radius) * std::max(as.x, as.z);
            float h = std::fabs(cap.height) * as.y;
            k.a = r;
            // Radius 0.5 and height 2 leave a cylinder of 1; a height below twice the radius gives
            // 0, a plain sphere.
            k.b = std::max(0.0f, h - 2 * r);  // the cylinder between the caps
            break;
        }
    }
    return k;
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& k) {
    switch (k.kind) {
        case ShapeKind::Box: {
            auto s = std::make_unique<btBoxShape>(btVector3(k.a, k.b, k.c));
            // Thin boxes (floors) need a margin no larger than themselves to stay exact.
            float smallest = std::min({k.a, k.b, k.c});
            if (smallest < s->getMargin()) s->setMargin(std::max(0.0f, smallest));
            return s;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(k.a);
        case ShapeKind::Capsule:
            return std::make_unique<btCapsuleShape>(k.a, k.b);
    }
    return nullptr;
}

}  // namespace holdout
