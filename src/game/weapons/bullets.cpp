/*
 * Moves an active bullet forward each frame and puts it back to rest on timeout, solid contact or
 * a zombie hit. Awake stores the parent and local pose that returnToPool restores, so it must run
 * while the bullet still sits under its controller. OnEnable starts the clock that Update checks.
 */
#include "game/weapons/bullets.h"

#include "engine/physics/Collider.h"
#include "game/enemies/KillSequence.h"
#include "game/enemies/Zombie.h"
#include "game/weapons/BulletControl.h"

namespace holdout {

HOLDOUT_REGISTER(bullets) {
    t.triggersFrom({"zombie"});
    t.field("spos", &bullets::spos, false);
    t.field("srot", &bullets::srot, false);
    t.field("parent", &bullets::parent, false);
    t.field("deadtime", &bullets::deadtime);
    t.field("timer", &bullets::timer, false);
    t.field("zombie", &bullets::zombie, false);
    t.field("speed", &bullets::speed);
    t.field("BulletControl", &bullets::BulletControl, false);
    // A pooled bullet sits under its shot controller, which fires it and takes it back.
    t.needsInParent<holdout::BulletControl>();
    t.check([](bullets& b, ContentCheck& c) {
        // An active bullet would fly off with its controller the moment the gun comes out.
        if (b.gameObject().activeSelf()) c.fail("", "a pooled bullet must start switched off");
    });
}

void bullets::Awake() {
    GameObject& self = gameObject();
    spos = self.localPosition();
    srot = self.localRotation();
    parent = self.parent();
    BulletControl = getComponentInParent<holdout::BulletControl>();
}

// Every activation starts a fresh lifetime: enabled at 12 s with a deadtime of 5, the bullet
// returns on the first update past 17 s.
void bullets::OnEnable() { timer = static_cast<float>(time()); }

void bullets::Update() {
    if (static_cast<float>(time()) - timer > deadtime) {
        returnToPool();
        // Moving on from here would shift the bullet off the rest pose just restored.
        return;
    }
    GameObject& self = gameObject();
    self.setPosition(self.position() + self.forward() * (speed * deltaTime()));
}

void bullets::OnCollisionEnter(Collider&) { returnToPool(); }

void bullets::OnTriggerEnter(Collider& other) {
    GameObject& struck = other.gameObject();
    if (!struck.compareTag("zombie")) return;
    // The tag alone uses up the bullet, even when the object has no Zombie to damage.
    returnToPool();
    zombie = &struck;
    Zombie* z = struck.getComponent<Zombie>();
    if (!z) return;
    z->hit();
    z->HP -= 1;
    if (z->HP <= 0) killZombie(*z, Kill::Shot);
}

void bullets::returnToPool() {
    GameObject& self = gameObject();
    self.setActive(false);
    self.setParent(parent, true);
    // The pose is relative to the controller, so it is set after the reparenting.
    self.setLocalPosition(spos);
    self.setLocalRotation(srot);
}

}  // namespace holdout
