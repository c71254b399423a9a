#include "engine/content/NavSceneGeometry.h"

#include <memory>
#include <vector>

#include "engine/nav/NavGeometrySource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace holdout {

namespace {

// Things that move are never part of the mesh, even inside a marked group: a dog in its pen, a
// drivable car among parked ones.
bool moves(const GameObject& o) {
    return o.getComponentInParent<NavMeshAgent>() || o.getComponentInParent<Rigidbody>();
}

// The modifier that marks an object: its own, or the nearest ancestor's that applies to children.
const NavMeshModifier* modifierOf(const GameObject& o) {
    const NavMeshModifier* m = o.getComponentInParent<NavMeshModifier>();
    if (!m || !m->enabled()) return nullptr;
    if (&m->gameObject() != &o && !m->applyToChildren) return nullptr;
    return m;
}

bool solid(const BoxCollider* b) { return !b->isTrigger; }

// The drawn shape that stands in for a collider on an object that carries its own modifier.
const MeshRenderer* drawnShape(const GameObject& o) {
    if (!o.getComponent<NavMeshModifier>()) return nullptr;
    const MeshRenderer* r = o.getComponent<MeshRenderer>();
    return r && (r->shape == "box" || r->shape == "plane") ? r : nullptr;
}

// The object's world pose is taken once for the eight corners (each as transformPoint gives it).
NavBox boxOf(const GameObject& o, const Vec3& center, const Vec3& size, bool walkable) {
    const Vec3 position = o.position(), lossy = o.lossyScale();
    const Quat rotation = o.rotation();
    NavBox b;
    for (int i = 0; i < 8; ++i)
        b.corners[i] = position + rotation * scale(lossy, center + Vec3{(i & 1 ? 0.5f : -0.5f) * size.x,
                                                                        (i & 2 ? 0.5f : -0.5f) * size.y,
                                                                        (i & 4 ? 0.5f : -0.5f) * size.z});
    b.walkable = walkable;
    return b;
}

class SceneNavGeometry : public NavGeometrySource {
public:
    explicit SceneNavGeometry(Scene& scene) : scene_(scene) {}

    void gather(std::vector<NavBox>& out) override {
        std::vector<BoxCollider*> colliders;
        for (const auto& obj : scene_.objects()) {
            const GameObject& o = *obj;
            if (!o.activeInHierarchy()) continue;
            const NavMeshModifier* mark = modifierOf(o);
            if (!mark || moves(o)) continue;
            colliders.clear();
            o.getComponents(colliders);
            bool any = false;
            for (const BoxCollider* b : colliders) {
                if (!b->enabled() || !solid(b)) continue;
                out.push_back(boxOf(o, b->center, b->size, mark->walkable));
                any = true;
            }
            if (any) continue;
            if (const MeshRenderer* r = drawnShape(o))
                out.push_back(
                    boxOf(o, Vec3::zero(), r->shape == "box" ? Vec3::one() : Vec3{1, 0, 1}, mark->walkable));
        }
    }

    // The objects that can give boxes are found once, at the first build: marked by a modifier,
    // still, and with a solid box collider or a drawn shape that counts, whatever their state now.
    // Whether one moves can only change by re-parenting it, which bumps its pose version.
    void fingerprint(std::vector<uint64_t>& out) override {
        std::vector<BoxCollider*>& colliders = colliders_;
        if (!found_) {
            found_ = true;
            for (const auto& o : scene_.objects()) {
                if (!o->getComponentInParent<NavMeshModifier>() || moves(*o)) continue;
                colliders.clear();
                o->getComponents(colliders);
                bool shaped = drawnShape(*o) != nullptr;
                for (const BoxCollider* b : colliders) shaped = shaped || solid(b);
                if (shaped) candidates_.push_back(o.get());
            }
        }
        out.clear();
        for (const GameObject* o : candidates_) {
            out.push_back(uint64_t{o->poseVersion()} << 2 | uint64_t{o->activeInHierarchy()} << 1 |
                          uint64_t{modifierOf(*o) != nullptr});
            // A collider switched on or off changes the boxes too.
            colliders.clear();
            o->getComponents(colliders);
            uint64_t on = 0;
            for (size_t i = 0; i < colliders.size() && i < 64; ++i)
                on |= uint64_t{colliders[i]->enabled()} << i;
            out.push_back(on);
        }
    }

private:
    Scene& scene_;
    bool found_ = false;
    std::vector<const GameObject*> candidates_;
    std::vector<BoxCollider*> colliders_;  // kept: the fingerprint is taken every frame
};

}  // namespace

void provideNavGeometry(Scene& scene) {
    if (!scene.findService<NavGeometrySource>())
        scene.provideService<NavGeometrySource>(std::make_unique<SceneNavGeometry>(scene));
}

}  // namespace holdout
