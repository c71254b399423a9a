#pragma once
// A scene: the objects of one loaded scene file, their components, the clock, the scheduler and
// the engine services (physics, navigation, ...) that its components use.
//
// One frame (tick):
//   1. Start of every component that is due to start
//   2. physics steps, as many as the accumulated frame time allows (fixed step): for each step,
//      FixedUpdate of every component, then each service's fixedStep (the physics simulation,
//      then its trigger and contact events)
//   3. Start of components activated during the steps
//   4. Update of every component
//   5. due delayed calls, then due routines
//   6. each service's frameStep (navigation agents, animation, effects)
// The clock's time is the game time at the start of the frame.
//
// A paused frame (tickPaused) moves no time: it runs PausedUpdate of every active component, then each
// service's pausedFrameStep (the UI's button presses), and nothing else.
//
// Components are called in scene order: the order in which they were added.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"

namespace holdout {

class Input;
class Random;
class Runtime;
class Store;

// An engine service that lives as long as its scene and takes part in the frame.
class SceneService {
public:
    virtual ~SceneService() = default;
    // Within a phase, services run in ascending order.
    virtual int order() const { return 0; }
    virtual void fixedStep(float /*dt*/) {}
    virtual void frameStep(float /*dt*/) {}
    // In a frame in which game time stands still.
    virtual void pausedFrameStep() {}
};

class Scene {
public:
    explicit Scene(Runtime& runtime, int buildIndex = 0);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Runtime& runtime() const { return *runtime_; }
    Store& prefs() const;
    Random& random() const;
    const Input& input() const;
    // Screen size in pixels.
    Vec2 screenSize() const;
    int buildIndex() const { return buildIndex_; }
    // Asks for the scene with this build index to replace this one at the end of the frame.
    void loadScene(int buildIndex);

    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }

    // ---- objects
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Every object, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Finds an object by path from the roots ("A/B", "Zombie[2]", see ObjectPath); null when there is
    // none.
    GameObject* find(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    // The object tagged "MainCamera" (the first one in creation order).
    GameObject* mainCamera() const;

    // ---- services
    template <class S>
    S& service() {
        auto it = services_.find(std::type_index(typeid(S)));
        if (it != services_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        addService(std::type_index(typeid(S)), std::move(s));
        return ref;
    }
    // Installs a service under the type `As` that it implements, for a lower module to look up with
    // findService<As>() when only a higher one knows how to make it (the navigation's geometry).
    template <class As, class S>
    S& provideService(std::unique_ptr<S> s) {
        static_assert(std::is_base_of_v<As, S> && std::is_base_of_v<SceneService, As>);
        S& ref = *s;
        addService(std::type_index(typeid(As)), std::move(s));
        return ref;
    }
    template <class S>
    S* findService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }

    // ---- running
    // Awake + OnEnable of every active object in scene order; Start follows in the first frame.
    void begin();
    bool begun() const { return begun_; }
    void tick(float dt);
    // A frame with game time stopped: the clock, physics, routines, delayed calls and services stay.
    void tickPaused();
    // Runs Start of components due to start (also used by tests that poke a scene between frames).
    void runPendingStarts();
    // Ends the services (physics bodies, crowd agents, sound voices: what reaches the world outside
    // the objects) of a scene that a load replaced, so that its objects, inert from then on, can be
    // freed later. The scene is not to run again.
    void retire();
    // Frees up to `count` objects of a retired scene, the last made first; returns how many are left.
    size_t shedObjects(size_t count);

    // Components in scene order (for the dump and services).
    const std::vector<Component*>& components() const { return components_; }

private:
    friend class GameObject;
    friend class Component;
    void addService(std::type_index key, std::unique_ptr<SceneService> s);
    void registerComponent(Component& c);
    void queueStart(Component& c);
    void physicsStep(float dt);

    Runtime* runtime_;
    int buildIndex_;
    Clock clock_;
    Scheduler scheduler_;
    double accumulator_ = 0;
    bool begun_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    // The components whose class has an Update / a FixedUpdate, in scene order.
    std::vector<Component*> updaters_, fixedUpdaters_;
    std::vector<Component*> pendingStart_;
    // Copies of children lists that activation walks (hooks may re-parent the children), one per
    // level of activations running inside each other, kept for their room. A deque: a deeper level
    // added leaves the lists in use where they are.
    std::deque<std::vector<GameObject*>> childLists_;
    size_t childListsInUse_ = 0;
    std::vector<Component*> startBatch_;  // the list being started; kept for its room
    std::unordered_map<std::type_index, SceneService*> services_;
    std::vector<std::unique_ptr<SceneService>> serviceList_;  // ownership, in creation order
    std::vector<SceneService*> serviceOrder_;                 // run order
    std::vector<SceneService*> phaseServices_;                // serviceOrder_ as a phase began
    mutable GameObject* mainCamera_ = nullptr;
    // Without a camera, the search is not made again until a tag changes: only the objects made
    // since are looked at (a night of thousands of objects has none, and asks every frame).
    uint64_t tagChanges_ = 0;
    mutable uint64_t cameraSearchTags_ = ~uint64_t{0};
    mutable size_t cameraSearchedObjects_ = 0;
};

}  // namespace holdout
