#pragma once
// The navigation mesh of a scene, built with Recast when the scene begins, from the solid static box
// colliders of the objects marked by NavMeshModifier: walkable ground, or obstacles cut out of it.
// One NavMeshSurface per scene carries the build parameters; waking, it has the mesh built at the
// end of the first frame (without one, the first agent to arrive has it built).

#include "engine/scene/Component.h"

namespace holdout {

class NavMeshSurface : public Component {
    HOLDOUT_COMPONENT(NavMeshSurface)
public:
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;
    int maxAgents = 256;

    void Awake() override;
};

// Marks an object (with a box collider, or a mesh renderer box) as navigation ground or obstacle.
// Switching a marked object on or off, or moving it (a barrier cleared, a fence built), has the mesh
// built again once the marked objects have kept still for half a second, with every agent put back
// where its object stands.
class NavMeshModifier final : public Component {
    HOLDOUT_COMPONENT(NavMeshModifier)
public:
    bool walkable = false;  // true: ground to walk on; false: an obstacle
    bool applyToChildren = true;
};

}  // namespace holdout
