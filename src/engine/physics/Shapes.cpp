#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace holdout {

namespace {
Vec3 absScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
}  // namespace

ShapeKey shapeKeyOf(const Collider& col) {
    ShapeKey k;
    Vec3 s = col.gameObject().lossyScale();
    Vec3 as = absScale(s);
    k.center = scale(s, col.center);
    if (auto* box = dynamic_cast<const BoxCollider*>(&col)) {
        k.kind = ShapeKind::Box;
        Vec3 half = scale(absScale(box->size), as) * 0.5f;
        k.a = half.x;
        k.b = half.y;
        k.c = half.z;
    } else if (auto* sph = dynamic_cast<const SphereCollider*>(&col)) {
        k.kind = ShapeKind::Sphere;
        k.a = std::fabs(sph->radius) * std::max({as.x, as.y, as.z});
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&col)) {
        k.kind = ShapeKind::Capsule;
        float r = std::fabs(cap->radius) * std::max(as.x, as.z);
        float h = std::fabs(cap->height) * as.y;
        k.a = r;
        k.b = std::max(0.0f, h - 2 * r);  // the cylinder between the caps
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
