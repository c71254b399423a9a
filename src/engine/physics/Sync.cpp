#include "engine/physics/PhysicsWorldImpl.h"

namespace holdout {

// ---- before the step: bring Bullet up to date with the objects

void PhysicsWorld::Impl::sync(bool stepping) {
    // Moves asked for are applied first, so that everything below sees the new poses.
    if (stepping) applyGameMoves();
    // Bodies next: their kind decides where their colliders go.
    settleBodyKinds();
    syncColliders();
    bodiesChanged = false;
    for (auto& b : bodies) syncBody(*b, stepping);
}

void PhysicsWorld::Impl::applyGameMoves() {
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        if (rb.pendingPosition_) rb.gameObject().setPosition(*rb.pendingPosition_);
        if (rb.pendingRotation_) rb.gameObject().setRotation(*rb.pendingRotation_);
        rb.pendingPosition_.reset();
        rb.pendingRotation_.reset();
    }
}

void PhysicsWorld::Impl::settleBodyKinds() {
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
}

void PhysicsWorld::Impl::syncColliders() {
    for (auto& p : proxies) syncCollider(*p);
}

void PhysicsWorld::Impl::syncCollider(Proxy& p) {
    Collider& c = *p.collider;
    const GameObject& o = c.gameObject();
    if (p.resolved) {
        bool rebuild = p.builtTrigger != c.isTrigger || !(shapeKeyOf(c, p.key.kind) == p.key) ||
                       o.components().size() != p.componentCount;
        // The body can only differ when bodies came or went, or the hierarchy above changed.
        if (!rebuild && (bodiesChanged || o.hierarchyVersion() != p.bodyCheckedVersion))
            rebuild = rec(c.attachedRigidbody()) != p.body;
        p.bodyCheckedVersion = o.hierarchyVersion();
        if (rebuild) detach(p);
    }
    if (!p.resolved) {
        attach(p);
        return;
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

void PhysicsWorld::Impl::syncBody(BodyRec& b, bool stepping) {
    Rigidbody& rb = *b.rb;
    if (b.childrenDirty || b.builtMass != rb.mass) rebuildBody(b);
    if (b.kinematic) {
        if (stepping) dropRequests(rb);
        return;
    }
    followObject(b);
    if (stepping) applyRequests(b);
}

// A kinematic body goes where its object goes: what the game asked of it has no effect.
void PhysicsWorld::Impl::dropRequests(Rigidbody& rb) {
    rb.pendingAcceleration_ = {};
    rb.pendingDeltaV_ = {};
    rb.sleepRequest_ = Rigidbody::SleepRequest::None;
    rb.velocitySet_ = rb.angularVelocitySet_ = false;
}

void PhysicsWorld::Impl::followObject(BodyRec& b) {
    Rigidbody& rb = *b.rb;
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
}

void PhysicsWorld::Impl::applyRequests(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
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

void PhysicsWorld::Impl::applyForces(float dt) {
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

// ---- after the step: the objects of dynamic bodies follow Bullet

void PhysicsWorld::Impl::writeBack() {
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

}  // namespace holdout
