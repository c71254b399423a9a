#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace holdout {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* w0 = static_cast<Owner*>(o0->getUserPointer());
    auto* w1 = static_cast<Owner*>(o1->getUserPointer());
    if (!w0 || !w1) return true;
    // Colliders of one body never meet each other.
    BodyRec* b0 = w0->body ? w0->body : (w0->proxy ? w0->proxy->body : nullptr);
    BodyRec* b1 = w1->body ? w1->body : (w1->proxy ? w1->proxy->body : nullptr);
    if (b0 && b0 == b1) return false;
    // Solids always meet (they push each other); a pair with a trigger only when one side hears it.
    const bool trigger = (w0->proxy && w0->proxy->builtTrigger) || (w1->proxy && w1->proxy->builtTrigger);
    if (!trigger) return true;
    const Hearing& h0 = w0->proxy ? w0->proxy->hearing : w0->body->hearing;
    const Hearing& h1 = w1->proxy ? w1->proxy->hearing : w1->body->hearing;
    return (h0.hears & h1.tags) || (h1.hears & h0.tags);
}

void Broadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->hasContactResponse()) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet takes the margin of a leaf it moves from this global; the step runs on one thread.
    const btScalar margin = gDbvtMargin;
    gDbvtMargin = kTriggerLeafMargin;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    gDbvtMargin = margin;
}

namespace {

bool needsResponse(const btCollisionObject* o) {
    return o->hasContactResponse() && !o->isStaticOrKinematicObject();
}

// The convex parts of a collision object with their colliders: one, or a dynamic body's children.
struct Part {
    Collider* collider;
    const btConvexShape* shape;
    btTransform pose;
};

template <class F>
void forParts(const btCollisionObject* o, F&& f) {
    auto* w = static_cast<const Owner*>(o->getUserPointer());
    if (!w) return;
    if (w->proxy) {
        f(Part{w->proxy->collider, static_cast<const btConvexShape*>(o->getCollisionShape()),
               o->getWorldTransform()});
        return;
    }
    BodyRec* b = w->body;
    if (!b || !b->compound || o->getCollisionShape() != b->compound.get()) return;
    for (size_t i = 0; i < b->children.size(); ++i) {
        int ci = static_cast<int>(i);
        f(Part{b->children[i]->collider, static_cast<const btConvexShape*>(b->compound->getChildShape(ci)),
               o->getWorldTransform() * b->compound->getChildTransform(ci)});
    }
}

// Distance between the surfaces of two convex parts, negative (not to scale) when they overlap.
// Cheap answers first for the common cases: a centre inside a box, a sphere against a box, a sphere or
// a capsule, and two capsules.
float sphereToBox(const btVector3& half, const btVector3& local, float radius) {
    btVector3 closest(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                      std::clamp(local.z(), -half.z(), half.z()));
    return (local - closest).length() - radius;
}

// The axis of a capsule's core, end to end, in world space.
void capsuleCore(const Part& p, btVector3& from, btVector3& to) {
    auto* cap = static_cast<const btCapsuleShape*>(p.shape);
    btVector3 axis(0, 0, 0);
    axis[cap->getUpAxis()] = cap->getHalfHeight();
    from = p.pose(-axis);
    to = p.pose(axis);
}

float capsuleRadius(const Part& p) { return static_cast<const btCapsuleShape*>(p.shape)->getRadius(); }

btVector3 closestOnSegment(const btVector3& point, const btVector3& from, const btVector3& to) {
    btVector3 d = to - from;
    float len2 = d.length2();
    float t = len2 > SIMD_EPSILON ? std::clamp((point - from).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
    return from + d * t;
}

// Distance between two segments, from their closest points (a crowd of upright capsules is
// answered here rather than by the general solver).
float segmentDistance(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    float s = 0, t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return r.length();
    if (a <= SIMD_EPSILON) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = d1.dot(d2), denom = a * e - b * b;
            // Parallel segments (two standing capsules) have a line of closest points: any will do.
            s = denom > SIMD_EPSILON * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length();
}

// `enough`: a capsule whose end is this close to a box is answered without the exact distance.
bool quickSeparation(const Part& a, const Part& b, float enough, float& out) {
    int ta = a.shape->getShapeType(), tb = b.shape->getShapeType();
    if (ta == BOX_SHAPE_PROXYTYPE) {
        btVector3 half = static_cast<const btBoxShape*>(a.shape)->getHalfExtentsWithMargin();
        btVector3 local = a.pose.invXform(b.pose.getOrigin());
        if (std::fabs(local.x()) <= half.x() && std::fabs(local.y()) <= half.y() &&
            std::fabs(local.z()) <= half.z()) {
            out = -1;
            return true;
        }
        if (tb == SPHERE_SHAPE_PROXYTYPE) {
            out = sphereToBox(half, local, static_cast<const btSphereShape*>(b.shape)->getRadius());
            return true;
        }
        if (tb == CAPSULE_SHAPE_PROXYTYPE) {
            // The ends bound the distance from above: a zombie standing on the ground touches it.
            auto* cap = static_cast<const btCapsuleShape*>(b.shape);
            btVector3 axis(0, 0, 0);
            axis[cap->getUpAxis()] = cap->getHalfHeight();
            btVector3 top = a.pose.invXform(b.pose(axis)), bottom = a.pose.invXform(b.pose(-axis));
            float d = std::min(sphereToBox(half, top, cap->getRadius()),
                               sphereToBox(half, bottom, cap->getRadius()));
            if (d <= enough) {
                out = d;
                return true;
            }
        }
    }
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) {
        out = (a.pose.getOrigin() - b.pose.getOrigin()).length() -
              static_cast<const btSphereShape*>(a.shape)->getRadius() -
              static_cast<const btSphereShape*>(b.shape)->getRadius();
        return true;
    }
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == CAPSULE_SHAPE_PROXYTYPE) {
        btVector3 from, to;
        capsuleCore(b, from, to);
        const btVector3& centre = a.pose.getOrigin();
        out = (centre - closestOnSegment(centre, from, to)).length() -
              static_cast<const btSphereShape*>(a.shape)->getRadius() - capsuleRadius(b);
        return true;
    }
    if (ta == CAPSULE_SHAPE_PROXYTYPE && tb == CAPSULE_SHAPE_PROXYTYPE) {
        btVector3 a0, a1, b0, b1;
        capsuleCore(a, a0, a1);
        capsuleCore(b, b0, b1);
        out = segmentDistance(a0, a1, b0, b1) - capsuleRadius(a) - capsuleRadius(b);
        return true;
    }
    return false;
}

// Exact where it matters: at most `enough` when the true distance is, and exact above it.
float separation(const Part& a, const Part& b, float enough) {
    float d;
    if (quickSeparation(a, b, enough, d) || quickSeparation(b, a, enough, d)) return d;
    btGjkEpaSolver2::sResults r;
    btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    if (guess.fuzzyZero()) guess = {1, 0, 0};
    // Distance works on the shapes' cores; the margins (a sphere's or capsule's radius) make up
    // the rest. No distance means the cores meet.
    if (!btGjkEpaSolver2::Distance(a.shape, a.pose, b.shape, b.pose, guess, r)) return -1;
    return r.distance - a.shape->getMargin() - b.shape->getMargin();
}

}  // namespace

void PhysicsWorld::Impl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                                      const btDispatcherInfo& info) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    if (!trigger && (needsResponse(o0) || needsResponse(o1))) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    static_cast<Dispatcher&>(d).impl->testPair(o0, o1);
}

// Pairs that need no contact response (a trigger, or solids of which none is dynamic) are told
// apart here; only pairs with a dynamic body go through Bullet's contact generation.
void PhysicsWorld::Impl::testPair(const btCollisionObject* o0, const btCollisionObject* o1) {
    forParts(o0, [&](const Part& a) {
        forParts(o1, [&](const Part& b) {
            if (a.collider == b.collider) return;
            bool trigger = a.collider->isTrigger || b.collider->isTrigger;
            if (!trigger && !mayTouch(a.collider, b.collider)) return;
            float d = separation(a, b, trigger ? 0.0f : kTouchSlop);
            if (trigger) {
                if (d <= 0) {
                    const PairKey k = keyOf(a.collider, b.collider);
                    bool added = false;
                    triggerMarks.mark(k.a, k.b, added) = stepMark;
                    if (added) stepEntered.push_back(k);
                }
            } else if (d <= kNearDistance) {
                stepNear.push_back(keyOf(a.collider, b.collider));
                if (d <= kTouchSlop) stepTouching.push_back(keyOf(a.collider, b.collider));
            }
        });
    });
}

}  // namespace holdout
