#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace holdout {

namespace {

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

Vec3 absScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// A solid pair counts as newly touching from this close; once touching it stays so until Bullet
// drops the last contact point (contact breaking distance), so a resting body does not flicker.
constexpr float kTouchSlop = 0.005f;
// Solids without a dynamic body are tested by hand; this is how far apart they still count as touching.
constexpr float kNearDistance = 0.02f;

enum class ShapeKind { Box, Sphere, Capsule };

// The collider's shape in world units (its object's scale applied), to notice changes.
struct ShapeKey {
    ShapeKind kind = ShapeKind::Box;
    float a = 0, b = 0, c = 0;
    Vec3 center;  // scaled
    bool operator==(const ShapeKey& o) const {
        return kind == o.kind && a == o.a && b == o.b && c == o.c && center.exactlyEquals(o.center);
    }
};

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

enum Group : int { kStaticGroup = 1, kMovingGroup = 2 };

}  // namespace

struct BodyRec;

// One collider known to the world: either a collision object of its own (static colliders,
// triggers, colliders of kinematic bodies) or one child shape of a dynamic body.
struct Proxy {
    Collider* collider = nullptr;
    uint64_t id = 0;  // registration order; orders pairs and deliveries
    BodyRec* body = nullptr;
    bool resolved = false;
    bool builtTrigger = false;
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    // Standalone:
    std::unique_ptr<btCollisionObject> object;
    bool moving = false;  // in the moving group (kinematic, attached to a body, or moved by code)
    uint32_t poseVersion = 0;
    // The object's pose version when the body it moves with was last looked up: re-parenting the
    // object or any ancestor bumps it.
    uint32_t bodyCheckedVersion = 0;
    // Child of a dynamic body:
    int childIndex = -1;

    bool standalone() const { return object != nullptr; }
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<Proxy*> children;
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // shapes of removed children, until rebuilt
    bool childrenDirty = true;
    bool kinematic = false;
    uint32_t poseVersion = 0;
    float builtMass = -1;
    bool built = false;
};

// What a Bullet collision object stands for.
struct Owner {
    Proxy* proxy = nullptr;   // standalone
    BodyRec* body = nullptr;  // dynamic body: the child index picks the proxy
};

struct PairKey {
    uint64_t a, b;  // ids, a < b
    Collider* ca;
    Collider* cb;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

namespace {
struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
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
        return !(b0 && b0 == b1);
    }
};
}  // namespace

// Pairs without a dynamic body skip Bullet's contact generation: how far apart the exact shapes are
// is all they need, and that is far cheaper than the penetration depth of a body deep inside a volume.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    PhysicsWorld::Impl* impl = nullptr;
};

struct PhysicsWorld::Impl {
    Scene& scene;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    uint64_t nextId = 1;
    std::vector<std::unique_ptr<Proxy>> proxies;   // registration order
    std::vector<std::unique_ptr<BodyRec>> bodies;  // registration order
    std::vector<std::unique_ptr<Owner>> owners;    // stable addresses for user pointers
    bool bodiesChanged = true;  // bodies came, went or changed kind: attachments may differ

    std::vector<PairKey> triggerPairs;  // sorted
    // Found by the near callback during this step.
    std::vector<PairKey> stepOverlaps, stepNear, stepTouching;
    std::vector<PairKey> touching;  // sorted
    // This step's pairs and the changes they make, kept between steps so that a step allocates
    // nothing once the lists have grown to the scene's size.
    struct StepPairs {
        std::vector<PairKey> overlaps, near, touchNow;
        std::vector<PairKey> entered, exited, began, stillTouching;
    } pairs;

    explicit Impl(Scene& s) : scene(s) {
        world.setGravity({0, -9.81f, 0});
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.impl = this;
        dispatcher.setNearCallback(&Impl::nearCallback);
    }

    static bool needsResponse(const btCollisionObject* o) {
        return o->hasContactResponse() && !o->isStaticOrKinematicObject();
    }

    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        if (!trigger && (needsResponse(o0) || needsResponse(o1))) {
            btCollisionDispatcher::defaultNearCallback(pair, d, info);
            return;
        }
        static_cast<Dispatcher&>(d).impl->testPair(o0, o1);
    }

    // The convex parts of a collision object with their colliders: one, or a dynamic body's children.
    struct Part {
        Collider* collider;
        const btConvexShape* shape;
        btTransform pose;
    };
    template <class F>
    static void forParts(const btCollisionObject* o, F&& f) {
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
            f(Part{b->children[i]->collider,
                   static_cast<const btConvexShape*>(b->compound->getChildShape(ci)),
                   o->getWorldTransform() * b->compound->getChildTransform(ci)});
        }
    }

    // Distance between the surfaces of two convex parts, negative (not to scale) when they overlap.
    // Cheap answers first for the common cases: a centre inside a box, a sphere against a box or a sphere.
    static float sphereToBox(const btVector3& half, const btVector3& local, float radius) {
        btVector3 closest(std::clamp(local.x(), -half.x(), half.x()),
                          std::clamp(local.y(), -half.y(), half.y()),
                          std::clamp(local.z(), -half.z(), half.z()));
        return (local - closest).length() - radius;
    }

    // `enough`: a capsule whose end is this close to a box is answered without the exact distance.
    static bool quickSeparation(const Part& a, const Part& b, float enough, float& out) {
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
        return false;
    }

    // Exact where it matters: at most `enough` when the true distance is, and exact above it.
    static float separation(const Part& a, const Part& b, float enough) {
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

    // Pairs that need no contact response (a trigger, or solids of which none is dynamic) are told
    // apart here; only pairs with a dynamic body go through Bullet's contact generation.
    void testPair(const btCollisionObject* o0, const btCollisionObject* o1) {
        forParts(o0, [&](const Part& a) {
            forParts(o1, [&](const Part& b) {
                if (a.collider == b.collider) return;
                bool trigger = a.collider->isTrigger || b.collider->isTrigger;
                if (!trigger && !mayTouch(a.collider, b.collider)) return;
                float d = separation(a, b, trigger ? 0.0f : kTouchSlop);
                if (trigger) {
                    if (d <= 0) stepOverlaps.push_back(keyOf(a.collider, b.collider));
                } else if (d <= kNearDistance) {
                    stepNear.push_back(keyOf(a.collider, b.collider));
                    if (d <= kTouchSlop) stepTouching.push_back(keyOf(a.collider, b.collider));
                }
            });
        });
    }

    ~Impl() {
        for (auto& p : proxies)
            if (p->object) world.removeCollisionObject(p->object.get());
        for (auto& b : bodies)
            if (b->body) world.removeRigidBody(b->body.get());
    }

    Owner* newOwner(Proxy* p, BodyRec* b) {
        owners.push_back(std::make_unique<Owner>(Owner{p, b}));
        return owners.back().get();
    }
    void dropOwner(void* ptr) {
        std::erase_if(owners, [ptr](const std::unique_ptr<Owner>& o) { return o.get() == ptr; });
    }

    static BodyRec* rec(Rigidbody* rb) { return rb ? static_cast<BodyRec*>(rb->handle) : nullptr; }

    static btTransform poseOf(const GameObject& o) {
        return btTransform(bt(o.rotation().normalized()), bt(o.position()));
    }
    static btTransform colliderPose(const Proxy& p) {
        const GameObject& o = p.collider->gameObject();
        Quat r = o.rotation().normalized();
        return btTransform(bt(r), bt(o.position() + r * p.key.center));
    }

    // ---- building and tearing down the Bullet side of a collider

    void detach(Proxy& p) {
        if (p.object) {
            world.removeCollisionObject(p.object.get());
            dropOwner(p.object->getUserPointer());
            p.object.reset();
        }
        if (p.body &&
            std::find(p.body->children.begin(), p.body->children.end(), &p) != p.body->children.end()) {
            std::erase(p.body->children, &p);
            p.body->childrenDirty = true;
            p.body->retired.push_back(std::move(p.shape));
        }
        p.childIndex = -1;
        p.body = nullptr;
        p.resolved = false;
    }

    void attach(Proxy& p) {
        Collider& c = *p.collider;
        Rigidbody* rb = c.attachedRigidbody();
        p.body = rec(rb);
        p.builtTrigger = c.isTrigger;
        p.key = shapeKeyOf(c);
        p.shape = makeShape(p.key);
        p.bodyCheckedVersion = c.gameObject().poseVersion();
        p.poseVersion = c.gameObject().poseVersion();
        p.resolved = true;
        if (p.body && !p.body->kinematic && !c.isTrigger) {
            p.body->children.push_back(&p);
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
            obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(p.shape.get());
            if (c.isTrigger)
                obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        obj->setWorldTransform(colliderPose(p));
        obj->setInterpolationWorldTransform(obj->getWorldTransform());
        obj->setUserPointer(newOwner(&p, nullptr));
        p.moving = p.body != nullptr;
        p.object = std::move(obj);
        addStandalone(p);
    }

    void addStandalone(Proxy& p) {
        btCollisionObject* obj = p.object.get();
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

    // Without the static flag Bullet would neither keep the body awake nor derive its velocity.
    static void makeKinematic(btRigidBody& body) {
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    }

    void rebuildBody(BodyRec& b) {
        Rigidbody& rb = *b.rb;
        bool kinematic = rb.isKinematic;
        if (b.body) {
            world.removeRigidBody(b.body.get());
            dropOwner(b.body->getUserPointer());
            b.body.reset();
        }
        b.kinematic = kinematic;
        b.retired.clear();
        b.built = true;
        b.childrenDirty = false;
        b.builtMass = rb.mass;
        // A kinematic body needs nothing of its own in Bullet: its colliders follow their objects.
        if (kinematic) return;
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
        const GameObject& bo = rb.gameObject();
        btTransform inv = poseOf(bo).inverse();
        for (size_t i = 0; i < b.children.size(); ++i) {
            Proxy& p = *b.children[i];
            p.childIndex = static_cast<int>(i);
            b.compound->addChildShape(inv * colliderPose(p), p.shape.get());
        }
        btCollisionShape* shape =
            b.children.empty() ? static_cast<btCollisionShape*>(&b.empty) : b.compound.get();
        float mass = kinematic ? 0 : std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (!kinematic && !b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = 0.5f;
        btVector3 v = bt(rb.velocity_), w = bt(rb.angularVelocity_);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setWorldTransform(poseOf(bo));
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        b.body->setUserPointer(newOwner(nullptr, &b));
        b.body->setSleepingThresholds(0.05f, 0.05f);
        b.body->setLinearVelocity(v);
        b.body->setAngularVelocity(w);
        int mask = b.children.empty() ? 0 : (kStaticGroup | kMovingGroup);
        world.addRigidBody(b.body.get(), kMovingGroup, mask);
        if (rb.sleeping_) b.body->forceActivationState(ISLAND_SLEEPING);
        b.poseVersion = bo.poseVersion();
        applySettings(b);
    }

    void applySettings(BodyRec& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (b.kinematic) return;
        if (rb.useGravity)
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY), body.setGravity(world.getGravity());
        else
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY), body.setGravity({0, 0, 0});
        body.setAngularFactor(btVector3(rb.freezeRotationX ? 0.0f : 1.0f, rb.freezeRotationY ? 0.0f : 1.0f,
                                        rb.freezeRotationZ ? 0.0f : 1.0f));
        body.setDamping(0, 0);  // drag is applied by hand, as v / (1 + drag dt)
    }

    // ---- registration

    void addCollider(Collider& c) {
        if (c.handle) return;
        auto p = std::make_unique<Proxy>();
        p->collider = &c;
        p->id = nextId++;
        c.handle = p.get();
        proxies.push_back(std::move(p));
    }

    void forgetPairs(const Collider* c) {
        auto has = [c](const PairKey& k) { return k.ca == c || k.cb == c; };
        std::erase_if(triggerPairs, has);
        std::erase_if(touching, has);
    }

    void removeCollider(Collider& c) {
        auto* p = static_cast<Proxy*>(c.handle);
        if (!p) return;
        detach(*p);
        forgetPairs(&c);
        c.handle = nullptr;
        std::erase_if(proxies, [p](const std::unique_ptr<Proxy>& q) { return q.get() == p; });
    }

    void addBody(Rigidbody& rb) {
        if (rb.handle) return;
        auto b = std::make_unique<BodyRec>();
        b->rb = &rb;
        rb.handle = b.get();
        bodies.push_back(std::move(b));
        bodiesChanged = true;
    }

    void removeBody(Rigidbody& rb) {
        BodyRec* b = rec(&rb);
        if (!b) return;
        for (auto& p : proxies)
            if (p->body == b) detach(*p);
        if (b->body) {
            if (!b->kinematic) {
                rb.velocity_ = fromBt(b->body->getLinearVelocity());
                rb.angularVelocity_ = fromBt(b->body->getAngularVelocity());
            }
            world.removeRigidBody(b->body.get());
            dropOwner(b->body->getUserPointer());
        }
        rb.handle = nullptr;
        std::erase_if(bodies, [b](const std::unique_ptr<BodyRec>& q) { return q.get() == b; });
        bodiesChanged = true;
    }

    // ---- before the step: bring Bullet up to date with the objects

    // `stepping`: before a step (moves asked for by the game are applied); otherwise only to answer
    // a query with the current poses.
    void sync(bool stepping) {
        if (stepping) {
            // Moves asked for are applied first, so that everything below sees the new poses.
            for (auto& b : bodies) {
                Rigidbody& rb = *b->rb;
                if (rb.pendingPosition_) rb.gameObject().setPosition(*rb.pendingPosition_);
                if (rb.pendingRotation_) rb.gameObject().setRotation(*rb.pendingRotation_);
                rb.pendingPosition_.reset();
                rb.pendingRotation_.reset();
            }
        }
        // Bodies next: their kind decides where their colliders go.
        for (auto& b : bodies) {
            if (!b->built) {
                rebuildBody(*b);
            } else if (b->kinematic != b->rb->isKinematic) {
                for (auto& p : proxies)
                    if (p->body == b.get()) detach(*p);
                rebuildBody(*b);
                bodiesChanged = true;
            }
        }
        for (auto& pp : proxies) {
            Proxy& p = *pp;
            Collider& c = *p.collider;
            const GameObject& o = c.gameObject();
            if (p.resolved) {
                bool rebuild = p.builtTrigger != c.isTrigger || !(shapeKeyOf(c) == p.key);
                // The body can only differ when bodies came or went, or the hierarchy above changed.
                if (!rebuild && (bodiesChanged || o.poseVersion() != p.bodyCheckedVersion))
                    rebuild = rec(c.attachedRigidbody()) != p.body;
                p.bodyCheckedVersion = o.poseVersion();
                if (rebuild) detach(p);
            }
            if (!p.resolved) {
                attach(p);
                continue;
            }
            if (p.standalone() && o.poseVersion() != p.poseVersion) {
                p.poseVersion = o.poseVersion();
                p.object->setWorldTransform(colliderPose(p));
                if (!p.moving) {
                    // A static collider moved by code joins the moving ones for good.
                    world.removeCollisionObject(p.object.get());
                    p.moving = true;
                    addStandalone(p);
                } else if (!p.object->isActive()) {
                    world.updateSingleAabb(p.object.get());
                }
            }
        }
        bodiesChanged = false;

        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            Rigidbody& rb = *b.rb;
            if (b.childrenDirty || b.builtMass != rb.mass) rebuildBody(b);
            if (b.kinematic) {
                if (!stepping) continue;
                rb.pendingAcceleration_ = {};
                rb.pendingDeltaV_ = {};
                rb.sleepRequest_ = Rigidbody::SleepRequest::None;
                rb.velocitySet_ = rb.angularVelocitySet_ = false;
                continue;
            }
            btRigidBody& body = *b.body;
            GameObject& bo = rb.gameObject();
            applySettings(b);
            if (bo.poseVersion() != b.poseVersion) {
                // The game moved the object: teleport, keeping the velocity.
                body.setWorldTransform(poseOf(bo));
                body.setInterpolationWorldTransform(body.getWorldTransform());
                body.activate(true);
                b.poseVersion = bo.poseVersion();
            }
            // Children on other objects may have moved relative to the body.
            if (b.compound) {
                btTransform inv = body.getWorldTransform().inverse();
                for (Proxy* p : b.children) {
                    if (&p->collider->gameObject() == &bo) continue;
                    btTransform rel = inv * colliderPose(*p);
                    const btTransform& cur = b.compound->getChildTransform(p->childIndex);
                    if (!(rel.getOrigin() == cur.getOrigin()) || !(rel.getRotation() == cur.getRotation()))
                        b.compound->updateChildTransform(p->childIndex, rel, true);
                }
            }
            if (!stepping) continue;
            switch (rb.sleepRequest_) {
                case Rigidbody::SleepRequest::Sleep:
                    body.setLinearVelocity({0, 0, 0});
                    body.setAngularVelocity({0, 0, 0});
                    body.forceActivationState(ISLAND_SLEEPING);
                    break;
                case Rigidbody::SleepRequest::Wake:
                    body.activate(true);
                    break;
                case Rigidbody::SleepRequest::None:
                    break;
            }
            rb.sleepRequest_ = Rigidbody::SleepRequest::None;
            if (rb.velocitySet_) body.setLinearVelocity(bt(rb.velocity_));
            if (rb.angularVelocitySet_) body.setAngularVelocity(bt(rb.angularVelocity_));
            // Bullet's angular factor only filters impulses; a spin set by hand must be masked too.
            body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
            rb.velocitySet_ = rb.angularVelocitySet_ = false;
        }
    }

    void applyForces(float dt) {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            Rigidbody& rb = *b.rb;
            if (b.kinematic) continue;
            btRigidBody& body = *b.body;
            Vec3 dv = rb.pendingAcceleration_ * dt + rb.pendingDeltaV_;
            rb.pendingAcceleration_ = {};
            rb.pendingDeltaV_ = {};
            if (!dv.exactlyEquals(Vec3{})) {
                // A sleeping body would ignore the change.
                body.activate(true);
                body.setLinearVelocity(body.getLinearVelocity() + bt(dv));
            }
            if (rb.drag > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + rb.drag * dt));
            if (rb.angularDrag > 0)
                body.setAngularVelocity(body.getAngularVelocity() / (1 + rb.angularDrag * dt));
        }
    }

    void writeBack() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            Rigidbody& rb = *b.rb;
            if (b.kinematic) continue;
            btRigidBody& body = *b.body;
            rb.sleeping_ = body.getActivationState() == ISLAND_SLEEPING;
            rb.velocity_ = fromBt(body.getLinearVelocity());
            rb.angularVelocity_ = fromBt(body.getAngularVelocity());
            if (rb.sleeping_) continue;
            GameObject& bo = rb.gameObject();
            const btTransform& t = body.getWorldTransform();
            bo.setPosition(fromBt(t.getOrigin()));
            bo.setRotation(fromBt(t.getRotation()).normalized());
            b.poseVersion = bo.poseVersion();
        }
    }

    // ---- after the step: pairs and events

    Collider* colliderOf(const btCollisionObject* obj, int childIndex) const {
        auto* w = static_cast<const Owner*>(obj->getUserPointer());
        if (!w) return nullptr;
        if (w->proxy) return w->proxy->collider;
        if (w->body && childIndex >= 0 && childIndex < static_cast<int>(w->body->children.size()))
            return w->body->children[static_cast<size_t>(childIndex)]->collider;
        return nullptr;
    }

    static PairKey keyOf(Collider* x, Collider* y) {
        auto* px = static_cast<Proxy*>(x->handle);
        auto* py = static_cast<Proxy*>(y->handle);
        if (px->id > py->id) std::swap(x, y), std::swap(px, py);
        return {px->id, py->id, x, y};
    }

    // Solids touch when at least one of them has a body, but two kinematic bodies never do: both go
    // where the game puts them, so neither can answer the other (the pellets of one volley start
    // inside each other and must all fly).
    static bool mayTouch(const Collider* x, const Collider* y) {
        const BodyRec* bx = static_cast<const Proxy*>(x->handle)->body;
        const BodyRec* by = static_cast<const Proxy*>(y->handle)->body;
        if (!bx || !by) return bx || by;
        return !bx->kinematic || !by->kinematic;
    }

    // Into `pairs`: the overlaps and near solids the near callback found, and the contact points of
    // pairs with a dynamic body.
    void gather() {
        std::vector<PairKey>& overlaps = pairs.overlaps;
        std::vector<PairKey>& contactsNear = pairs.near;
        std::vector<PairKey>& contactsTouching = pairs.touchNow;
        overlaps.swap(stepOverlaps);
        contactsNear.swap(stepNear);
        contactsTouching.swap(stepTouching);
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                Collider* c0 = colliderOf(o0, pt.m_index0);
                Collider* c1 = colliderOf(o1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                PairKey k = keyOf(c0, c1);
                float d = pt.getDistance();
                if (c0->isTrigger || c1->isTrigger) continue;
                if (mayTouch(c0, c1)) {
                    contactsNear.push_back(k);
                    if (d <= kTouchSlop) contactsTouching.push_back(k);
                }
            }
        }
        for (auto* v : {&overlaps, &contactsNear, &contactsTouching}) {
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
    }

    // Still the collider that joined the pair as `id`: one switched off and on again since has joined
    // anew, and its old pairs have ended.
    static bool live(const Collider& c, uint64_t id) {
        return c.handle && static_cast<const Proxy*>(c.handle)->id == id && c.isActiveAndEnabled();
    }

    enum class Event { Enter, Stay, Exit, Contact };

    void deliver(Event e, Collider& self, uint64_t selfId, Collider& other, uint64_t otherId) {
        GameObject& o = self.gameObject();
        const auto& comps = o.components();
        for (size_t i = 0; i < comps.size(); ++i) {
            // Anything delivered before may have switched either side off.
            if (!live(self, selfId) || !live(other, otherId)) return;
            Component* c = comps[i].get();
            if (!c->isActiveAndEnabled()) continue;
            switch (e) {
                case Event::Enter:
                    c->OnTriggerEnter(other);
                    break;
                case Event::Stay:
                    c->OnTriggerStay(other);
                    break;
                case Event::Exit:
                    c->OnTriggerExit(other);
                    break;
                case Event::Contact:
                    c->OnCollisionEnter(other);
                    break;
            }
        }
    }

    void deliverPair(Event e, const PairKey& k) {
        deliver(e, *k.ca, k.a, *k.cb, k.b);
        deliver(e, *k.cb, k.b, *k.ca, k.a);
    }

    void events() {
        gather();
        auto& [overlaps, near, touchNow, entered, exited, began, stillTouching] = pairs;
        for (auto* v : {&entered, &exited, &began, &stillTouching}) v->clear();
        std::set_difference(overlaps.begin(), overlaps.end(), triggerPairs.begin(), triggerPairs.end(),
                            std::back_inserter(entered));
        std::set_difference(triggerPairs.begin(), triggerPairs.end(), overlaps.begin(), overlaps.end(),
                            std::back_inserter(exited));
        // Touching pairs stay so while Bullet keeps points for them; new ones need a real touch.
        std::set_intersection(near.begin(), near.end(), touching.begin(), touching.end(),
                              std::back_inserter(stillTouching));
        std::set_difference(touchNow.begin(), touchNow.end(), touching.begin(), touching.end(),
                            std::back_inserter(began));
        triggerPairs = overlaps;
        touching.clear();
        std::merge(stillTouching.begin(), stillTouching.end(), began.begin(), began.end(),
                   std::back_inserter(touching));

        for (const PairKey& k : exited) deliverPair(Event::Exit, k);
        for (const PairKey& k : entered) deliverPair(Event::Enter, k);
        for (const PairKey& k : overlaps) deliverPair(Event::Stay, k);
        for (const PairKey& k : began) deliverPair(Event::Contact, k);
    }

    void step(float dt) {
        sync(true);
        applyForces(dt);
        stepOverlaps.clear();
        stepNear.clear();
        stepTouching.clear();
        world.stepSimulation(dt, 0);
        writeBack();
        events();
    }
};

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
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        object = r.m_collisionObject;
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
    impl_->world.updateAabbs();
    ClosestSolid cb;
    cb.m_collisionFilterGroup = kMovingGroup;  // a ray meets static colliders too
    cb.m_collisionFilterMask = kStaticGroup | kMovingGroup;
    cb.from = bt(origin);
    cb.to = bt(origin + dir * maxDistance);
    impl_->world.rayTest(cb.from, cb.to, cb);
    if (!cb.object) return false;
    Collider* c = impl_->colliderOf(cb.object, cb.childIndex);
    if (!c) return false;
    if (hit) {
        hit->collider = c;
        hit->point = fromBt(cb.point);
        hit->normal = fromBt(cb.normal.normalized());
        hit->distance = cb.m_closestHitFraction * maxDistance;
    }
    return true;
}

}  // namespace holdout
