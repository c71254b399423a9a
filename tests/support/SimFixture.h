#pragma once
// The one fixture every behaviour test uses: a runtime with an in-memory store and a fixed seed,
// the engine's and the game's component types (a test adds its own to `runtime.types()`), a scene
// to build objects in, and stepping by frames or seconds at a fixed frame time.
//
//   SimFixture f;
//   auto& player = f.object("Player");
//   auto& p = player.addComponent<Player>();
//   f.begin();
//   f.simulate(2.0);
//   EXPECT_EQ(f.store.get("day"), 1);

#include <cmath>
#include <memory>
#include <string>

#include "engine/content/EngineTypes.h"
#include "engine/content/NavSceneGeometry.h"
#include "engine/prefs/Store.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "game/GameTypes.h"

namespace holdout::test {

class SimFixture {
public:
    explicit SimFixture(uint64_t seed = 1, float dt = 1.0f / 60.0f) : runtime(store, seed), dt(dt) {
        addEngineTypes(runtime.types());
        addGameTypes(runtime.types());
        runtime.setSceneFactory([this](Runtime& rt, int index) {
            ++reloads;
            lastLoadIndex = index;
            auto s = std::make_unique<Scene>(rt, index);
            provideNavGeometry(*s);
            if (rebuild) rebuild(*s);
            return s;
        });
        provideNavGeometry(runtime.setScene(std::make_unique<Scene>(runtime, 0)));
        // The scene begins only when the test says so (begin()), so objects can be built first.
    }

    Scene& scene() { return *runtime.scene(); }

    GameObject& object(std::string name, GameObject* parent = nullptr) {
        return scene().createObject(std::move(name), parent);
    }

    void begin() { scene().begin(); }
    // One frame of `dt` (input latched, scene ticked, store end-of-frame, pending load done).
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime.frame(dt);
    }
    // Frames until at least `seconds` of game time have passed.
    void simulate(double seconds) { step(static_cast<int>(std::ceil(seconds / dt - 1e-6))); }

    MemoryStore store;
    Runtime runtime;
    float dt;
    // Called to build the scene again when the game loads a scene by build index.
    std::function<void(Scene&)> rebuild;
    int reloads = 0;
    int lastLoadIndex = -1;
};

}  // namespace holdout::test
