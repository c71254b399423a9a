/*
 * Takes wood for the dog house one unit at a time while the player's body stands in the trigger.
 * Start settles from the stored progress whether the point is done, entry starts the moneycheck
 * routine, and exit stops it. The count only shows progress: stored wood is charged in one sum by
 * complete, so leaving early costs none.
 */
#include "game/building/UnlockDogHouse.h"

#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace holdout {

HOLDOUT_REGISTER(UnlockDogHouse) {
    t.field("fill", &UnlockDogHouse::fill);
    t.field("price", &UnlockDogHouse::price);
    t.field("price1", &UnlockDogHouse::price1);
    t.field("moneynum", &UnlockDogHouse::moneynum, false);
    t.field("moneynum1", &UnlockDogHouse::moneynum1, false);
    t.field("woodneeded", &UnlockDogHouse::woodneeded);
    t.field("metalneeded", &UnlockDogHouse::metalneeded);
    t.field("player", &UnlockDogHouse::player, false);
    t.field("appear", &UnlockDogHouse::appear);
    t.field("ScaffoldNum", &UnlockDogHouse::ScaffoldNum);
    t.field("wood", &UnlockDogHouse::wood);
    t.routine("moneycheck", &UnlockDogHouse::moneycheck);
    t.required("fill", "price", "appear");
    t.notNegative("woodneeded", "metalneeded");
    // "doghouse" is forced to 0 during the tutorial: a number below 1 would count as built.
    t.notBelow("ScaffoldNum", 1);
}

void UnlockDogHouse::Start() {
    levelLoader.loaddoghouse();
    levelLoader.LoadTut();
    // The rest of Start still runs after the switch-off. With doghouse at 0 and ScaffoldNum at
    // least 1, setUpDone gets false and hides the objects in appear.
    if (levelLoader.tut <= 5) {
        levelLoader.doghouse = 0;
        levelLoader.Savedoghouse();
        gameObject().setActive(false);
    }
    levelLoader.loaddoghouse();
    setUpDone(levelLoader.doghouse >= ScaffoldNum);
    resetCount(moneynum, price, woodneeded);
    // price1 is not among the required fields, so content may leave the metal label out.
    if (price1) resetCount(moneynum1, price1, metalneeded);
}

void UnlockDogHouse::OnTriggerEnter(Collider& other) {
    if (!wood) return;
    levelLoader.LoadWood();
    const int32_t held = levelLoader.wood;
    if (!qualifies(other, held)) return;
    player = &other.gameObject();
    // The first unit is counted inside this call, so a need of 1 is already complete when it
    // returns; hence the completed() test before the stream starts.
    startRoutine("moneycheck");
    // With less wood than the need the count runs without pieces; and none fly at a point that the
    // routine's first step completed.
    if (held >= woodneeded && !completed()) beginStream(sinkOf(*player), Material::Wood);
    payLoad(*player);
}

void UnlockDogHouse::OnTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    stopAllRoutines();
    if (wood) stopStream(sinkOf(other.gameObject()), Material::Wood);
}

// Not a coroutine itself: it reads the wood held now and hands drain the fixed amount. A need of
// 30 takes 29 waits of 0.2 s, about 5.8 s.
Routine UnlockDogHouse::moneycheck() {
    levelLoader.LoadWood();
    return drain({.counter = &moneynum,
                  .held = levelLoader.wood,
                  .need = woodneeded,
                  .label = price,
                  .wait = kStepSeconds,
                  .gauge = [this] { setGauge(moneynum, woodneeded); },
                  .complete = [this] { complete(); },
                  .exhausted = [this] { stopStream(sinkOf(*player), Material::Wood); }});
}

void UnlockDogHouse::complete() {
    // The count got here only by staying within the wood held when the routine began, so that
    // amount covered this charge.
    levelLoader.raise(LevelLoader::Key::wood, -int64_t{woodneeded});
    levelLoader.raise(LevelLoader::Key::doghouse, 1);
    levelLoader.raise(LevelLoader::Key::tut, 1);
    raise();
    stopStream(sinkOf(*player), Material::Wood);
    gameObject().setActive(false);
    stopRoutine("moneycheck");
}

}  // namespace holdout
