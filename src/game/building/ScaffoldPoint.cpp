#include "game/building/ScaffoldPoint.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"

namespace holdout {

void ScaffoldPoint::Start() {
    setUpDone(loadChain() >= ScaffoldNum);
    resetCount(moneynum, price, woodneeded);
    if (price1) resetCount(moneynum1, price1, metalneeded);
}

void ScaffoldPoint::OnTriggerEnter(Collider& other) {
    if (wood) enterWood(other);
    if (metal) enterMetal(other);
}

void ScaffoldPoint::OnTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    stopAllRoutines();
    stopStreams(sinkOf(other.gameObject()));
}

void ScaffoldPoint::finishTutorial(const GameObject&) {}

Routine ScaffoldPoint::moneycheck() {
    levelLoader.LoadWood();
    return drain({.counter = &moneynum,
                  .held = levelLoader.wood,
                  .need = woodneeded,
                  .label = price,
                  .wait = stepWait(),
                  .gauge = [this] { gauge(); },
                  .complete = [this] { complete(Material::Wood); },
                  .exhausted = [this] { stopStreams(sinkOf(*player)); }});
}

Routine ScaffoldPoint::moneycheck1() {
    levelLoader.LoadMetal();
    return drain({.counter = &moneynum1,
                  .held = levelLoader.metal,
                  .need = metalneeded,
                  .label = price1,
                  .wait = stepWait(),
                  .gauge = [this] { gauge(); },
                  .complete = [this] { complete(Material::Metal); },
                  .exhausted = [this] { stopStreams(sinkOf(*player)); }});
}

void ScaffoldPoint::enterWood(const Collider& other) {
    levelLoader.LoadWood();
    if (!qualifies(other, levelLoader.wood)) return;
    levelLoader.LoadTut();
    if (levelLoader.tut == 5) {
        levelLoader.tut = 6;
        levelLoader.SaveTut();
        finishTutorial(other.gameObject());
    }
    player = &other.gameObject();
    startRoutine("moneycheck");
    // A point completed by the routine's first step is gone: a stream begun now would never stop.
    if (!completed()) beginStream(sinkOf(*player), Material::Wood);
    payLoad(*player);
}

void ScaffoldPoint::enterMetal(const Collider& other) {
    levelLoader.LoadMetal();
    if (!qualifies(other, levelLoader.metal)) return;
    // Wood may have completed the point on this same entry: metal is then neither counted nor charged.
    if (!completed()) {
        player = &other.gameObject();
        startRoutine("moneycheck1");
        if (!completed()) beginStream(sinkOf(*player), Material::Metal);
    }
    payLoad(other.gameObject());
}

void ScaffoldPoint::gauge() {
    if (wood && metal)
        setGauge(int64_t{moneynum} + moneynum1, int64_t{woodneeded} + metalneeded);
    else if (wood)
        setGauge(moneynum, woodneeded);
    else
        setGauge(moneynum1, metalneeded);
}

// Only the completing material is charged; the other one keeps whatever was counted of it.
void ScaffoldPoint::complete(Material m) {
    if (m == Material::Wood) {
        levelLoader.raise(LevelLoader::Key::wood, -int64_t{woodneeded});
    } else {
        levelLoader.raise(LevelLoader::Key::metal, -int64_t{metalneeded});
        gauge();
    }
    // The highest completed number of the chain: a point finished out of order never lowers it.
    int32_t& chain = loadChain();
    chain = std::max(chain, ScaffoldNum);
    saveChain();
    raise();
    stopStreams(sinkOf(*player));
    gameObject().setActive(false);
    stopRoutine(m == Material::Wood ? "moneycheck" : "moneycheck1");
}

void ScaffoldPoint::stopStreams(moneysink* sink) {
    if (wood) stopStream(sink, Material::Wood);
    if (metal) stopStream(sink, Material::Metal);
}

}  // namespace holdout
