#pragma once
// The navigation of a scene: the mesh (built at the first frame or the first agent's arrival, from the
// boxes of the scene's NavGeometrySource; built again when what gives it boxes is switched or moved
// and has settled, off the frame while it settles), the Detour query and the crowd. One per scene
// (scene.service<NavWorld>()).
//
// Each frame, after the components' updates: agents whose objects the game moved are put where the
// objects stand, the crowd moves every agent (in the order they joined), and each agent's object
// takes the agent's position (its height from the mesh) and turns towards its velocity.

#include <memory>

#include "engine/math/Vec3.h"
#include "engine/scene/Scene.h"

namespace holdout {

class NavWorld : public SceneService {
public:
    explicit NavWorld(Scene& scene);
    ~NavWorld() override;

    int order() const override { return 10; }
    void frameStep(float dt) override;  // crowd update, writing agents' objects

    // Builds the mesh now if not built (normally done on first use).
    bool build();
    bool built() const;
    // How many times the mesh has been built (the first build included), for tests and benchmarks.
    int builds() const;
    // Meshes built from geometry in this process: a build over the same boxes and settings as one
    // of the last few takes that mesh instead (NavMeshCache).
    static int meshesBuilt();
    // Of those, the ones built ahead away from the game's thread.
    static int meshesBuiltAway();
    // Nearest point on the mesh within `searchRadius`; false when none.
    bool nearestPoint(const Vec3& p, float searchRadius, Vec3* out) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace holdout
