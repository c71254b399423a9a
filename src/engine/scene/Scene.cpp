#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/ObjectPath.h"
#include "engine/scene/Prefetch.h"
#include "engine/scene/Runtime.h"

namespace holdout {

Scene::Scene(Runtime& runtime, int buildIndex) : runtime_(&runtime), buildIndex_(buildIndex) {
    clock_.fixedDeltaTime = runtime.fixedDeltaTime();
}

Scene::~Scene() { retire(); }

void Scene::retire() {
    // Services go first: they may hold handles into components (physics bodies, crowd agents).
    serviceOrder_.clear();
    services_.clear();
    serviceList_.clear();
}

size_t Scene::shedObjects(size_t count) {
    // The lists of a retired scene (roots, children, components) are never read again.
    for (; count > 0 && !objects_.empty(); --count) objects_.pop_back();
    return objects_.size();
}

Store& Scene::prefs() const { return runtime_->prefs(); }
Random& Scene::random() const { return runtime_->random(); }
const Input& Scene::input() const { return runtime_->input(); }
Vec2 Scene::screenSize() const { return runtime_->screenSize(); }
void Scene::loadScene(int buildIndex) { runtime_->requestLoad(buildIndex); }

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.parent_ = parent;
    o.activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    (parent ? parent->children_ : roots_).push_back(&o);
    return o;
}

GameObject* Scene::find(std::string_view path) const {
    auto p = ObjectPath::parse(path);
    return p ? p->find(*this) : nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag() == tag) return o.get();
    return nullptr;
}

GameObject* Scene::mainCamera() const {
    if (mainCamera_) return mainCamera_;
    if (cameraSearchTags_ != tagChanges_) {
        cameraSearchTags_ = tagChanges_;
        cameraSearchedObjects_ = 0;
    }
    for (; cameraSearchedObjects_ < objects_.size(); ++cameraSearchedObjects_)
        if (objects_[cameraSearchedObjects_]->tag() == "MainCamera")
            return mainCamera_ = objects_[cameraSearchedObjects_].get();
    return nullptr;
}

void Scene::addService(std::type_index key, std::unique_ptr<SceneService> s) {
    services_[key] = s.get();
    serviceOrder_.push_back(s.get());
    serviceList_.push_back(std::move(s));
    std::stable_sort(serviceOrder_.begin(), serviceOrder_.end(),
                     [](SceneService* a, SceneService* b) { return a->order() < b->order(); });
}

void Scene::registerComponent(Component& c) {
    components_.push_back(&c);
    if (c.type().runs(ComponentType::UpdateHook)) updaters_.push_back(&c);
    if (c.type().runs(ComponentType::FixedUpdateHook)) fixedUpdaters_.push_back(&c);
}

// No search for duplicates (a scene of thousands of components would pay for it at every load):
// a component queued twice starts once, since runPendingStarts() skips those already started.
void Scene::queueStart(Component& c) { pendingStart_.push_back(&c); }

void Scene::begin() {
    if (begun_) return;
    begun_ = true;
    // A scene may be built well before it begins (built ahead for a load): it steps as the runtime does now.
    clock_.fixedDeltaTime = runtime_->fixedDeltaTime();
    auto roots = roots_;
    for (GameObject* r : roots)
        if (r->activeSelf()) r->activate();
}

void Scene::runPendingStarts() {
    // The two lists trade places, so that components woken in a steady frame cost no allocation.
    std::vector<Component*> batch;
    batch.swap(startBatch_);
    auto earlier = [](Component* a, Component* b) {
        return a->type().executionOrder < b->type().executionOrder;
    };
    while (!pendingStart_.empty()) {
        batch.clear();
        batch.swap(pendingStart_);
        if (!std::is_sorted(batch.begin(), batch.end(), earlier))
            std::stable_sort(batch.begin(), batch.end(), earlier);
        for (Component* c : batch) {
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
    batch.clear();
    if (batch.capacity() > startBatch_.capacity()) startBatch_.swap(batch);
}

namespace {
// Components a few places ahead, and their objects a little nearer, asked for before they are called.
constexpr size_t kComponentsAhead = 8, kObjectsAhead = 4;
void prefetchAhead(const std::vector<Component*>& list, size_t i) {
    if (i + kComponentsAhead < list.size()) prefetch(list[i + kComponentsAhead]);
    if (i + kObjectsAhead < list.size()) prefetch(&list[i + kObjectsAhead]->gameObject());
}
}  // namespace

void Scene::physicsStep(float dt) {
    // By index: a hook may add components (which start before they are called).
    for (size_t i = 0; i < fixedUpdaters_.size(); ++i) {
        prefetchAhead(fixedUpdaters_, i);
        Component* c = fixedUpdaters_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    // A copy: a service made during the phase (by a component waking) joins from the next phase on.
    // Kept between phases, so that a step allocates nothing.
    phaseServices_.assign(serviceOrder_.begin(), serviceOrder_.end());
    for (SceneService* svc : phaseServices_) svc->fixedStep(dt);
}

void Scene::tick(float dt) {
    if (!begun_) begin();
    clock_.deltaTime = dt;
    clock_.fixedDeltaTime = runtime_->fixedDeltaTime();

    runPendingStarts();

    // Physics steps. A small tolerance keeps 1/60 s frames from drifting past a step boundary.
    accumulator_ += dt;
    const double step = clock_.fixedDeltaTime;
    while (accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        physicsStep(clock_.fixedDeltaTime);
    }
    if (accumulator_ < 0) accumulator_ = 0;

    runPendingStarts();

    for (size_t i = 0; i < updaters_.size(); ++i) {
        prefetchAhead(updaters_, i);
        Component* c = updaters_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->Update();
    }

    scheduler_.runDue(clock_.time);
    scheduler_.resumeDue(clock_.time, clock_.frame);

    phaseServices_.assign(serviceOrder_.begin(), serviceOrder_.end());
    for (SceneService* svc : phaseServices_) svc->frameStep(dt);

    clock_.time += dt;
    clock_.frame += 1;
}

void Scene::tickPaused() {
    if (!begun_) begin();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->isActiveAndEnabled()) c->PausedUpdate();
    }
    phaseServices_.assign(serviceOrder_.begin(), serviceOrder_.end());
    for (SceneService* svc : phaseServices_) svc->pausedFrameStep();
}

}  // namespace holdout
