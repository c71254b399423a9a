#include "game/player/Player.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/math/Saturating.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/enemies/ZombieManager.h"
#include "game/loot/ItemDrop.h"
#include "game/loot/LootBox.h"
#include "game/loot/resources.h"
#include "game/movement/bike.h"
#include "game/movement/cameramovement.h"
#include "game/movement/car.h"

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
    t.check([](Player& p, ContentCheck& c) {
        if (p.ammos.size() < kAmmoLabels) c.fail("ammos", "needs 3 labels: pistol, assault rifle, shotgun");
        for (size_t i = 0; i < p.ammos.size(); ++i)
            if (!p.ammos[i]->gameObject().parent())
                c.fail("ammos", "label " + std::to_string(i) + " must sit under its gun's panel");
        if (p.dayCounter && !p.dayCounter->gameObject().parent())
            c.fail("dayCounter", "the day gauge must sit under its panel");
        // The joystick pushes the vehicle's body and drains the vehicle's own gauge.
        if (p.car && !(p.car->getComponent<holdout::car>() && p.car->getComponent<Rigidbody>()))
            c.fail("car", "\"" + p.car->path() + "\" needs a car component and a rigid body");
        if (p.bike && !(p.bike->getComponent<holdout::bike>() && p.bike->getComponent<Rigidbody>()))
            c.fail("bike", "\"" + p.bike->path() + "\" needs a bike component and a rigid body");
    });
}

void Player::Start() {
    levelLoader.LoadCity();
    // A stored city without a start point leaves the player where the scene placed it.
    if (levelLoader.city >= 0 && static_cast<size_t>(levelLoader.city) < startingPoints.size() &&
        startingPoints[static_cast<size_t>(levelLoader.city)])
        gameObject().setPosition(startingPoints[static_cast<size_t>(levelLoader.city)]->position());
    if (dogs) dogs->setPosition(gameObject().position() + Vec3(0, 0, 4));
    animator = getComponent<Animator>();
    if (GameObject* cam = scene().mainCamera()) rig_ = cam->getComponent<cameramovement>();
    if (rig_) rig_->target1 = bike;
    levelLoader.LoadDay();
    setDayLabel(levelLoader.day);
    timer = dayCounter ? dayCounter->gameObject().parent() : nullptr;
    updateAmmo();
    levelLoader.LoadTut();
    // During the tutorial the day gauge stays as the content left it; the tutorial shows it.
    if (levelLoader.tut < 6) return;
    if (timer) timer->setActive(true);
    if (loothint) loothint->setActive(true);
    gunActive();
}

void Player::Update() {
    fillDayGauge();
    clearWave();
    faceLootBox();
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

void Player::caron() { takeSeat(cardrive, car); }

void Player::bikeon() { takeSeat(bikedrive, bike); }

void Player::close() {
    if (closevcl) closevcl->setActive(false);
    showBody(true);
    if (cardrive) {
        // A seat flag set by hand with no car to leave from: the player stays where it is.
        if (car) gameObject().setPosition(car->position() - car->right() * kLeaveDistance);
        cardrive = false;
    } else if (bike) {
        gameObject().setPosition(bike->position() - bike->right() * kLeaveDistance);
        bikedrive = false;
        if (bike->childCount() > 0) bike->child(0)->setActive(false);
    }
    setOnFoot(true);
}

void Player::offwaveTxt() {
    if (zombieWave) zombieWave->gameObject().setActive(false);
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

void Player::faceLootBox() {
    if (!looting) return;
    if (lootbox) {
        const Quat q = Quat::lookRotation(lootbox->position() - gameObject().position());
        const Quat facing = headingOnly(q, gameObject().rotation());
        gameObject().setRotation(slerp(gameObject().rotation(), facing, deltaTime() * 5));
    }
    // Nor while blending into it: the trigger would wait for the pass to end and play it again.
    if (animator && scene().input().pointerWentDown() && animator->currentStateName(0) != "loot" &&
        animator->nextStateName(0) != "loot")
        animator->setTrigger("loot");
}

void Player::lootanim() {
    // A late event of the animation must not reopen an emptied box and pay its first item again.
    LootBox* box = looting && lootbox ? lootbox->getComponent<LootBox>() : nullptr;
    if (!box) return;
    if (Slider* slider = lootUI ? lootUI->getComponentInChildren<Slider>(true) : nullptr)
        slider->setValue(slider->value() + kLootStep);
    if (auto* boxAnimator = lootbox->getComponentInParent<Animator>()) boxAnimator->setTrigger("loot");
    if (smokeExpl) smokeExpl->play();
    const int32_t items = static_cast<int32_t>(box->Loots.size());
    if (TapLoot == 0 || TapLoot == 1) {
        if (TapLoot == 0) box->open();
        if (TapLoot >= items) return;
        revealLoot(*box->Loots[static_cast<size_t>(TapLoot)], false);
        ++TapLoot;
        return;
    }
    for (int32_t i = TapLoot; i < items; ++i) revealLoot(*box->Loots[static_cast<size_t>(i)], true);
    looting = false;
    TapLoot = 0;
    box->Empty = true;
    emptied_.push_back(lootbox);
    invoke(&Player::offlootUI, kLootPanelSeconds);
    cap = saturatingAdd(cap, 1);
    levelLoader.LoadCap();
    if (levelLoader.capacity < cap) return;
    if (max) max->play();
    if (!lineRenderer || !lineRenderer->enabled()) return;
    levelLoader.LoadTut();
    if (levelLoader.tut > 5) return;
    levelLoader.tut = saturatingAdd(levelLoader.tut, 1);
    levelLoader.SaveTut();
    if (GameObject* cam = scene().mainCamera())
        if (auto* panel = cam->getComponentInChildren<resources>(true)) panel->itembtn->setActive(true);
}

void Player::revealLoot(GameObject& item, bool detachPlain) {
    item.setActive(true);
    if (auto* drop = item.getComponent<ItemDrop>())
        drop->drop();
    else if (detachPlain)
        item.setParent(nullptr, true);
}

void Player::offlootUI() {
    GameObject* box = emptied_.empty() ? lootbox : emptied_.front();
    if (!emptied_.empty()) emptied_.pop_front();
    // A box entered within the second keeps the panel for its own taps.
    if (lootUI && !looting) {
        lootUI->setActive(false);
        if (auto* slider = lootUI->getComponentInChildren<Slider>(true)) slider->setValue(0);
    }
    if (box)
        if (auto* boxAnimator = box->getComponentInParent<Animator>()) boxAnimator->setBool("offscale", true);
}

void Player::takeSeat(bool& seat, GameObject* vehicle) {
    showBody(false);
    seat = true;
    if (rig_) rig_->target1 = vehicle;
    if (closevcl) closevcl->setActive(true);
    setOnFoot(false);
}

// Every animated body mesh, those on inactive objects too: a part shown later must follow the seat.
void Player::showBody(bool on) {
    std::vector<MeshRenderer*> meshes;
    gameObject().getComponentsInChildren(meshes, true);
    for (MeshRenderer* m : meshes)
        if (m->skinned) m->setEnabled(on);
}

// On foot the capsule collides and the body is simulated; seated it is out of the simulation.
void Player::setOnFoot(bool on) {
    std::vector<CapsuleCollider*> capsules;
    gameObject().getComponents(capsules);
    for (CapsuleCollider* c : capsules)
        if (!c->isTrigger) {
            c->setEnabled(on);
            break;
        }
    if (auto* body = getComponent<Rigidbody>()) body->setKinematic(!on);
}

void Player::closedogUI() {
    if (dogUI) dogUI->setActive(false);
}

void Player::setDayLabel(int32_t day) {
    if (daynumber) daynumber->text = "D" + std::to_string(int64_t(day) + 1);
}

void Player::setAmmoLabel(int index, int32_t value) {
    if (static_cast<size_t>(index) < ammos.size())
        ammos[static_cast<size_t>(index)]->text = std::to_string(value);
}

void Player::showPanelOf(int label) {
    if (static_cast<size_t>(label) >= ammos.size()) return;
    if (GameObject* panel = ammos[static_cast<size_t>(label)]->gameObject().parent()) panel->setActive(true);
}

}  // namespace holdout
