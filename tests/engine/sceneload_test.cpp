// Scene loading by build index: the whole scene is replaced at the end of the frame that asked for
// it, and the store keeps its values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/UIService.h"
#include "support/SimFixture.h"

namespace holdout {

// Asks for a scene load from its Update once `loadAt` frames have run, saving a value first.
class SceneLoadProbe : public Component {
    HOLDOUT_COMPONENT(SceneLoadProbe)
public:
    std::vector<std::string>* log = nullptr;
    int loadIndex = -1;
    int updates = 0;
    // Probes alive in any scene: a replaced scene's probes are destroyed with it.
    static inline int alive = 0;

    SceneLoadProbe() { ++alive; }
    ~SceneLoadProbe() override { --alive; }

    void Awake() override { note("Awake"); }
    void Start() override { note("Start"); }
    void Update() override {
        ++updates;
        if (loadIndex >= 0) {
            scene().prefs().set("day", scene().prefs().get("day") + 1);
            scene().loadScene(loadIndex);
            note("load");
        } else {
            note("Update");
        }
    }
    void later() { note("later"); }

private:
    void note(const char* what) {
        if (log)
            log->push_back(gameObject().name() + ":" + what + "@" + std::to_string(scene().buildIndex()));
    }
};
HOLDOUT_REGISTER(SceneLoadProbe) { t.op("later", &SceneLoadProbe::later); }

namespace {

using test::SimFixture;

struct LoadScene {
    SimFixture f;
    std::vector<std::string> log;
    LoadScene() {
        // Every scene built by index holds one probe named after its index.
        f.rebuild = [this](Scene& s) {
            auto& p = s.createObject("Level" + std::to_string(s.buildIndex())).addComponent<SceneLoadProbe>();
            p.log = &log;
        };
    }
    SceneLoadProbe& probe(const char* name) {
        auto& p = f.object(name).addComponent<SceneLoadProbe>();
        p.log = &log;
        return p;
    }
};

TEST(SceneLoad, ReplacesTheWholeSceneAtTheEndOfTheFrame) {
    LoadScene t;
    t.f.store.set("day", 3);
    auto& asker = t.probe("Asker");
    t.probe("After");  // later in scene order: still runs its Update in the asking frame
    asker.invoke("later", 0);
    t.f.begin();
    asker.loadIndex = 2;
    EXPECT_EQ(SceneLoadProbe::alive, 2);

    t.log.clear();
    t.f.step();
    EXPECT_EQ(t.log, (std::vector<std::string>{
                         "Asker:Start@0", "After:Start@0", "Asker:load@0", "After:Update@0",
                         "Asker:later@0",   // the old scene's due calls still run in its last frame
                         "Level2:Awake@2",  // then the new scene is built and begun
                     }));
    // A new scene, not the old one changed: built once. The old one's components, inert, are freed
    // in the frames that follow.
    EXPECT_EQ(t.f.reloads, 1);
    EXPECT_EQ(SceneLoadProbe::alive, 3);
    EXPECT_EQ(t.f.scene().buildIndex(), 2);
    EXPECT_EQ(t.f.lastLoadIndex, 2);
    EXPECT_EQ(t.f.scene().find("Asker"), nullptr);
    EXPECT_NE(t.f.scene().find("Level2"), nullptr);
    EXPECT_EQ(t.f.store.get("day"), 4);  // saved in the asking frame, kept

    t.log.clear();
    t.f.step();
    EXPECT_EQ(t.log, (std::vector<std::string>{"Level2:Start@2", "Level2:Update@2"}));
    EXPECT_EQ(t.f.scene().clock().frame, 1);  // a fresh clock
    EXPECT_EQ(SceneLoadProbe::alive, 1);
}

TEST(SceneLoad, TheLastRequestOfAFrameWinsAndOneLoadIsDone) {
    LoadScene t;
    t.probe("First").loadIndex = 1;
    t.probe("Second").loadIndex = 3;
    t.f.begin();
    t.f.step();
    EXPECT_EQ(t.f.reloads, 1);
    EXPECT_EQ(t.f.scene().buildIndex(), 3);
    EXPECT_EQ(t.f.store.get("day"), 2);  // both saves of the frame kept
}

TEST(SceneLoad, ReloadingTheSameIndexStartsItAfresh) {
    LoadScene t;
    t.f.begin();
    t.f.runtime.loadScene(0);
    auto* level = t.f.scene().find("Level0")->getComponent<SceneLoadProbe>();
    t.f.step(5);
    EXPECT_EQ(level->updates, 5);

    level->loadIndex = 0;
    t.f.step();
    auto* fresh = t.f.scene().find("Level0")->getComponent<SceneLoadProbe>();
    EXPECT_EQ(fresh->updates, 0);
    EXPECT_EQ(t.f.store.get("day"), 1);
}

TEST(SceneLoad, UiStateDoesNotOutliveItsScene) {
    LoadScene t;
    t.f.object("Canvas").addComponent<Canvas>();
    t.probe("Asker").loadIndex = 1;
    t.f.begin();
    ASSERT_NE(t.f.scene().findService<UIService>(), nullptr);
    t.f.step();
    // The new scene has no canvas, so no UI service of its own was made.
    EXPECT_EQ(t.f.scene().findService<UIService>(), nullptr);
}

}  // namespace
}  // namespace holdout
