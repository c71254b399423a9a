#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavWorld.h"

namespace holdout {

HOLDOUT_REGISTER(NavMeshSurface) {
    t.field("cellSize", &NavMeshSurface::cellSize);
    t.field("cellHeight", &NavMeshSurface::cellHeight);
    t.field("agentRadius", &NavMeshSurface::agentRadius);
    t.field("agentHeight", &NavMeshSurface::agentHeight);
    t.field("agentMaxClimb", &NavMeshSurface::agentMaxClimb);
    t.field("agentMaxSlope", &NavMeshSurface::agentMaxSlope);
    t.field("maxAgents", &NavMeshSurface::maxAgents);
    t.check([](NavMeshSurface& s, ContentCheck& c) {
        if (s.cellSize <= 0) c.fail("cellSize", "must be greater than 0");
        if (s.cellHeight <= 0) c.fail("cellHeight", "must be greater than 0");
        if (s.agentHeight <= 0) c.fail("agentHeight", "must be greater than 0");
        if (s.agentRadius < 0) c.fail("agentRadius", "must not be negative");
        if (s.agentMaxClimb < 0) c.fail("agentMaxClimb", "must not be negative");
        if (s.maxAgents < 1) c.fail("maxAgents", "must be at least 1");
    });
}

HOLDOUT_REGISTER(NavMeshModifier) {
    t.field("walkable", &NavMeshModifier::walkable);
    t.field("applyToChildren", &NavMeshModifier::applyToChildren);
}

// The service builds the mesh in its first frame step: at load, rather than as the night's first
// zombie wakes, which would stall that frame for the whole build.
void NavMeshSurface::Awake() { scene().service<NavWorld>(); }

}  // namespace holdout
