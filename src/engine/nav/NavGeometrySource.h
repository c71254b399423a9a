#pragma once
// What the navigation mesh is built from: boxes in world space, each walkable ground or an obstacle.
// Navigation does not know which components give a scene its shapes (colliders, drawn boxes): the
// layer that does provides them as this service (content/NavSceneGeometry), and NavWorld reads it.

#include <cstdint>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/Scene.h"

namespace holdout {

struct NavBox {
    // Corner i has its local x, y, z at the high side where bits 0, 1, 2 of i are set.
    Vec3 corners[8];
    bool walkable = false;  // ground to walk on; otherwise an obstacle, cut out of the ground
};

class NavGeometrySource : public SceneService {
public:
    // The boxes the mesh is built from now (of the objects active now).
    virtual void gather(std::vector<NavBox>& out) = 0;
    // A fingerprint of everything the boxes depend on, written into `out` (taken every frame, so it
    // reuses the list it is given): a different one means gather() would give other boxes. Objects
    // that give no boxes whatever their state are left out, so moving them costs no build.
    virtual void fingerprint(std::vector<uint64_t>& out) = 0;
};

}  // namespace holdout
