// The city's props as drawn: a fort's look gives way under the blows the rules deal and stands again
// with its strength; what is only drawn (the skyline, a fort's pieces) carries nothing a rule reads.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Game.h"
#include "engine/math/Quat.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Slider.h"
#include "game/enemies/fortLook.h"
#include "game/enemies/forthealth.h"

namespace holdout {
namespace {

constexpr float kDt = 1.0f / 60;

std::unique_ptr<Session> city() {
    SessionOptions options;
    options.sets = {{"tut", 6}};
    std::string error;
    auto session = openSession(options, &error);
    EXPECT_TRUE(session) << error;
    return session;
}

// Pieces of a look that are out of place: leaning away from where they stood, or gone.
int outOfPlace(const fortLook& look, const std::vector<Quat>& rest) {
    int n = 0;
    for (size_t i = 0; i < look.loose.size(); ++i)
        n += angle(look.loose[i]->localRotation(), rest[i]) > 1 ? 1 : 0;
    for (const GameObject* p : look.lost) n += p->activeSelf() ? 0 : 1;
    return n;
}

TEST(CityProps, EveryFortsLookGivesWayUnderBlowsAndStandsAgainWithItsStrength) {
    auto session = city();
    ASSERT_TRUE(session);
    Scene& scene = session->scene();
    session->runtime().frame(kDt);
    GameObject* forts = scene.find("Forts");
    ASSERT_TRUE(forts);
    ASSERT_EQ(forts->children().size(), 6u);
    for (GameObject* site : forts->children()) {
        SCOPED_TRACE(site->path());
        GameObject* fortObj = scene.find(site->path() + "/Fort");
        ASSERT_TRUE(fortObj);
        forthealth& fort = *fortObj->getComponent<forthealth>();
        fortLook* look = fortObj->getComponentInChildren<fortLook>(true);
        ASSERT_TRUE(look);
        EXPECT_EQ(look->fort, &fort);
        ASSERT_GE(look->loose.size() + look->lost.size(), 6u);
        std::vector<Quat> rest;
        for (const GameObject* p : look->loose) rest.push_back(p->localRotation());
        EXPECT_EQ(outOfPlace(*look, rest), 0);

        // Half the strength gone: about half the pieces out of place, the fort still standing.
        for (int i = 0; i < 15; ++i) fort.gothit();
        session->runtime().frame(kDt);
        const int half = outOfPlace(*look, rest);
        EXPECT_GE(half, 4);
        EXPECT_LE(half, 12);
        EXPECT_TRUE(fortObj->activeSelf());
        for (int i = 0; i < 14; ++i) fort.gothit();
        session->runtime().frame(kDt);
        EXPECT_GT(outOfPlace(*look, rest), half);

        fort.HP->setValue(fort.HP->maxValue);
        session->runtime().frame(kDt);
        EXPECT_EQ(outOfPlace(*look, rest), 0);
    }
}

TEST(CityProps, WhatIsOnlyDrawnCarriesOnlyMeshRenderers) {
    auto session = city();
    ASSERT_TRUE(session);
    Scene& scene = session->scene();
    std::function<void(const GameObject&)> drawnOnly = [&](const GameObject& o) {
        for (const auto& c : o.components()) {
            const std::string& type = c->type().name;
            EXPECT_TRUE(type == "MeshRenderer" || type == "fortLook") << o.path() << " carries " << type;
        }
        for (const GameObject* ch : o.children()) drawnOnly(*ch);
    };
    std::vector<fortLook*> looks;
    for (const auto& c : scene.components())
        if (auto* look = dynamic_cast<fortLook*>(c)) looks.push_back(look);
    EXPECT_EQ(looks.size(), 6u);
    for (const fortLook* look : looks) drawnOnly(look->gameObject());
    const GameObject* skyline = scene.find("Skyline");
    ASSERT_TRUE(skyline);
    EXPECT_GT(skyline->children().size(), 50u);
    drawnOnly(*skyline);
}

}  // namespace
}  // namespace holdout
