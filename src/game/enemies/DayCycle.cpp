// The player's day clock, defined here beside the wave spawner it wakes (declared with the player's
// record, player/Player.h). After the tutorial the day gauge fills; when it is full the day count
// goes up, night falls, the wave banner shows for a moment and the spawner releases the night's
// zombies. When the wave's zombies have all been killed the gauge starts again from empty, day
// returns and scavenging is allowed.

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/ZombieManager.h"
#include "game/movement/cameramovement.h"
#include "game/player/Player.h"

namespace holdout {

namespace {

// Gauge fill per second of frame time: a day lasts 1 / 0.03 seconds.
constexpr float kDayRate = 0.03f;
constexpr float kBannerSeconds = 1.5f;

}  // namespace

void Player::startDayCycle() {
    levelLoader.LoadDay();
    setDayLabel(levelLoader.day);
    timer = dayCounter ? dayCounter->gameObject().parent() : nullptr;
}

void Player::fillDayGauge() {
    // The panel's own flag, not its hierarchy: a hidden panel stops the day whatever else holds.
    if (daycountstop || !dayCounter || !timer || !timer->activeSelf()) return;
    dayCounter->setFillAmount(dayCounter->fillAmount() + deltaTime() * kDayRate);
    if (dayCounter->fillAmount() == 1.0f) endDay();
}

void Player::endDay() {
    levelLoader.raise(LevelLoader::Key::day, 1);
    if (rig_) rig_->nightColor();
    setDayLabel(levelLoader.day);
    daycountstop = true;
    if (zombieWave) {
        zombieWave->gameObject().setActive(true);
        zombieWave->text = "ZOMBIE WAVE " + std::to_string(levelLoader.day);
    }
    invoke(&Player::offwaveTxt, kBannerSeconds);
    if (zombieManager) {
        zombieManager->player = this;
        zombieManager->check();
    }
    scavenge = false;
    checkwave = true;
    if (loothint) loothint->setActive(false);
}

void Player::offwaveTxt() {
    if (zombieWave) zombieWave->gameObject().setActive(false);
}

void Player::clearWave() {
    // At least, not equal: several kills can land in one frame, and a wave would never end if the
    // count jumped past its size.
    if (!checkwave || zombiekilled < wavezombieNuml) return;
    checkwave = false;
    if (dayCounter) dayCounter->setFillAmount(0);
    daycountstop = false;
    scavenge = true;
    wavezombieNuml = 0;
    zombiekilled = 0;
    if (rig_) rig_->daycolor();
    if (loothint) loothint->setActive(true);
}

}  // namespace holdout
