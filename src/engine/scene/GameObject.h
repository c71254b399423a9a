#pragma once
// A scene object: name, tag, active flag, parent and ordered children, a local pose, and components.
// Objects are owned by their Scene and live as long as it does; nothing is created or destroyed
// during play, only switched on and off, re-parented and moved.
//
// Poses: position in metres, rotation as a quaternion, scale. The world pose composes the parents':
// world position = parent position + parent rotation * (parent scale (x) local position).

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }

    // ---- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Switches the object on or off. Runs Awake/OnEnable (or OnDisable) of the components that change
    // state, synchronously, depth-first. Setting the flag it already has does nothing.
    void setActive(bool on);

    // ---- hierarchy
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int i) const;
    int siblingIndex() const;
    // Moves the object to place `index` among its siblings, clamped to 0..count - 1; the others keep
    // their order.
    void setSiblingIndex(int index);
    // Re-parents (nullptr: to the scene root), appended as the last child. With keepWorldPose the
    // world position, rotation and (approximately) scale stay as they were.
    void setParent(GameObject* parent, bool keepWorldPose = true);
    bool isDescendantOf(const GameObject& other) const;
    // Path from the scene root: names joined by "/", equal sibling names as name[1], name[2]
    // (ObjectPath).
    std::string path() const;

    // ---- pose
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(Quat::euler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // Both as the two calls above would set them, with one change of the pose (the crowd moves
    // every agent's object each frame).
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vec3& deg) { setRotation(Quat::euler(deg)); }

    Vec3 right() const { return rotation().right(); }
    Vec3 up() const { return rotation().up(); }
    Vec3 forward() const { return rotation().forward(); }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    // Turns the object so that its forward points at `target` (world up).
    void lookAt(const Vec3& target);
    // Changes whenever this object's pose, or an ancestor's, is set by code, and only then; services
    // use it to notice that the game moved an object (an agent re-placed when its group is moved).
    // It is the sum of the own counts up the hierarchy, so that moving an object touches no
    // descendant (a crowd's agents move every frame); it only grows, re-parenting included.
    uint32_t poseVersion() const { return parent_ ? poseVersion_ + parent_->poseVersion() : poseVersion_; }
    // Bumped whenever this object or an ancestor is re-parented: what was found up the hierarchy
    // (the body a collider moves with) holds while it stays.
    uint32_t hierarchyVersion() const { return hierarchyVersion_; }

    // ---- components
    template <class T>
    T& addComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The component as a T, or null. A final class with its own type is matched by that type, with
    // no walk of the class hierarchy: the searches below run over every object at a load.
    template <class T>
    static T* as(Component* c) {
        using Exact = std::remove_cv_t<T>;
        if constexpr (std::is_final_v<Exact> && requires { Exact::staticType(); })
            return &c->type() == &Exact::staticType() ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    // The first component of type T on this object (any enabled state).
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = as<T>(c.get())) out.push_back(t);
    }
    // This object first, then its descendants depth-first in sibling order. Without includeInactive
    // only objects active in the hierarchy are searched.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        getComponents<T>(out);
        for (auto* ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    // This object first, then its ancestors; works from an inactive object too.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class Scene;
    Component& attach(std::unique_ptr<Component> c);
    void activate();    // runs Awake/OnEnable down the hierarchy
    void deactivate();  // runs OnDisable down the hierarchy, stops routines
    void touchPose();
    void touchHierarchy();
    // Sets activeInHierarchy_ from the parent's flag and activeSelf_, down the subtree as far as it
    // changes.
    void refreshActiveInHierarchy();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    uint32_t poseVersion_ = 0;  // own count (poseVersion())
    uint32_t hierarchyVersion_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    // Kept up to date by setActive and setParent: asked for every component in every frame loop and
    // for both sides of every trigger pair, every step.
    bool activeInHierarchy_ = true;
};

// ---- Component lookup shorthands

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return object_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return object_->getComponentInParent<T>();
}

// An object's path in quotes, as messages name it: "Canvas/Label".
std::string quoted(const GameObject& o);

namespace detail {
// A component reference: read as the object that carries it, set from an object by looking up R on it.
template <class R>
struct FieldElement<R*> {
    static_assert(std::is_base_of_v<Component, R>, "pointer fields must point to objects or components");
    static constexpr FieldKind kind = FieldKind::Component;
    static constexpr auto refType() -> const ComponentType& (*)() {
        if constexpr (requires { R::staticType(); })
            return &R::staticType;
        else
            return nullptr;
    }
    static FieldValue get(R* r) { return r ? &r->gameObject() : static_cast<GameObject*>(nullptr); }
    static bool set(R*& out, const FieldValue& v) {
        GameObject* o = std::get<GameObject*>(v);
        out = o ? o->getComponent<R>() : nullptr;
        return !o || out;
    }
};
}  // namespace detail

template <class T>
template <class P>
TypeBuilder<T>& TypeBuilder<T>::needs() {
    t_.partners.push_back({&P::staticType, Partner::Where::Object,
                           [](const GameObject& o) { return o.getComponent<P>() != nullptr; }});
    return *this;
}

template <class T>
template <class P>
TypeBuilder<T>& TypeBuilder<T>::needsInParent() {
    t_.partners.push_back({&P::staticType, Partner::Where::Parent,
                           [](const GameObject& o) { return o.getComponentInParent<P>() != nullptr; }});
    return *this;
}

template <class T>
template <class P>
TypeBuilder<T>& TypeBuilder<T>::needsInChildren() {
    t_.partners.push_back({&P::staticType, Partner::Where::Children,
                           [](const GameObject& o) { return o.getComponentInChildren<P>(true) != nullptr; }});
    return *this;
}

template <class T>
template <class P, class... Names>
TypeBuilder<T>& TypeBuilder<T>::carries(const Names&... names) {
    (addRule(names, "carries", reference,
             [](const Field& f, const Component& c, ContentCheck& cc) {
                 for (size_t i = 0; i < f.size(c); ++i)
                     if (const GameObject* o = std::get<GameObject*>(f.get(c, i)); o && !o->getComponent<P>())
                         cc.fail(entryName(f, i), quoted(*o) + " carries no " + P::staticType().name);
             }),
     ...);
    return *this;
}

template <class T>
template <class... Names>
TypeBuilder<T>& TypeBuilder<T>::inside(const Names&... names) {
    (addRule(names, "inside", reference,
             [](const Field& f, const Component& c, ContentCheck& cc) {
                 const GameObject& self = c.gameObject();
                 for (size_t i = 0; i < f.size(c); ++i)
                     if (const GameObject* o = std::get<GameObject*>(f.get(c, i));
                         o && !o->isDescendantOf(self))
                         cc.fail(entryName(f, i), quoted(*o) + " is not inside " + quoted(self));
             }),
     ...);
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::parented(std::string_view name, std::string what) {
    return addRule(name, "parented", reference,
                   [what = std::move(what)](const Field& f, const Component& c, ContentCheck& cc) {
                       for (size_t i = 0; i < f.size(c); ++i)
                           if (const GameObject* o = std::get<GameObject*>(f.get(c, i)); o && !o->parent())
                               cc.fail(entryName(f, i), quoted(*o) + " must sit under " + what);
                   });
}

}  // namespace holdout
