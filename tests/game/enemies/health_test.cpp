// The player's and the forts' health: blows, the gauge, the glow, death and the reload, the fort's
// slider and its fall.

#include "game/enemies/health.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/enemies/forthealth.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

// A parse failure is reported with its message but does not stop the test, so the caller may get a
// null controller.
std::shared_ptr<const AnimatorController> controller(const char* json) {
    std::string error;
    auto c = AnimatorController::parse(json, error);
    EXPECT_TRUE(c) << error;
    return c;
}

// Takes a Scene rather than the fixture, so that the same setup can fill the first scene and the
// one built by a reload. It owns nothing: the pointers refer to objects of the scene it was built
// in.
struct PlayerHealth {
    PlayerHealth(Scene& scene, int hp) {
        auto& playerObj = scene.createObject("Player");
        player = &playerObj.addComponent<Player>();
        test::AmmoPanels ammo(scene, *player);
        body = &playerObj.addComponent<Animator>();
        // No transition leaves "death", so the state name still tells of the death however late it
        // is read.
        body->setController(controller(R"({"layers": [{"entry": "idle",
            "states": {"idle": {"loop": true}, "death": {"duration": 2}}}]})"));
        hp_ = &playerObj.addComponent<health>();
        // Set before the scene begins, because this starting value is what the gauge later
        // measures against: 1 left of 10 reads 0.1.
        hp_->HP = hp;
        auto& gaugeObj = scene.createObject("Gauge");
        fill = &gaugeObj.addComponent<Image>();
        shake = &gaugeObj.addComponent<Animator>();
        shake->setController(controller(R"({"parameters": {"shake": {"type": "trigger"}},
            "layers": [{"entry": "still", "states": {"still": {"loop": true}, "shake": {"duration": 0.3}},
            "transitions": [{"from": "any", "to": "shake", "when": [["shake"]]},
                            {"from": "shake", "to": "still", "exitTime": 1}]}]})"));
        glow = &scene.createObject("Glow");
        glow->setActive(false);
        hp_->HPfill = fill;
        hp_->hpanimator = shake;
        hp_->screenGlow = glow;
    }

    Player* player;
    Animator* body;
    health* hp_;
    Image* fill;
    Animator* shake;
    GameObject* glow;
};

TEST(PlayerHealth, DiesAtTheLastBlowAndReloadsThreeSecondsLaterWithTheStoreIntact) {
    SimFixture f;
    PlayerHealth h(f.scene(), 10);
    PlayerHealth* rebuilt = nullptr;
    std::unique_ptr<PlayerHealth> keep;
    // The reload calls this with the new scene. The helper is kept outside the lambda so its
    // pointers can still be read afterwards; checks past the reload go through it and not through
    // h.
    f.rebuild = [&](Scene& s) {
        keep = std::make_unique<PlayerHealth>(s, 10);
        rebuilt = keep.get();
    };
    f.store.set("day", 3);
    f.store.set("kill", 17);
    f.begin();
    f.step();
    EXPECT_FLOAT_EQ(h.fill->fillAmount(), 1);
    for (int i = 0; i < 9; ++i) h.hp_->hphit();
    f.step();
    EXPECT_NEAR(h.fill->fillAmount(), 0.1f, 1e-6f);
    EXPECT_FALSE(h.player->dead);
    EXPECT_EQ(h.shake->currentStateName(), "shake");

    // No step follows before the checks: the flag, the pose and the empty gauge must all be set
    // within the blow itself.
    h.hp_->hphit();
    EXPECT_TRUE(h.player->dead);
    EXPECT_EQ(h.body->currentStateName(), "death");
    EXPECT_FLOAT_EQ(h.fill->fillAmount(), 0);
    // With the death at 0 s, this blow lands at 1 s. The checks below stand at 2.9 s, before the
    // reload, and at 3.1 s, after it, so a blow that restarted the countdown would show as a
    // missing reload.
    f.simulate(1);
    h.hp_->hphit();  // a blow after the death: no second death, no second reload
    EXPECT_EQ(h.hp_->HP, -1);
    EXPECT_FLOAT_EQ(h.fill->fillAmount(), 0) << "the gauge stays empty";
    EXPECT_TRUE(h.glow->activeSelf());

    f.simulate(1.9);
    EXPECT_EQ(f.reloads, 0);
    f.simulate(0.2);
    ASSERT_EQ(f.reloads, 1);
    EXPECT_EQ(f.lastLoadIndex, 0);
    // Runs on to about 6.1 s. A second reload scheduled by the late blow would have come at 4 s
    // and been counted.
    f.simulate(3);
    EXPECT_EQ(f.reloads, 1) << "one reload only";
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->hp_->HP, 10);
    EXPECT_FALSE(rebuilt->player->dead);
    EXPECT_EQ(f.store.get("day"), 3);
    EXPECT_EQ(f.store.get("kill"), 17);
}

TEST(PlayerHealth, GlowHidesTwoSecondsAfterEachBlow) {
    SimFixture f;
    PlayerHealth h(f.scene(), 5);
    f.begin();
    f.step();
    // Blows at 0 and 1.5 s, and the last check at 2.1 s: the first blow's two seconds are over,
    // while the second's would last until 3.5 s.
    h.hp_->hphit();
    f.simulate(1.5);
    h.hp_->hphit();
    EXPECT_TRUE(h.glow->activeSelf());
    f.simulate(0.6);
    EXPECT_FALSE(h.glow->activeSelf()) << "the first blow's end hides it, though the second just showed it";
}

TEST(PlayerHealth, NoFullHitPointsShowsAnEmptyGauge) {
    SimFixture f;
    // Zero of zero is no valid fraction, so the gauge has to fall back to empty instead of
    // dividing.
    PlayerHealth h(f.scene(), 0);
    f.begin();
    f.step();
    EXPECT_FLOAT_EQ(h.fill->fillAmount(), 0);
    h.hp_->hphit();
    EXPECT_FLOAT_EQ(h.fill->fillAmount(), 0);
    EXPECT_FALSE(h.player->dead) << "below zero, not exactly zero";
}

struct Fort {
    explicit Fort(SimFixture& f) {
        auto& fortObj = f.object("Fort");
        fortObj.setPosition({5, 0, -20});
        fort = &fortObj;
        hp = &fortObj.addComponent<forthealth>();
        auto& sliderObj = f.object("Strength", &fortObj);
        sliderObj.setActive(false);
        slider = &sliderObj.addComponent<Slider>();
        slider->setValue(1);
        // Not a child of the fort: the fall deactivates the fort, and a child effect would go
        // inactive with it.
        auto& explObj = f.object("Explosion");
        expl = &explObj.addComponent<ParticleEffect>();
        hp->HP = slider;
        hp->expl = expl;
    }
    GameObject* fort;
    forthealth* hp;
    Slider* slider;
    ParticleEffect* expl;
};

TEST(FortHealth, FallsAtTheTenthBlowOfAFullSlider) {
    SimFixture f;
    Fort fort(f);
    f.begin();
    f.step();
    for (int i = 0; i < 9; ++i) fort.hp->gothit();
    EXPECT_TRUE(fort.fort->activeSelf());
    EXPECT_TRUE(fort.slider->gameObject().activeSelf());
    EXPECT_FALSE(fort.expl->isPlaying());
    fort.hp->gothit();
    EXPECT_FLOAT_EQ(fort.slider->value(), 0) << "a hair below zero, held at the range";
    EXPECT_FALSE(fort.fort->activeSelf());
    EXPECT_TRUE(fort.expl->isPlaying());
    // The effect was created without a position, so this shows that the fall moved it to the fort,
    // 1.5 above its origin.
    EXPECT_TRUE(approxEqual(fort.expl->gameObject().position(), {5, 1.5f, -20}));
}

TEST(FortHealth, SliderShowsForASecondAfterEachBlow) {
    SimFixture f;
    Fort fort(f);
    f.begin();
    f.step();
    // Blows at 0 and 0.6 s, checked at 1.1 s: one second after the first blow has passed, though
    // only half a second after the second. The third blow then shows the slider again.
    fort.hp->gothit();
    f.simulate(0.6);
    fort.hp->gothit();
    EXPECT_TRUE(fort.slider->gameObject().activeSelf());
    f.simulate(0.5);
    EXPECT_FALSE(fort.slider->gameObject().activeSelf()) << "the first blow's end hides it";
    fort.hp->gothit();
    EXPECT_TRUE(fort.slider->gameObject().activeSelf());
}

TEST(FortHealth, HitFlagDealsExactlyOneBlowInTheNextFrame) {
    SimFixture f;
    Fort fort(f);
    f.begin();
    f.step();
    fort.hp->hit = true;
    EXPECT_FLOAT_EQ(fort.slider->value(), 1);
    // Five steps rather than one: a flag that was not cleared after its blow would deal five and
    // leave 0.5 instead of 0.9.
    f.step(5);
    EXPECT_FALSE(fort.hp->hit);
    EXPECT_NEAR(fort.slider->value(), 0.9f, 1e-6f);
}

}  // namespace
}  // namespace holdout
