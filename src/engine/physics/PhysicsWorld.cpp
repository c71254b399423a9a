/*
 * Runs the fixed step in its required order and answers the public calls, which forward to Impl. A
 * step brings Bullet up to date with the objects, simulates, writes poses back and only then
 * delivers events, so handlers see the moved objects. While Bullet simulates, the near callback
 * fills the step lists that events() reads. Raycasts sync too, but without applying moves the game
 * asked for.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace holdout {

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.impl = this;
    dispatcher.setNearCallback(&nearCallback);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet holds raw pointers to these objects, and the records owning them are destroyed before
    // the world, being declared after it.
    for (auto& p : proxies)
        if (p->object) world.removeCollisionObject(p->object.get());
    for (auto& b : bodies)
        if (b->body) world.removeRigidBody(b->body.get());
}

void PhysicsWorld::Impl::step(float dt) {
    sync(true);
    reservePairRoom();
    applyForces(dt);
    // Advanced before simulating: overlaps found now carry this number, and gather() ends pairs
    // still carrying another.
    ++stepMark;
    stepEntered.clear();
    stepNear.clear();
    stepTouching.clear();
    // With 0 substeps Bullet advances by dt in one go instead of cutting it into fixed steps of
    // its own.
    world.stepSimulation(dt, 0);
    writeBack();
    events();
}

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) { impl_->step(dt); }

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies)
        if (b->body) impl_->applySettings(*b);
}

void PhysicsWorld::addCollider(Collider& c) { impl_->addCollider(c); }
void PhysicsWorld::removeCollider(Collider& c) { impl_->removeCollider(c); }
void PhysicsWorld::addBody(Rigidbody& b) { impl_->addBody(b); }
void PhysicsWorld::removeBody(Rigidbody& b) { impl_->removeBody(b); }

namespace {
struct ClosestSolid : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    btVector3 normal, point;
    const btCollisionObject* object = nullptr;
    int childIndex = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj->hasContactResponse() && RayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Shortens the ray to this hit, so later results can only be nearer and the last one
        // stored is the closest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        object = r.m_collisionObject;
        // For a dynamic body's compound shape this is the child index, from which colliderOf picks
        // the collider.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = from.lerp(to, r.m_hitFraction);
        return r.m_hitFraction;
    }
};
}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit* hit) const {
    Vec3 dir = direction.normalized();
    if (dir.exactlyEquals(Vec3{}) || maxDistance <= 0) return false;
    impl_->sync(false);
    // The ray searches by bounds, so a collider that sync just moved could be missed with its old
    // ones.
    impl_->world.updateAabbs();
    ClosestSolid cb;
    cb.m_collisionFilterGroup = kMovingGroup;  // a ray meets static colliders too
    cb.m_collisionFilterMask = kStaticGroup | kMovingGroup;
    cb.from = bt(origin);
    cb.to = bt(origin + dir * maxDistance);
    impl_->world.rayTest(cb.from, cb.to, cb);
    if (!cb.object) return false;
    Collider* c = colliderOf(cb.object, cb.childIndex);
    if (!c) return false;
    if (hit) {
        hit->collider = c;
        hit->point = fromBt(cb.point);
        hit->normal = fromBt(cb.normal.normalized());
        // The fraction is of the whole ray: 0.25 with a maxDistance of 20 gives 5 metres.
        hit->distance = cb.m_closestHitFraction * maxDistance;
    }
    return true;
}

}  // namespace holdout
