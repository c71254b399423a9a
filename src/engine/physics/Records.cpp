/*
 * Keeps the records that tie colliders and rigid bodies to Bullet, and builds or tears down the
 * Bullet objects behind them. Registering only makes a record and stores its address in the
 * component's handle; the Bullet side follows at the next sync, which calls attach for unresolved
 * colliders and rebuildBody for bodies not yet built. Solid colliders of a dynamic body become
 * children of one compound shape, while static, kinematic and trigger colliders each get an object
 * of their own. Detaching undoes this and leaves the collider unresolved, so a later sync attaches
 * it afresh.
 */
#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace holdout {

namespace {
// A record from the spares, made as new, or a new one when there is none: the spares' list then gets
// room for every record made so far, so that retiring them never grows it.
template <class T>
std::unique_ptr<T> reuse(std::vector<std::unique_ptr<T>>& spares, size_t inUse) {
    if (spares.empty()) {
        // With 2 records in use and room for 2 spares, 2 < 3 holds and the room grows to 6, enough
        // for the next few records too.
        if (spares.capacity() < inUse + 1) spares.reserve(2 * (inUse + 1));
        return std::make_unique<T>();
    }
    // The record keeps its address but is reset to a default one, which also frees whatever its
    // last user left in it, such as retired shapes.
    std::unique_ptr<T> r = std::move(spares.back());
    spares.pop_back();
    *r = T{};
    return r;
}

// Moves the record that holds `p` out of `list` into `spares`, keeping the others in order.
template <class T>
void retire(std::vector<std::unique_ptr<T>>& list, std::vector<std::unique_ptr<T>>& spares, const T* p) {
    auto it =
        std::find_if(list.begin(), list.end(), [p](const std::unique_ptr<T>& q) { return q.get() == p; });
    if (it == list.end()) return;
    spares.push_back(std::move(*it));
    list.erase(it);
}

// Without the static flag Bullet would neither keep the body awake nor derive its velocity.
void makeKinematic(btRigidBody& body) {
    // A body built with mass 0 starts out with the static flag, so it has to be cleared here and
    // not just joined by the kinematic one.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
}
}  // namespace

// ---- registration

void PhysicsWorld::Impl::addCollider(Collider& c) {
    // A set handle means the collider is registered already, so a second call changes nothing.
    if (c.handle) return;
    auto p = reuse(spareProxies, proxies.size());
    p->collider = &c;
    // Ids only grow, and attach sorts a body's children by them.
    p->id = nextId++;
    c.handle = p.get();
    proxies.push_back(std::move(p));
}

void PhysicsWorld::Impl::forgetPairs(const Collider* c) {
    auto has = [c](const PairKey& k) { return k.ca == c || k.cb == c; };
    // The marks are found through the keys in triggerPairs, so they must go before the pairs
    // themselves are erased.
    for (const PairKey& k : triggerPairs)
        if (has(k)) triggerMarks.erase(k.a, k.b);
    std::erase_if(triggerPairs, has);
    std::erase_if(touching, has);
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    auto* p = static_cast<Proxy*>(c.handle);
    if (!p) return;
    // Detaching comes first because it takes the object out of the world and the proxy out of its
    // body's children; after that nothing there points at the record being retired.
    detach(*p);
    forgetPairs(&c);
    c.handle = nullptr;
    retire(proxies, spareProxies, p);
}

void PhysicsWorld::Impl::addBody(Rigidbody& rb) {
    if (rb.handle) return;
    auto b = reuse(spareBodies, bodies.size());
    b->rb = &rb;
    rb.handle = b.get();
    bodies.push_back(std::move(b));
    // Makes the next sync look up each resolved collider's body again, since a new body may take
    // over colliders that were static or belonged to a body further up.
    bodiesChanged = true;
}

void PhysicsWorld::Impl::removeBody(Rigidbody& rb) {
    BodyRec* b = rec(&rb);
    if (!b) return;
    // Proxies point at the body record, so they must let go before it is retired; the next sync
    // attaches them to whichever body they then belong to, or to none.
    for (auto& p : proxies)
        if (p->body == b) detach(*p);
    if (b->body) {
        // The component keeps the last simulated velocities, and rebuildBody starts from them if
        // the body is added again.
        if (!b->kinematic) {
            rb.velocity_ = fromBt(b->body->getLinearVelocity());
            rb.angularVelocity_ = fromBt(b->body->getAngularVelocity());
        }
        world.removeRigidBody(b->body.get());
    }
    rb.handle = nullptr;
    retire(bodies, spareBodies, b);
    bodiesChanged = true;
}

// ---- building and tearing down the Bullet side of a collider or body

void PhysicsWorld::Impl::detach(Proxy& p) {
    if (p.object) {
        world.removeCollisionObject(p.object.get());
        p.object.reset();
    }
    // Only solid colliders of a dynamic body are in its children. The compound still points at the
    // shape, so the shape is handed to the body and lives on until rebuildBody has removed the old
    // Bullet body.
    if (p.body && std::find(p.body->children.begin(), p.body->children.end(), &p) != p.body->children.end()) {
        std::erase(p.body->children, &p);
        p.body->childrenDirty = true;
        p.body->retired.push_back(std::move(p.shape));
    }
    p.childIndex = -1;
    p.body = nullptr;
    p.resolved = false;
}

uint64_t PhysicsWorld::Impl::tagBit(const std::string& tag) {
    // The first 63 tags get bits 0 to 62 and all later ones share bit 63. Sharing can make two
    // different tags look alike in a mask, but it never hides a match.
    auto [it, fresh] = tagBits.try_emplace(tag, static_cast<int>(std::min<size_t>(tagBits.size(), 63)));
    return uint64_t{1} << it->second;
}

// Components without trigger hooks hear nothing; those that do not say which tags they act on hear all.
Hearing PhysicsWorld::Impl::hearingOf(const GameObject& o) {
    constexpr uint8_t kTriggerHooks =
        ComponentType::TriggerEnter | ComponentType::TriggerStay | ComponentType::TriggerExit;
    // The object's own tag goes in the first mask, the tags its components act on in the second.
    Hearing h{tagBit(o.tag()), 0};
    for (const auto& c : o.components()) {
        const ComponentType& t = c->type();
        if (!(t.physicsEvents & kTriggerHooks)) continue;
        // One such component is enough to set all bits, so the remaining ones need no look.
        if (!t.triggerTagsDeclared) return {h.tags, ~uint64_t{0}};
        for (const std::string& tag : t.triggerTags) h.hears |= tagBit(tag);
    }
    return h;
}

void PhysicsWorld::Impl::attach(Proxy& p) {
    Collider& c = *p.collider;
    Rigidbody* rb = c.attachedRigidbody();
    p.body = rec(rb);
    p.hearing = hearingOf(c.gameObject());
    p.hooks = 0;
    for (const auto& comp : c.gameObject().components()) p.hooks |= comp->type().physicsEvents;
    p.componentCount = c.gameObject().components().size();
    p.builtTrigger = c.isTrigger;
    // The key, trigger flag, component count and versions stored here are what syncCollider
    // compares later to decide whether the proxy must be rebuilt or moved.
    p.key = shapeKeyOf(c);
    p.shape = makeShape(p.key);
    p.bodyCheckedVersion = c.gameObject().hierarchyVersion();
    p.poseVersion = c.gameObject().poseVersion();
    p.resolved = true;
    // Such a collider gets no object of its own: it waits in the children until syncBody sees
    // childrenDirty and rebuilds the compound.
    if (p.body && !p.body->kinematic && !c.isTrigger) {
        p.body->children.push_back(&p);
        // Sorting by id makes the order in the compound follow registration, not the order in
        // which colliders happened to be attached.
        std::sort(p.body->children.begin(), p.body->children.end(),
                  [](const Proxy* x, const Proxy* y) { return x->id < y->id; });
        p.body->childrenDirty = true;
        return;
    }
    std::unique_ptr<btCollisionObject> obj;
    if (p.body && !c.isTrigger) {
        // A kinematic body's solid collider: Bullet derives its velocity from the moves, so it
        // pushes dynamic bodies as it goes.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p.shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        makeKinematic(*body);
        obj = std::move(body);
    } else {
        // Static colliders and triggers come here, including triggers on a body; a trigger reports
        // overlaps but pushes nothing.
        obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(p.shape.get());
        if (c.isTrigger)
            obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    obj->setWorldTransform(colliderPose(p));
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so they start equal; otherwise the first step would see a jump.
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    // The user pointer leads to a pair of which one side is set: the proxy here, the body record
    // in rebuildBody.
    p.owner = {&p, nullptr};
    obj->setUserPointer(&p.owner);
    p.moving = p.body != nullptr;
    p.object = std::move(obj);
    addStandalone(p);
}

void PhysicsWorld::Impl::addStandalone(Proxy& p) {
    btCollisionObject* obj = p.object.get();
    // Bullet pairs two objects only if each one's mask accepts the other's group. Static ones
    // accept just the moving group, so two static colliders never form a pair.
    int group = p.moving ? kMovingGroup : kStaticGroup;
    int mask = p.moving ? (kStaticGroup | kMovingGroup) : kMovingGroup;
    if (auto* body = btRigidBody::upcast(obj))
        world.addRigidBody(body, group, mask);
    else
        world.addCollisionObject(obj, group, mask);
    // Triggers stay awake so that they meet sleeping bodies; static solids sleep, and so skip
    // each other and sleeping bodies.
    if (p.moving || p.collider->isTrigger)
        obj->forceActivationState(DISABLE_DEACTIVATION);
    else
        obj->forceActivationState(ISLAND_SLEEPING);
    world.updateSingleAabb(obj);
}

// Makes the Bullet body anew when the record is new or its kind, mass or set of children changed.
// Pose, velocity and sleep are taken from the component, so the motion carries on across the
// rebuild.
void PhysicsWorld::Impl::rebuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    bool kinematic = rb.isKinematic;
    if (b.body) {
        world.removeRigidBody(b.body.get());
        b.body.reset();
    }
    b.kinematic = kinematic;
    // The old body is gone by now, so the shapes its compound used can be freed.
    b.retired.clear();
    b.built = true;
    b.childrenDirty = false;
    b.builtMass = rb.mass;
    // A kinematic body needs nothing of its own in Bullet: its colliders follow their objects.
    if (kinematic) return;
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    const GameObject& bo = rb.gameObject();
    // Children are placed relative to the body: without rotation, a body at x = 5 and a collider
    // at x = 7 give an offset of 2.
    btTransform inv = poseOf(bo).inverse();
    b.hearing = {};
    for (size_t i = 0; i < b.children.size(); ++i) {
        Proxy& p = *b.children[i];
        // Must match the position in the compound, because followObject uses it to update the
        // child's transform.
        p.childIndex = static_cast<int>(i);
        b.hearing |= p.hearing;
        b.compound->addChildShape(inv * colliderPose(p), p.shape.get());
    }
    btCollisionShape* shape =
        b.children.empty() ? static_cast<btCollisionShape*>(&b.empty) : b.compound.get();
    // Bullet takes mass 0 to mean static, so a dynamic body gets at least 0.0001.
    float mass = kinematic ? 0 : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic && !b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = 0.5f;
    btVector3 v = bt(rb.velocity_), w = bt(rb.angularVelocity_);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setWorldTransform(poseOf(bo));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.owner = {nullptr, &b};
    b.body->setUserPointer(&b.owner);
    b.body->setSleepingThresholds(0.05f, 0.05f);
    b.body->setLinearVelocity(v);
    b.body->setAngularVelocity(w);
    // With no children the body has only the empty shape, and mask 0 keeps it from colliding while
    // it still moves.
    int mask = b.children.empty() ? 0 : (kStaticGroup | kMovingGroup);
    world.addRigidBody(b.body.get(), kMovingGroup, mask);
    if (rb.sleeping_) b.body->forceActivationState(ISLAND_SLEEPING);
    // Without this, followObject would take the pose for a move by the game and wake a sleeping
    // body.
    b.poseVersion = bo.poseVersion();
    // Has to follow addRigidBody, which gives the body the world's gravity; a body that uses none
    // gets it set back to zero here.
    applySettings(b);
}

void PhysicsWorld::Impl::applySettings(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) return;
    if (rb.useGravity)
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY), body.setGravity(world.getGravity());
    else
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY), body.setGravity({0, 0, 0});
    // An upright body, frozen about x and z, gets the factor (0, 1, 0) and can turn about y only.
    body.setAngularFactor(btVector3(rb.freezeRotationX ? 0.0f : 1.0f, rb.freezeRotationY ? 0.0f : 1.0f,
                                    rb.freezeRotationZ ? 0.0f : 1.0f));
    body.setDamping(0, 0);  // drag is applied by hand, as v / (1 + drag dt)
}

}  // namespace holdout
