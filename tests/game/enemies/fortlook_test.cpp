// A fort's look follows its strength: pieces give way in their order as blows fall, and stand
// again when the strength is given back. Only the drawn pieces move.

#include "game/enemies/fortLook.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Slider.h"
#include "game/enemies/forthealth.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using test::SimFixture;

struct FortScene {
    SimFixture f;
    GameObject& fortObj = f.object("Fort");
    forthealth& fort = fortObj.addComponent<forthealth>();
    Slider& hp = f.object("Strength", &fortObj).addComponent<Slider>();
    GameObject& lookObj = f.object("Look", &fortObj);
    fortLook& look = lookObj.addComponent<fortLook>();
    std::vector<GameObject*> planks, bags;

    FortScene() {
        hp.minValue = 0;
        hp.maxValue = 3;
        hp.setValue(3);
        fort.HP = &hp;
        look.fort = &fort;
        look.tilt = 30;
        for (int i = 0; i < 4; ++i) {
            planks.push_back(&f.object("Plank", &lookObj));
            planks.back()->setLocalEulerAngles({0, 90, 0});
        }
        for (int i = 0; i < 2; ++i) bags.push_back(&f.object("Bag", &lookObj));
        look.loose = planks;
        look.lost = bags;
    }
    void blows(int n) {
        for (int i = 0; i < n; ++i) fort.gothit();
        f.step();
    }
    int tilted() const {
        int n = 0;
        for (const GameObject* p : planks)
            if (angle(p->localRotation(), Quat::euler({0, 90, 0})) > 1) ++n;
        return n;
    }
    int knocked() const {
        int n = 0;
        for (const GameObject* b : bags) n += b->activeSelf() ? 0 : 1;
        return n;
    }
};

TEST(fortLook, PiecesGiveWayInTurnAsTheStrengthFallsAndStandAgainWhenItIsGivenBack) {
    FortScene s;
    s.f.begin();
    s.f.step();
    EXPECT_EQ(s.tilted(), 0);
    EXPECT_EQ(s.knocked(), 0);
    // 30 blows of 0.1 empty the fort. Four loose pieces go at 1/5, 2/5, ... of it lost; two lost
    // pieces at 1/3 and 2/3.
    struct Step {
        int blows, tilted, knocked;
    };
    const Step steps[] = {{5, 0, 0}, {1, 1, 0}, {4, 1, 1}, {2, 2, 1},
                          {4, 2, 1}, {4, 3, 2}, {4, 4, 2}, {5, 4, 2}};
    int total = 0;
    for (const Step& st : steps) {
        s.blows(st.blows);
        total += st.blows;
        SCOPED_TRACE(total);
        EXPECT_EQ(s.tilted(), st.tilted);
        EXPECT_EQ(s.knocked(), st.knocked);
    }
    // The first loose piece leans one way, the second the other, both about their own length.
    const Quat rest = Quat::euler({0, 90, 0});
    EXPECT_NEAR(angle(s.planks[0]->localRotation(), rest * Quat::euler({0, 0, 30})), 0, 0.01f);
    EXPECT_NEAR(angle(s.planks[1]->localRotation(), rest * Quat::euler({0, 0, -30})), 0, 0.01f);
    EXPECT_TRUE(s.fortObj.activeSelf());

    s.hp.setValue(3);
    s.f.step();
    EXPECT_EQ(s.tilted(), 0);
    EXPECT_EQ(s.knocked(), 0);
    for (const GameObject* p : s.planks) EXPECT_NEAR(angle(p->localRotation(), rest), 0, 0.01f);
}

TEST(fortLook, WithoutASliderNothingGivesWay) {
    FortScene s;
    s.fort.HP = nullptr;
    s.f.begin();
    s.hp.setValue(0.5f);
    s.f.step();
    EXPECT_EQ(s.tilted(), 0);
    EXPECT_EQ(s.knocked(), 0);
}

}  // namespace
}  // namespace holdout
