#pragma once
// The one fixture every behaviour test uses: a runtime with an in-memory store and a fixed seed,
// the engine's and the game's component types (a test adds its own to `runtime.types()`), a scene
// to build objects in, and stepping by frames or seconds at a fixed frame time.
//
//   SimFixture f;
//   auto& crate = f.object("Crate");
//   crate.addComponent<Rigidbody>();
//   crate.addComponent<BoxCollider>();
//   f.begin();
//   f.simulate(2.0);
//   EXPECT_LT(crate.position().y, 0);
//
// begin() first holds the scene to what its component types declare, as the content loader does
// (engine/scene/Validate.h): a fault fails the test with the object, the component and the field.
// A test about a missing piece (the guard that keeps a component harmless without it) says so:
// f.beginHalfBuilt("why").

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/Game.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/NavSceneGeometry.h"
#include "engine/prefs/Store.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Validate.h"
#include "game/GameTypes.h"

namespace holdout::test {

// A scene built in code that content could not make. Thrown out of the test body, it fails the test
// with every fault.
class RefusedScene : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every fault of the scene, each as "Object/Path (Type).field: message"; content paths are read from
// the content folder, as `sim` reads them.
class FixtureReport : public ValidationReport {
public:
    void fail(const Component& c, std::string_view field, const std::string& message) override {
        faults += "\n  ";
        faults += c.gameObject().path();
        faults += " (" + c.type().name + ")";
        if (!field.empty()) faults.append(".").append(field);
        faults += ": ";
        faults += message;
    }
    std::string resolvePath(std::string_view relative) const override {
        std::filesystem::path p(relative);
        return (p.is_absolute() ? p : defaultContentDir() / p).string();
    }
    std::string faults;
};

inline void requireValid(Scene& s) {
    FixtureReport report;
    if (!validate(s, report))
        throw RefusedScene("the scene built in code fails its declarations:" + report.faults);
}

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
            if (halfBuilt_.empty()) requireValid(*s);
            return s;
        });
        provideNavGeometry(runtime.setScene(std::make_unique<Scene>(runtime, 0)));
        // The scene begins only when the test says so (begin()), so objects can be built first.
    }

    Scene& scene() { return *runtime.scene(); }

    GameObject& object(std::string name, GameObject* parent = nullptr) {
        return scene().createObject(std::move(name), parent);
    }

    void begin() {
        requireValid(scene());
        scene().begin();
    }
    // Begins without holding the scene to its declarations (scenes it rebuilds too): `why` names the
    // missing piece and why the test leaves it out.
    void beginHalfBuilt(std::string_view why) {
        halfBuilt_ = why;
        scene().begin();
    }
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

private:
    std::string halfBuilt_;  // why the scene is begun without its declarations held
};

}  // namespace holdout::test
