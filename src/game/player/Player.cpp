#include "game/player/Player.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Text.h"
// The field table names the spawner's type; nothing else here reaches into another area.
#include "game/enemies/ZombieManager.h"

namespace holdout {

HOLDOUT_REGISTER(Player) {
    t.field("zombieManager", &Player::zombieManager);
    t.field("wavezombieNuml", &Player::wavezombieNuml);
    t.field("zombiekilled", &Player::zombiekilled);
    t.field("looting", &Player::looting);
    t.field("lootbox", &Player::lootbox);
    t.field("TapLoot", &Player::TapLoot);
    t.field("animator", &Player::animator, false);
    t.field("lootUI", &Player::lootUI);
    t.field("loothint", &Player::loothint);
    t.field("standing", &Player::standing);
    t.field("smokeExpl", &Player::smokeExpl);
    t.field("car", &Player::car);
    t.field("cardrive", &Player::cardrive);
    t.field("bike", &Player::bike);
    t.field("bikedrive", &Player::bikedrive);
    t.field("scavenge", &Player::scavenge);
    t.field("cap", &Player::cap);
    t.field("max", &Player::max);
    t.field("lineRenderer", &Player::lineRenderer);
    t.field("dogUI", &Player::dogUI);
    t.field("dayCounter", &Player::dayCounter);
    t.field("daynumber", &Player::daynumber);
    t.field("zombieWave", &Player::zombieWave);
    t.field("daycountstop", &Player::daycountstop);
    t.field("timer", &Player::timer, false);
    t.field("ammos", &Player::ammos);
    t.field("checkwave", &Player::checkwave);
    t.field("closevcl", &Player::closevcl);
    t.field("startingPoints", &Player::startingPoints);
    t.field("oncover", &Player::oncover);
    t.field("dead", &Player::dead);
    t.field("dogs", &Player::dogs);
    t.op("updateAmmo", &Player::updateAmmo);
    t.op("gunActive", &Player::gunActive);
    t.op("offwaveTxt", &Player::offwaveTxt);
    t.op("lootanim", &Player::lootanim);
    t.op("offlootUI", &Player::offlootUI);
    t.op("caron", &Player::caron);
    t.op("bikeon", &Player::bikeon);
    t.op("close", &Player::close);
    t.op("closedogUI", &Player::closedogUI);
    t.required("ammos");
    t.minEntries("ammos", kAmmoLabels, "labels (pistol, assault rifle, shotgun)");
    // A gun's panel is shown with its label; the day gauge's panel is the day timer.
    t.parented("ammos", "its gun's panel");
    t.parented("dayCounter", "its panel");
    describeSeats(t);
}

void Player::Start() {
    placeAtStart();
    animator = getComponent<Animator>();
    takeCameraRig();
    startDayCycle();
    updateAmmo();
    levelLoader.LoadTut();
    // During the tutorial the day gauge stays as the content left it; the tutorial shows it.
    if (levelLoader.tut >= 6) showHud();
}

void Player::Update() {
    fillDayGauge();
    clearWave();
    faceLootBox();
}

// At the current city's start point, the dogs beside; a stored city without a start point leaves
// the player where the scene placed it.
void Player::placeAtStart() {
    levelLoader.LoadCity();
    if (levelLoader.city >= 0 && static_cast<size_t>(levelLoader.city) < startingPoints.size() &&
        startingPoints[static_cast<size_t>(levelLoader.city)])
        gameObject().setPosition(startingPoints[static_cast<size_t>(levelLoader.city)]->position());
    if (dogs) dogs->setPosition(gameObject().position() + Vec3(0, 0, 4));
}

void Player::showHud() {
    if (timer) timer->setActive(true);
    if (loothint) loothint->setActive(true);
    gunActive();
}

void Player::updateAmmo() {
    levelLoader.LoadPistolAmmo();
    setAmmoLabel(0, levelLoader.pistolAmmo);
    levelLoader.LoadassaultAmmo();
    setAmmoLabel(1, levelLoader.assaultAmmo);
    levelLoader.LoadshotgunAmmo();
    setAmmoLabel(2, levelLoader.shotgunAmmo);
}

void Player::gunActive() {
    levelLoader.Loadgun1();
    levelLoader.Loadgun2();
    levelLoader.LoadFT();
    if (levelLoader.gun1 == 1) showPanelOf(0);
    if (levelLoader.gun2 == 1) showPanelOf(1);
    // The flamethrower burns the assault rifle's ammunition, so it shares that panel.
    if (levelLoader.flamethrower == 1) showPanelOf(1);
}

void Player::setDayLabel(int32_t day) {
    if (daynumber) daynumber->text = "D" + std::to_string(int64_t(day) + 1);
}

void Player::setAmmoLabel(int index, int32_t value) {
    ammos[static_cast<size_t>(index)]->text = std::to_string(value);
}

void Player::showPanelOf(int label) {
    ammos[static_cast<size_t>(label)]->gameObject().parent()->setActive(true);
}

}  // namespace holdout
