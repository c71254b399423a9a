#pragma once
// Engine internal: what PhysicsWorld holds, shared by its sources. Bullet types stay here, out of the
// public headers. The sources go by concept:
//   Shapes.cpp       a collider's shape in world units, and the Bullet shape built from it
//   Records.cpp      colliders and bodies joining and leaving, and their Bullet side built and torn down
//   Sync.cpp         before a step: Bullet brought up to date with the objects; after it, the objects
//                    with Bullet
//   NarrowPhase.cpp  which pairs meet, and how far apart the exact shapes of those without a dynamic
//                    body are
//   Events.cpp       after a step: the pairs gathered and the events delivered
//   PhysicsWorld.cpp the step in order, and the public operations

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace holdout {

inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// A solid pair counts as newly touching from this close; once touching it stays so until Bullet
// drops the last contact point (contact breaking distance), so a resting body does not flicker.
constexpr float kTouchSlop = 0.005f;
// Solids without a dynamic body are tested by hand; this is how far apart they still count as touching.
constexpr float kNearDistance = 0.02f;

enum PhysicsGroup : int { kStaticGroup = 1, kMovingGroup = 2 };

// ---- shapes (Shapes.cpp)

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

ShapeKey shapeKeyOf(const Collider& col);
// The same, for a collider whose kind is known (a collider's class never changes): no casts to find it.
ShapeKey shapeKeyOf(const Collider& col, ShapeKind kind);
std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& k);

// ---- records

struct BodyRec;
struct Proxy;

// Who hears a trigger pair: the tags of a collision object's colliders' objects, and the tags that
// the trigger hooks of the components there act on, as bits (PhysicsWorld::Impl::tagBit). A trigger
// pair is made only when one side hears the other.
struct Hearing {
    uint64_t tags = 0, hears = 0;
    Hearing& operator|=(const Hearing& o) {
        tags |= o.tags;
        hears |= o.hears;
        return *this;
    }
};

// What a Bullet collision object stands for.
struct Owner {
    Proxy* proxy = nullptr;   // standalone
    BodyRec* body = nullptr;  // dynamic body: the child index picks the proxy
};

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
    Owner owner;          // the object's user pointer
    bool moving = false;  // in the moving group (kinematic, attached to a body, or moved by code)
    uint32_t poseVersion = 0;
    // The object's hierarchy version when the body it moves with was last looked up: re-parenting
    // the object or any ancestor bumps it.
    uint32_t bodyCheckedVersion = 0;
    Hearing hearing;
    // The physics hooks (ComponentType::PhysicsEvent) of the components on its object: a side whose
    // object has no component with a hook for an event is passed over without visiting them.
    uint8_t hooks = 0;
    size_t componentCount = 0;  // on its object when the hearing was found: one added may hear more
    // Child of a dynamic body:
    int childIndex = -1;

    bool standalone() const { return object != nullptr; }
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    Owner owner;  // the body's user pointer
    btEmptyShape empty;
    std::vector<Proxy*> children;
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // shapes of removed children, until rebuilt
    bool childrenDirty = true;
    bool kinematic = false;
    uint32_t poseVersion = 0;
    float builtMass = -1;
    bool built = false;
    Hearing hearing;  // of its children
};

struct PairKey {
    uint64_t a, b;  // ids, a < b
    Collider* ca;
    Collider* cb;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

// The overlapping trigger pairs of the last step by their ids, each with the number of the step that
// last found it: a step marks the pairs it finds again and sorts only those it finds anew, instead of
// sorting all of them afresh. Open addressing, so that a steady step allocates nothing.
class PairMarks {
public:
    // The pair's mark; `added` when the pair was not there (its mark is then 0).
    uint32_t& mark(uint64_t a, uint64_t b, bool& added);
    uint32_t markOf(uint64_t a, uint64_t b) const;
    void erase(uint64_t a, uint64_t b);
    size_t size() const { return count_; }
    // Room for `pairs` without growing.
    void reserve(size_t pairs);

private:
    struct Slot {
        uint64_t a = 0, b = 0;  // a == 0: empty (ids start at 1)
        uint32_t mark = 0;
    };
    size_t home(uint64_t a, uint64_t b) const;
    void grow(size_t slots);
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

inline BodyRec* rec(Rigidbody* rb) { return rb ? static_cast<BodyRec*>(rb->handle) : nullptr; }

inline PairKey keyOf(Collider* x, Collider* y) {
    auto* px = static_cast<Proxy*>(x->handle);
    auto* py = static_cast<Proxy*>(y->handle);
    if (px->id > py->id) std::swap(x, y), std::swap(px, py);
    return {px->id, py->id, x, y};
}

// Solids touch when at least one of them has a body, but two kinematic bodies never do: both go
// where the game puts them, so neither can answer the other (the pellets of one volley start
// inside each other and must all fly).
inline bool mayTouch(const Collider* x, const Collider* y) {
    const BodyRec* bx = static_cast<const Proxy*>(x->handle)->body;
    const BodyRec* by = static_cast<const Proxy*>(y->handle)->body;
    if (!bx || !by) return bx || by;
    return !bx->kinematic || !by->kinematic;
}

// The collider a Bullet collision object (and, for a dynamic body, its child shape) stands for.
inline Collider* colliderOf(const btCollisionObject* obj, int childIndex) {
    auto* w = static_cast<const Owner*>(obj->getUserPointer());
    if (!w) return nullptr;
    if (w->proxy) return w->proxy->collider;
    if (w->body && childIndex >= 0 && childIndex < static_cast<int>(w->body->children.size()))
        return w->body->children[static_cast<size_t>(childIndex)]->collider;
    return nullptr;
}

inline btTransform poseOf(const GameObject& o) {
    return btTransform(bt(o.rotation().normalized()), bt(o.position()));
}
inline btTransform colliderPose(const Proxy& p) {
    const GameObject& o = p.collider->gameObject();
    Quat r = o.rotation().normalized();
    return btTransform(bt(r), bt(o.position() + r * p.key.center));
}

// ---- the world

// Colliders of one body never meet each other, and a trigger pair that neither side hears is never
// made (NarrowPhase.cpp).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Moving triggers (a zombie's volume, the player's reach) get leaves this much wider than their bounds
// on every side, so that one walking at a run keeps its leaf for several steps instead of leaving it,
// and querying the tree anew, at every step (Bullet's own margin, 5 cm, is less than a step's walk).
// Only triggers: their pairs are told apart exactly (NarrowPhase.cpp), never make contact points and
// never join bodies into one island, so a wider leaf changes which pairs are tested, not what they say.
constexpr float kTriggerLeafMargin = 0.5f;

struct Broadphase : btDbvtBroadphase {
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
};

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
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    uint64_t nextId = 1;
    std::vector<std::unique_ptr<Proxy>> proxies;   // registration order
    std::vector<std::unique_ptr<BodyRec>> bodies;  // registration order
    // Records of colliders and bodies that left, kept for the next to join (a pooled bullet fired
    // joins and leaves every few frames), so that a steady step allocates none.
    std::vector<std::unique_ptr<Proxy>> spareProxies;
    std::vector<std::unique_ptr<BodyRec>> spareBodies;
    bool bodiesChanged = true;  // bodies came, went or changed kind: attachments may differ
    // A bit for each tag in the order first seen; tags past the 63rd share the last bit.
    std::unordered_map<std::string, int> tagBits;

    std::vector<PairKey> triggerPairs;  // sorted
    PairMarks triggerMarks;             // the same pairs
    uint32_t stepMark = 0;              // this step's number, wrapping
    // Found by the near callback during this step: the trigger pairs that were not overlapping
    // before, and the solids near and touching.
    std::vector<PairKey> stepEntered, stepNear, stepTouching;
    std::vector<PairKey> touching;  // sorted
    // Room in the trigger pairs' lists for a pair per collider, made as the colliders grow in number,
    // so that a night whose crowd closes in does not grow them step after step.
    void reservePairRoom();
    // This step's pairs and the changes they make, kept between steps so that a step allocates
    // nothing once the lists have grown to the scene's size.
    struct StepPairs {
        std::vector<PairKey> overlaps, near, touchNow;
        std::vector<PairKey> entered, exited, began, stillTouching;
    } pairs;

    explicit Impl(Scene& s);
    ~Impl();

    // The fixed step, in order (PhysicsWorld.cpp).
    void step(float dt);

    // Registration (Records.cpp).
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void forgetPairs(const Collider* c);

    // Building and tearing down the Bullet side of a collider or body (Records.cpp).
    void attach(Proxy& p);
    void detach(Proxy& p);
    void addStandalone(Proxy& p);
    void rebuildBody(BodyRec& b);
    uint64_t tagBit(const std::string& tag);
    Hearing hearingOf(const GameObject& o);
    void applySettings(BodyRec& b);

    // Before the step: Bullet brought up to date with the objects (Sync.cpp). `stepping`: before a
    // step (moves asked for by the game are applied); otherwise only to answer a query with the
    // current poses.
    void sync(bool stepping);
    void applyGameMoves();   // the moves and turns asked of bodies
    void settleBodyKinds();  // bodies built, or rebuilt when they turned kinematic or dynamic
    void syncColliders();
    void syncCollider(Proxy& p);  // rebuilt when changed, moved when its object moved
    void syncBody(BodyRec& b, bool stepping);
    void followObject(BodyRec& b);   // a dynamic body teleported where the game moved its object
    void applyRequests(BodyRec& b);  // sleep, wake and velocities asked of a dynamic body
    static void dropRequests(Rigidbody& rb);
    void applyForces(float dt);
    // After the step: the objects of dynamic bodies brought up to date with Bullet (Sync.cpp).
    void writeBack();

    // During the step: pairs without a dynamic body, by hand (NarrowPhase.cpp).
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
    void testPair(const btCollisionObject* o0, const btCollisionObject* o1);

    // After the step: pairs and events (Events.cpp).
    void gather();
    void comparePairs();
    void events();
};

}  // namespace holdout
