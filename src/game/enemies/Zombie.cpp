#include "game/enemies/Zombie.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/enemies/KillSequence.h"
#include "game/enemies/forthealth.h"
#include "game/enemies/health.h"
#include "game/movement/cameramovement.h"
#include "game/player/Player.h"

namespace holdout {

HOLDOUT_REGISTER(Zombie) {
    t.triggersFrom({"fort", "vehicle"});
    t.field("animator", &Zombie::animator, false);
    t.field("agent", &Zombie::agent, false);
    t.field("player", &Zombie::player);
    t.field("one", &Zombie::one, false);
    t.field("dogattack", &Zombie::dogattack, false);
    t.field("dog", &Zombie::dog, false);
    t.field("dead", &Zombie::dead, false);
    t.field("cardead", &Zombie::cardead, false);
    t.field("HP", &Zombie::HP);
    t.field("fhp", &Zombie::fhp, false);
    t.field("white", &Zombie::white);
    t.field("fmat", &Zombie::fmat, false);
    t.field("hitexpl", &Zombie::hitexpl);
    t.field("fpos", &Zombie::fpos, false);
    t.field("fscale", &Zombie::fscale, false);
    t.field("first", &Zombie::first);
    t.field("fort", &Zombie::fort, false);
    t.field("backpos", &Zombie::backpos, false);
    t.field("Player", &Zombie::Player, false);
    t.field("cameramovement", &Zombie::cameramovement, false);
    t.op("hit", &Zombie::hit);
    t.op("death", &Zombie::death);
    t.op("attack", &Zombie::attack);
    t.op("cardeath", &Zombie::cardeath);
    t.op("mainCol", &Zombie::mainCol);
    t.op("deathOn", &Zombie::deathOn);
    // It walks by its agent; a zombie without one would stand where it was put.
    t.needs<NavMeshAgent>();
}

namespace {

// The body mesh: the first skinned renderer on the object or below it.
MeshRenderer* findBody(GameObject& o) {
    if (auto* r = o.getComponent<MeshRenderer>(); r && r->skinned) return r;
    for (auto* c : o.children())
        if (auto* r = findBody(*c)) return r;
    return nullptr;
}

// A fort collider counts as standing while the object above it (the fort) is on.
bool fortStanding(const GameObject& fort) {
    const GameObject* holder = fort.parent() ? fort.parent() : &fort;
    return holder->activeInHierarchy();
}

}  // namespace

void Zombie::Start() {
    animator = getComponent<Animator>();
    agent = getComponent<NavMeshAgent>();
    if (animator) animator->setBool("walk", true);
    body_ = findBody(gameObject());
    if (body_) fmat = body_->material();
    capsule_ = getComponent<CapsuleCollider>();
    fpos = gameObject().localPosition();
    fscale = gameObject().localScale();
    fhp = HP;
    if (player) Player = player->getComponent<holdout::Player>();
    if (GameObject* cam = scene().mainCamera()) cameramovement = cam->getComponent<holdout::cameramovement>();
}

void Zombie::OnEnable() {
    // Runs before Start on the first activation, so the controller is looked up here as well.
    Animator* a = animator ? animator : getComponent<Animator>();
    if (a) a->setBool("walk", true);
}

void Zombie::Update() {
    const float dt = deltaTime();
    // Pushed back by a vehicle
    if (cardead) gameObject().setPosition(lerp(gameObject().position(), backpos, clamp01(dt * 5)));
    // Dead: shrink away until the reset
    if (dead) {
        gameObject().setLocalScale(lerp(gameObject().localScale(), Vec3::zero(), clamp01(dt * 0.1f)));
        return;
    }
    // Fighting a dog that engaged it
    if (dogattack) {
        if (!dog) return;
        if (distance(gameObject().position(), dog->position()) > kReach) {
            agent->resume();
            agent->setDestination(dog->position());
        } else {
            // Kept playing rather than restarted every frame, so the strike reaches its blow moment.
            if (animator && animator->currentStateName() != "attack") animator->play("attack");
            agent->stop();
        }
        return;
    }
    pursue();
    releaseFallenFort();
}

void Zombie::pursue() {
    if (Player && (Player->cardrive || Player->bikedrive)) {
        // Only the destination changes: a zombie that stopped to strike stays stopped.
        if (cameramovement && cameramovement->target1)
            agent->setDestination(cameramovement->target1->position());
        return;
    }
    if (!player) return;
    const Vec3 target = player->position();
    if (distance(gameObject().position(), target) > kReach) {
        if (!one) {
            if (animator) animator->setBool("attack", false);
            agent->resume();
            one = true;
        }
        agent->setDestination(target);
    } else if (one) {
        if (animator) animator->setBool("attack", true);
        agent->stop();
        one = false;
    }
}

void Zombie::releaseFallenFort() {
    if (!fort || fortStanding(*fort)) return;
    if (animator) animator->setBool("attack", false);
    agent->resume();
    fort = nullptr;
    one = false;
}

void Zombie::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag("fort")) {
        // The chase latch is left alone: the pursuit decides whether the zombie stays at the fort.
        if (agent) agent->stop();
        if (animator) animator->setBool("attack", true);
        fort = &o;
    }
    if (o.compareTag("vehicle") && !dead) {
        Rigidbody* body = other.attachedRigidbody();
        if (body && body->velocity().length() > kVehicleKillSpeed) vehicleKill(other);
    }
}

void Zombie::vehicleKill(Collider& vehicle) {
    hit();
    if (agent) agent->stop();
    gameObject().lookAt(vehicle.gameObject().position());
    killZombie(*this, Kill::Vehicle);
}

void Zombie::hit() {
    setMaterial(white);
    invoke(&Zombie::mainCol, 0.1f);
    if (hitexpl) hitexpl->play();
}

void Zombie::fightDog(GameObject& engaging) {
    dog = &engaging;
    dogattack = true;
}

void Zombie::attack() {
    if (fort && fortStanding(*fort))
        if (auto* f = fort->getComponentInParent<forthealth>()) f->gothit();
    if (dog || dogattack) {
        // Once a dog has engaged it, every blow goes to that dog until the reset.
        if (dog && strikeDog(*dog)) {
            dogattack = false;
            if (animator) animator->setBool("attack", false);
            if (agent) agent->resume();
        }
        return;
    }
    if (!player) return;
    if (auto* h = player->getComponent<health>())
        if (distance(gameObject().position(), player->position()) < kReach) h->hphit();
}

void Zombie::mainCol() { setMaterial(fmat); }

void Zombie::setMaterial(const Color& c) {
    if (body_) body_->setMaterial(c);
}

}  // namespace holdout
