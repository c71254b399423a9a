/*
 * Drives a companion dog through three activities: following the player, fighting a zombie and
 * going on scavenging trips. The flags follow, attack and dochores say which one is on, and Update
 * runs their steps in a fixed order each frame. Trigger events start fights, while delayed calls
 * end stops, bites, digs and dying, so a flag set in one method is often cleared later by another.
 * Whether the dog is owned lives in the level loader's saved data, read on Awake and written when
 * the dog is freed or dies.
 */
#include "game/dogs/Dog.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/enemies/KillSequence.h"
#include "game/enemies/Zombie.h"
#include "game/loot/ItemDrop.h"
#include "game/player/Player.h"
#include "game/weapons/BulletControl.h"

namespace holdout {

HOLDOUT_REGISTER(Dog) {
    t.triggersFrom({"zombie"});
    t.field("dognum", &Dog::dognum);
    t.field("agent", &Dog::agent, false);
    t.field("animator", &Dog::animator, false);
    t.field("player", &Dog::player);
    t.field("playersc", &Dog::playersc, false);
    t.field("enemy", &Dog::enemy);
    t.field("scavenger", &Dog::scavenger);
    t.field("follow", &Dog::follow);
    t.field("dochores", &Dog::dochores, false);
    t.field("ScavengePoint", &Dog::ScavengePoint, false);
    t.field("points", &Dog::points);
    t.field("items", &Dog::items);
    t.field("attack", &Dog::attack, false);
    t.field("zombie", &Dog::zombie, false);
    t.field("time", &Dog::time);
    t.field("one", &Dog::one, false);
    t.field("first", &Dog::first);
    t.field("ifirst", &Dog::ifirst, false);
    t.field("happy", &Dog::happy);
    t.field("dirt", &Dog::dirt);
    t.field("shooter", &Dog::shooter);
    t.field("shoot", &Dog::shoot);
    t.field("bullet", &Dog::bullet);
    t.field("health", &Dog::health);
    t.field("fhp", &Dog::fhp, false);
    t.field("dead", &Dog::dead, false);
    t.field("scavenging", &Dog::scavenging, false);
    t.required("player");
    t.needs<NavMeshAgent>();
    t.needs<Animator>();
    t.op("freedog", &Dog::freedog);
    t.op("scavenge", &Dog::scavenge);
    t.op("stopAgent", &Dog::stopAgent);
    t.op("checkzombie", &Dog::checkzombie);
    t.op("itemfound", &Dog::itemfound);
    t.op("attackhit", &Dog::attackhit);
    t.op("offattack", &Dog::offattack);
    t.op("offdog", &Dog::offdog);
    t.carries<Player>("player");
    // A shooter's gun and a scavenger's points and items are the others' to leave out.
    t.check([](Dog& d, ContentCheck& c) {
        if (d.shooter) {
            auto* gun = d.bullet ? d.bullet->getComponent<BulletControl>() : nullptr;
            if (!gun || !gun->dog) c.fail("bullet", "a shooter needs a BulletControl marked dog");
        }
        if (!d.scavenger) return;
        // With exactly kPointsPerCity points, the draw in scavenge for cities other than 0 would
        // start one past the last index.
        if (d.points.size() <= static_cast<size_t>(kPointsPerCity))
            c.fail("points", "a scavenger needs more than 8 scavenge points");
        for (size_t i = 0; i < d.points.size(); ++i)
            if (!d.points[i]) c.fail("points", "entry " + std::to_string(i) + " is null");
        if (d.items.size() < static_cast<size_t>(kItems)) c.fail("items", "a scavenger needs 7 items");
        for (size_t i = 0; i < d.items.size(); ++i) {
            const std::string at = "item " + std::to_string(i);
            if (!d.items[i])
                c.fail("items", "entry " + std::to_string(i) + " is null");
            else if (!d.items[i]->isDescendantOf(d.gameObject()))
                c.fail("items", at + " is not inside this dog");
            else if (!d.items[i]->getComponent<ItemDrop>())
                c.fail("items", at + " carries no ItemDrop");
        }
    });
}

// The components are fetched before check, which may switch the object off, and before scavenge
// can use them. The starting health is kept in fhp so that offdog can restore it.
void Dog::Awake() {
    agent = getComponent<NavMeshAgent>();
    animator = getComponent<Animator>();
    playersc = player->getComponent<Player>();
    check();
    fhp = health;
}

void Dog::Start() {
    // The first dog waits in its defensive pose until its guards are dead.
    if (first) animator->setBool("defend", true);
}

void Dog::OnEnable() {
    if (scavenger) scavenge();
}

// Leaves the object active only if its saved flag is 1. A dog number without a key is left as it
// is.
void Dog::check() {
    const auto key = LevelLoader::dogKey(dognum);
    if (!key) return;
    if (dognum == 1) {
        // The tutorial hands dog 1 over by freeing the first dog, so a running tutorial starts without it.
        levelLoader.LoadTut();
        // Up to stage 5 the saved flag is cleared as well as the object switched off, so a 1 from
        // earlier does not count as owning the dog.
        if (levelLoader.tut <= 5) {
            levelLoader.Loaddog1();
            gameObject().setActive(false);
            levelLoader.field(*key) = 0;
            levelLoader.save(*key);
        }
    }
    if (levelLoader.load(*key) != 1) gameObject().setActive(false);
}

// Called through guardDied, once for each death reported. Only the call that brings the count to
// exactly kGuards frees the dog; earlier and later ones just count. Clearing first also lets
// sensed start reporting zombies.
void Dog::freedog() {
    ifirst += 1;
    if (ifirst != kGuards) return;
    follow = true;
    first = false;
    if (animator) animator->setBool("defend", false);
    if (happy) happy->play();
    levelLoader.raise(LevelLoader::Key::tut, 1);
    levelLoader.Loaddog1();
    levelLoader.dog1 = 1;
    levelLoader.Savedog1();
}

// Starts every trip: on enabling, when the day's work begins, and again kDigSeconds after each
// arrival, which makes the trips a loop.
void Dog::scavenge() {
    attack = false;
    follow = false;
    agent->speed = kTripSpeed;
    levelLoader.LoadCity();
    const int n = static_cast<int>(points.size());
    // City 0 draws from the front of the list and other cities from the back. With 8 points per
    // city and 16 points the bounds are 0 to 8 and 8 to 16; with 20 points they are 0 to 12 and 8
    // to 20, so the middle points are shared.
    const int index = levelLoader.city == 0 ? scene().random().range(0, n - kPointsPerCity)
                                            : scene().random().range(kPointsPerCity, n);
    // Too few points is refused at load for a scavenger; a dog built without them stays put.
    if (index < 0 || index >= n || !points[static_cast<size_t>(index)]) return;
    ScavengePoint = points[static_cast<size_t>(index)];
    if (dirt) dirt->stop();
    animator->setBool("scavenge", false);
    animator->setBool("run", true);
    agent->resume();
    agent->setDestination(ScavengePoint->position());
    // Set only once a destination exists, since trip measures the distance to ScavengePoint while
    // this flag is on.
    dochores = true;
}

void Dog::Update() {
    // A dying dog does nothing more until offdog clears this flag.
    if (dead) return;
    followPlayer();
    // The order matters: a trip sent by either of the first two steps is already handled by trip
    // in the same frame.
    if (!startDaysScavenging()) fight();
    trip();
}

// Runs after the player; a stop is scheduled once close, and a scavenger leaves for the day's work.
void Dog::followPlayer() {
    if (!follow || attack) return;
    // In cover the dog halts at once, without the random delay. Clearing one allows a new stop to
    // be scheduled afterwards.
    if (playersc->oncover) {
        one = false;
        animator->setBool("run", false);
        agent->stop();
        return;
    }
    if (distance(gameObject().position(), player->position()) > kFollowDistance) {
        runTo(*player);
    } else if (!one) {
        // While the dog stays close, one keeps a new stop from being scheduled every frame;
        // stopAgent clears it when the pending stop has run.
        invoke(&Dog::stopAgent, scene().random().range(kStopDelayMin, kStopDelayMax));
        one = true;
    }
    if (playersc->scavenge && scavenger) {
        follow = false;
        agent->resume();
        animator->setBool("run", true);
        scavenge();
        attack = false;
    }
}

// The first trip of the day; true when it was sent (the fight is skipped this frame).
bool Dog::startDaysScavenging() {
    // Once set, scavenging blocks this path until a fight or a death clears it. Later days are
    // started by followPlayer instead, because trip sets follow when a wave begins.
    if (!scavenger || attack || scavenging || !playersc->scavenge) return false;
    follow = false;
    agent->resume();
    animator->setBool("run", true);
    scavenge();
    scavenging = true;
    attack = false;
    return true;
}

// The target is moved on or bitten first and checked for death afterwards, so zombie is valid
// throughout the block and is dropped only at its end.
void Dog::fight() {
    if (!attack) return;
    follow = false;
    one = false;
    if (zombie) {
        if (shooter) {
            // Stands where it is and turns to the zombie while its gun fires.
            agent->stop();
            animator->setBool("run", false);
            const Quat q = Quat::lookRotation(zombie->position() - gameObject().position());
            const Quat heading = headingOnly(q, gameObject().rotation());
            // Turns by a fraction of the remaining angle each frame, so the dog eases towards the
            // zombie rather than snapping round.
            gameObject().setRotation(slerp(gameObject().rotation(), heading, kTurnRate * deltaTime()));
        } else if (distance(gameObject().position(), zombie->position()) > kBiteReach) {
            agent->resume();
            animator->setBool("attack", false);
            animator->setBool("run", true);
            agent->setDestination(zombie->position());
        } else {
            // The bite animation's event calls attackhit.
            animator->setBool("attack", true);
        }
        if (auto* z = zombie->getComponent<Zombie>(); !z || z->dead) {
            zombie = nullptr;
            attack = false;
            if (shooter) setBullet(false);
            scavenging = false;
            // The delay gives the triggers time to report another zombie; checkzombie sends the
            // dog back to the player only if none has been taken as the target.
            invoke(&Dog::checkzombie, kAfterKillSeconds);
        }
    }
    // strikeDog only lowers the health; the death animation, the halt and the delayed removal all
    // start here.
    if (health <= 0) {
        animator->play("death");
        dead = true;
        agent->stop();
        invoke(&Dog::offdog, kDyingSeconds);
    }
}

void Dog::trip() {
    if (!dochores || follow || !ScavengePoint) return;
    // Arrival clears dochores, so the two timers below are started once per trip: one brings up
    // the find, the other sends the dog to its next point.
    if (distance(gameObject().position(), ScavengePoint->position()) < kArrival) {
        animator->setBool("scavenge", true);
        if (dirt) dirt->play();
        dochores = false;
        agent->stop();
        invoke(&Dog::scavenge, kDigSeconds);
        invoke(&Dog::itemfound, kFindSeconds);
    } else if (animator->currentStateName(0) != "run") {
        // Gives the run order again whenever the animator is in some other state, for instance
        // after digging or a stop.
        runTo(*ScavengePoint);
    }
    if (!playersc->scavenge) {
        // A wave has begun: back to the player at a run.
        follow = true;
        dochores = false;
        agent->speed = kReturnSpeed;
    }
}

// The agent may have been stopped by an earlier step, so it is resumed before it gets its
// destination.
void Dog::runTo(const GameObject& target) {
    agent->resume();
    animator->setBool("run", true);
    agent->setDestination(target.position());
}

void Dog::stopAgent() {
    one = false;
    animator->setBool("run", false);
    agent->stop();
    if (dochores && !playersc->scavenge) follow = false;
}

// A target taken during the delay keeps the dog in place for the fight.
void Dog::checkzombie() {
    if (zombie) return;
    follow = true;
    agent->speed = kReturnSpeed;
}

void Dog::itemfound() {
    // A dog removed while digging has no home for the item, and its drop1 would find no dog.
    if (!gameObject().activeInHierarchy()) return;
    levelLoader.LoadCity();
    const int index = levelLoader.city == 0 ? scene().random().range(0, kCity0Items)
                                            : scene().random().range(kCity0Items, kItems);
    // Unlike the points, items are drawn up to the fixed bound kItems and not the list's size, so
    // a dog built with a shorter list needs this test.
    if (static_cast<size_t>(index) >= items.size() || !items[static_cast<size_t>(index)]) return;
    GameObject& item = *items[static_cast<size_t>(index)];
    // The item is switched on before drop1 runs on it.
    item.setActive(true);
    if (auto* drop = item.getComponent<ItemDrop>()) drop->drop1();
}

void Dog::attackhit() {
    if (zombie)
        if (auto* z = zombie->getComponent<Zombie>()) killZombie(*z, Kill::Bite);
    // Scheduled even if the zombie is gone by the time the bite lands, so the attack pose ends
    // either way.
    invoke(&Dog::offattack, kBiteSeconds);
}

void Dog::offattack() {
    animator->setBool("attack", false);
    one = false;
    // With attack cleared, sensed accepts zombies again and the next trigger event can start a new
    // fight.
    attack = false;
    scavenging = false;
}

// Runs kDyingSeconds after death. It clears the saved ownership, then resets flags and health so
// that the same object can serve again when it is switched back on.
void Dog::offdog() {
    if (!dead) return;
    if (const auto key = LevelLoader::dogKey(dognum)) {
        levelLoader.load(*key);
        levelLoader.field(*key) = 0;
        levelLoader.save(*key);
    }
    gameObject().setActive(false);
    // A dead shooter's gun would fire on through the next purchase until a fight ended.
    setBullet(false);
    animator->setTrigger("revive");
    attack = false;
    follow = true;
    dead = false;
    scavenging = false;
    health = fhp;
}

// Gives the zombie behind a collider only if it is alive and the dog is free to react. During a
// fight others are turned away, so the current target is kept; a first dog still waiting for its
// guards senses none.
Zombie* Dog::sensed(Collider& other) const {
    GameObject& o = other.gameObject();
    if (!o.compareTag("zombie") || attack || first) return nullptr;
    auto* z = o.getComponent<Zombie>();
    return z && !z->dead ? z : nullptr;
}

// Handled on stay rather than on enter, so a zombie already in range is picked up as soon as the
// previous fight has ended.
void Dog::OnTriggerStay(Collider& other) {
    Zombie* z = sensed(other);
    if (!z) return;
    zombie = &z->gameObject();
    if (shooter) setBullet(true);
    z->fightDog(gameObject());
    attack = true;
}

void Dog::OnTriggerExit(Collider& other) {
    if (!sensed(other)) return;
    zombie = nullptr;
    attack = false;
    setBullet(false);
}

void Dog::setBullet(bool on) {
    if (bullet) bullet->setActive(on);
}

// ---- what zombies and items reach of a dog (declared in enemies/Zombie.h and loot/ItemDrop.h,
// whose areas the dogs include)

bool strikeDog(GameObject& dog) {
    // One strike costs one point of health. A dog at 2 drops to 1 and the answer is false; the
    // next strike brings it to 0 and the answer is true. An object without a Dog is never reported
    // as beaten.
    Dog* d = dog.getComponent<Dog>();
    if (!d) return false;
    d->health -= 1;
    return d->health <= 0;
}

// Returns the dog's player after every guard's death, not just the last one, and null if the
// object is no dog.
GameObject* guardDied(GameObject& dog) {
    Dog* guarded = dog.getComponent<Dog>();
    if (!guarded) return nullptr;
    guarded->freedog();
    return guarded->player;
}

// Searches upwards from the item, which works because a scavenger's items must lie inside its own
// object; null when no dog is found.
GameObject* dogAbove(const GameObject& item) {
    const Dog* d = item.getComponentInParent<Dog>();
    return d ? &d->gameObject() : nullptr;
}

}  // namespace holdout
