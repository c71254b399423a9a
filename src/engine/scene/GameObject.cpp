/*
 * Keeps the object tree, the activation of components and the local-to-world pose arithmetic. Only
 * local poses are stored; world values are worked out by walking up the parents. The effective
 * active flag is cached per object and brought up to date down the subtree before hooks run. Hooks
 * run only once the scene has begun, and they may change the tree or add components, so the walks
 * here index, copy lists and test state again.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Check.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/Scene.h"

namespace holdout {

namespace {

// The children as they were when an activation began, in a list the scene keeps for the next.
class ChildrenAsOfNow {
public:
    ChildrenAsOfNow(std::deque<std::vector<GameObject*>>& lists, size_t& inUse,
                    const std::vector<GameObject*>& children)
        : inUse_(inUse) {
        // The lists serve as a stack: an activation nested three deep uses lists 0, 1 and 2, and
        // later ones reuse their storage. Growing a deque at its end leaves references to its
        // elements valid, so the outer walks keep their lists.
        if (inUse_ == lists.size()) lists.emplace_back();
        list_ = &lists[inUse_++];
        list_->assign(children.begin(), children.end());
    }
    ~ChildrenAsOfNow() { --inUse_; }
    ChildrenAsOfNow(const ChildrenAsOfNow&) = delete;
    ChildrenAsOfNow& operator=(const ChildrenAsOfNow&) = delete;
    const std::vector<GameObject*>& list() const { return *list_; }

private:
    size_t& inUse_;
    std::vector<GameObject*>* list_;
};

}  // namespace

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::setTag(std::string t) {
    tag_ = std::move(t);
    ++scene_->tagChanges_;
}

// Reads the parent's cached flag, so a parent must be refreshed before its children. Under an
// inactive parent, switching activeSelf_ leaves the result false and the walk stops at once.
void GameObject::refreshActiveInHierarchy() {
    const bool on = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (on == activeInHierarchy_) return;  // the subtree below depends on this flag alone
    activeInHierarchy_ = on;
    for (GameObject* ch : children_) ch->refreshActiveInHierarchy();
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = on;
    refreshActiveInHierarchy();
    // Under an inactive parent the effective state did not change, so no hook is due; the new
    // activeSelf_ counts when the parent is activated.
    if (!scene_->begun() || !parentActive) return;
    if (on)
        activate();
    else
        deactivate();
}

void GameObject::activate() {
    if (!activeInHierarchy()) return;
    // Components may be added while hooks run; index, don't iterate.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The component is held by unique_ptr, so this pointer survives a growth of the vector
        // during a hook.
        Component* c = components_[i].get();
        // A hook of an earlier component may have switched the object off.
        if (!activeInHierarchy()) return;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
            // Set before the call, as awoken_ is, so that an activation started from inside the
            // hook does not run it a second time.
            c->enabledCalled_ = true;
            c->OnEnable();
            if (!c->started_) scene_->queueStart(*c);
        }
    }
    ChildrenAsOfNow kids(scene_->childLists_, scene_->childListsInUse_, children_);
    // A hook may have moved a child elsewhere since the copy was taken, hence the parent test. If
    // a hook has switched this object off, each child's activate() returns at its first line.
    for (GameObject* ch : kids.list())
        if (ch->parent_ == this && ch->activeSelf_) ch->activate();
}

void GameObject::deactivate() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        scene_->scheduler().stopAll(c);
        // OnDisable pairs with OnEnable: a component that was never enabled gets none, though its
        // routines are stopped all the same.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    ChildrenAsOfNow kids(scene_->childLists_, scene_->childListsInUse_, children_);
    for (GameObject* ch : kids.list())
        if (ch->parent_ == this && ch->activeSelf_) ch->deactivate();
}

GameObject* GameObject::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    std::erase(list, this);
    // Clamped after the removal, so the index is the final position: moving A to 2 in A, B, C, D
    // gives B, C, A, D, and an index of 10 puts it last.
    const auto at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// Starts at the parent, so an object is not its own descendant.
bool GameObject::isDescendantOf(const GameObject& other) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (!HOLDOUT_CHECK(parent != this && !(parent && parent->isDescendantOf(*this)),
                       "setParent would make \"" + path() + "\" its own ancestor (under \"" +
                           (parent ? parent->path() : std::string()) + "\")"))
        return;
    // State and world pose are read before relinking, because they depend on the old parent.
    bool wasActive = activeInHierarchy();
    const uint32_t poseBefore = poseVersion();
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    std::erase(from, this);
    parent_ = parent;
    (parent_ ? parent_->children_ : scene_->roots_).push_back(this);
    refreshActiveInHierarchy();

    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        // World scale 6 under a parent of scale 2 becomes local 3. An axis on which the parent's
        // scale is 0 gets 0, as no local value could restore it.
        setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    // Above every value the subtree's versions had under the old parent, whatever the new one's.
    poseVersion_ = poseBefore + 1;
    touchHierarchy();
    bool nowActive = activeInHierarchy();
    // Hooks come last, when links, flags and pose are all final, and only if the effective state
    // changed.
    if (scene_->begun() && wasActive != nowActive) {
        if (nowActive)
            activate();
        else
            deactivate();
    }
}

std::string GameObject::path() const { return ObjectPath::of(*this).format(); }

void GameObject::touchPose() { ++poseVersion_; }

// Reaches the whole subtree, unlike touchPose(), which counts a change on this object alone.
void GameObject::touchHierarchy() {
    ++hierarchyVersion_;
    for (GameObject* ch : children_) ch->touchHierarchy();
}

void GameObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touchPose();
}
void GameObject::setLocalRotation(const Quat& q) {
    localRotation_ = q;
    touchPose();
}
void GameObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    touchPose();
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}
Quat GameObject::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
Vec3 GameObject::lossyScale() const {
    return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_;
}

void GameObject::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void GameObject::setRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    setLocalRotation(parent_ ? (parent_->rotation().inverse() * q).normalized() : q);
}

// Both conversions depend on the parent alone, so neither affects the other, and the pose version
// rises once instead of twice.
void GameObject::setPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
    touchPose();
}

Vec3 GameObject::transformPoint(const Vec3& local) const {
    return position() + rotation() * scale(lossyScale(), local);
}

// Undoes transformPoint() in reverse order: translation, rotation, then scale. With scale 2 an
// offset of 6 gives 3; with scale 0 it gives 0 instead of a division by zero.
Vec3 GameObject::inverseTransformPoint(const Vec3& world) const {
    Vec3 l = rotation().inverse() * (world - position());
    Vec3 s = lossyScale();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(l.x, s.x), div(l.y, s.y), div(l.z, s.z)};
}

void GameObject::lookAt(const Vec3& target) { setRotation(Quat::lookRotation(target - position())); }

// Takes ownership; the reference stays valid as more components are added. The owner is set and
// the component registered before any hook runs. On an inactive object or before the scene begins,
// Awake is left to activate().
Component& GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object_ = this;
    components_.push_back(std::move(c));
    scene_->registerComponent(ref);
    if (scene_->begun() && activeInHierarchy()) {
        ref.awoken_ = true;
        ref.Awake();
        // Awake may have switched the object off, or off and on again; in the second case
        // activate() has already enabled this component, and enabledCalled_ prevents a second
        // OnEnable.
        if (ref.enabled_ && activeInHierarchy() && !ref.enabledCalled_) {
            ref.enabledCalled_ = true;
            ref.OnEnable();
            scene_->queueStart(ref);
        }
    }
    return ref;
}

std::string quoted(const GameObject& o) {
    std::string q(1, '"');
    q += o.path();
    q += '"';
    return q;
}

}  // namespace holdout
