#pragma once
// What outlives a scene: the store, the settings, the random source, the input state, the screen
// size, the component types content may name, whether game time runs, and the list of scenes by
// build index. Owns the current scene and replaces it when one asks for a load.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/prefs/Settings.h"
#include "engine/prefs/Store.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Scene.h"

namespace holdout {

struct ScreenInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class Runtime {
public:
    // Builds the scene with a build index (the content loader in the game, a fixture in tests).
    using SceneFactory = std::function<std::unique_ptr<Scene>(Runtime&, int buildIndex)>;

    Runtime(Store& store, uint64_t seed);
    ~Runtime();

    Store& prefs() { return *store_; }
    // The player's settings (in memory unless the app gives them a file).
    Settings& settings() { return settings_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    // Empty until the app (or a test) adds the lists it runs with; the loader looks types up here.
    TypeRegistry& types() { return types_; }
    const TypeRegistry& types() const { return types_; }
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }
    // The screen's edges that a phone's notch, corners or home bar may cover, in pixels; the UI keeps
    // out of them (zero on the desktop).
    ScreenInsets safeInsets() const { return insets_; }
    void setSafeInsets(ScreenInsets i) { insets_ = i; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s; }

    void setSceneFactory(SceneFactory f) { factory_ = std::move(f); }
    // Work for the spare time of frames: called at the end of every frame in which no scene loads,
    // with the playing scene's build index (the game builds ahead the scene a load will want).
    // Whatever it does leaves the playing scene, the store and the random source as they are.
    using ScenePreparer = std::function<void(Runtime&, int buildIndex)>;
    void setScenePreparer(ScenePreparer p) { preparer_ = std::move(p); }
    const ScenePreparer& scenePreparer() const { return preparer_; }
    // When the frame under way began, by the wall clock (what a preparer has left of the frame).
    std::chrono::steady_clock::time_point frameBegan() const { return frameBegan_; }
    // Builds and begins the scene with this build index now, replacing the current one.
    Scene& loadScene(int buildIndex);
    // Takes a scene made elsewhere (tests); it begins at its first frame or when begin() is called.
    Scene& setScene(std::unique_ptr<Scene> scene);
    Scene* scene() { return scene_.get(); }
    // Scene loading by build index, at the end of the current frame.
    void requestLoad(int buildIndex) { pendingLoad_ = buildIndex; }
    int scenesLoaded() const { return scenesLoaded_; }

    // Why game time stands still, if it does: the title before the game begins, or the pause menu.
    // While it does, frames latch input and run the scene's paused frame (Scene::tickPaused).
    enum class Pause { Running, Title, Menu };
    Pause pause() const { return pause_; }
    bool paused() const { return pause_ != Pause::Running; }
    void setPause(Pause p) { pause_ = p; }
    // The game asked to end (the pause menu's Quit); the window decides what that means.
    bool quitRequested() const { return quitRequested_; }
    void requestQuit(bool quit = true) { quitRequested_ = quit; }

    // One frame: latch input, tick the scene (or its paused frame), let the store and the settings
    // write out, then load a requested scene; or else free some of the scene the last load replaced;
    // or else give the preparer its turn.
    void frame(float dt);

private:
    Store* store_;
    Settings settings_;
    Random random_;
    Input input_;
    TypeRegistry types_;
    Vec2 screen_{1280, 720};
    ScreenInsets insets_;
    float fixedDeltaTime_ = 0.02f;
    SceneFactory factory_;
    ScenePreparer preparer_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> retired_;  // the scene the last load replaced, until its objects are freed
    void shedRetired();
    Pause pause_ = Pause::Running;
    bool quitRequested_ = false;
    int pendingLoad_ = -1;
    std::chrono::steady_clock::time_point frameBegan_;
    int scenesLoaded_ = 0;
};

}  // namespace holdout
