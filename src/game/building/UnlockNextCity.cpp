/*
 * Lets the player pay for the next city with stored kills, using the shared drain routine of
 * UnlockPoint. Entry starts the count and exit stops it, while killnum keeps its value until the
 * next Start. Stored kills and city change only in complete.
 */
#include "game/building/UnlockNextCity.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace holdout {

HOLDOUT_REGISTER(UnlockNextCity) {
    t.field("fill", &UnlockNextCity::fill);
    t.field("price", &UnlockNextCity::price);
    t.field("killnum", &UnlockNextCity::killnum, false);
    t.field("killNeeded", &UnlockNextCity::killNeeded);
    t.field("player", &UnlockNextCity::player, false);
    t.field("appear", &UnlockNextCity::appear);
    t.field("disappear", &UnlockNextCity::disappear);
    t.field("CityNum", &UnlockNextCity::CityNum);
    t.field("Kill", &UnlockNextCity::Kill);
    t.routine("moneycheck", &UnlockNextCity::moneycheck);
    t.required("fill", "price", "appear", "disappear");
    t.notNegative("killNeeded");
}

void UnlockNextCity::Start() {
    levelLoader.LoadCity();
    const bool open = levelLoader.city >= CityNum;
    // City 1 with CityNum 1 counts as open: the wrecks are hidden at once, with no animation, and
    // setUpDone then shows the road and switches the point off.
    if (open)
        for (GameObject* o : disappear) o->setActive(false);
    setUpDone(open);
    resetCount(killnum, price, killNeeded);
}

void UnlockNextCity::OnTriggerEnter(Collider& other) {
    if (!Kill) return;
    levelLoader.LoadKill();
    if (!qualifies(other, levelLoader.kill)) return;
    player = &other.gameObject();
    startRoutine("moneycheck");
    payLoad(*player);
}

void UnlockNextCity::OnTriggerExit(Collider& other) {
    // Stopping here loses nothing: no kills have been charged yet, and the next entry goes on from
    // the same killnum.
    if (other.gameObject().compareTag("Player")) stopAllRoutines();
}

Routine UnlockNextCity::moneycheck() {
    levelLoader.LoadKill();
    // There is no stream to stop when the kills run out, but drain calls exhausted without testing
    // it, and calling an empty std::function throws. The do-nothing lambda is therefore needed.
    return drain({.counter = &killnum,
                  .held = levelLoader.kill,
                  .need = killNeeded,
                  .label = price,
                  .wait = kStepSeconds,
                  .gauge = [this] { setGauge(killnum, killNeeded); },
                  .complete = [this] { complete(); },
                  .exhausted = [] {}});
}

// The kill label is left as it is: it refreshes at the next kill.
void UnlockNextCity::complete() {
    // Charges the need, not all kills held: with 120 held and 100 needed, 20 remain.
    levelLoader.raise(LevelLoader::Key::kill, -int64_t{killNeeded});
    levelLoader.raise(LevelLoader::Key::city, 1);
    raise();
    // Without a controller a wreck stays until the next load hides it.
    for (GameObject* o : disappear)
        if (auto* anim = o->getComponent<Animator>()) anim->setTrigger("off");
    gameObject().setActive(false);
    stopRoutine("moneycheck");
}

}  // namespace holdout
