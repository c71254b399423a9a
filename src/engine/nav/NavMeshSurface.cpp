#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nav/NavMeshBuild.h"
#include "engine/nav/NavWorld.h"

namespace holdout {

namespace {

// Bounds that no sound setting comes near, so that no content value can overflow the build's
// float-to-int arithmetic (it counts in cells of these sizes), hang it or exhaust the memory.
constexpr float kMinCell = 0.01f, kMaxCell = 10;  // metres
constexpr float kMaxAgentSize = 100;              // metres: height, climb and radius
// Recast's erosion measures distance in 8 bits, two steps a cell: a wider agent wraps round to none.
constexpr float kMaxRadiusCells = 127;
// The crowd keeps every slot (some 2 kB each) from the start.
constexpr int kMaxAgents = 10000;

std::string number(float m) {
    std::ostringstream o;
    o << m;
    return o.str();
}

void inRange(ContentCheck& c, const char* field, float v, float lo, float hi, const char* unit) {
    if (!(v >= lo && v <= hi))
        c.fail(field, "must lie between " + number(lo) + " and " + number(hi) + " " + unit);
}

}  // namespace

HOLDOUT_REGISTER(NavMeshSurface) {
    t.field("cellSize", &NavMeshSurface::cellSize);
    t.field("cellHeight", &NavMeshSurface::cellHeight);
    t.field("agentRadius", &NavMeshSurface::agentRadius);
    t.field("agentHeight", &NavMeshSurface::agentHeight);
    t.field("agentMaxClimb", &NavMeshSurface::agentMaxClimb);
    t.field("agentMaxSlope", &NavMeshSurface::agentMaxSlope);
    t.field("maxAgents", &NavMeshSurface::maxAgents);
    t.check([](NavMeshSurface& s, ContentCheck& c) {
        inRange(c, "cellSize", s.cellSize, kMinCell, kMaxCell, "m");
        inRange(c, "cellHeight", s.cellHeight, kMinCell, kMaxCell, "m");
        if (!(s.agentHeight > 0 && s.agentHeight <= kMaxAgentSize))
            c.fail("agentHeight", "must be above 0 and at most " + number(kMaxAgentSize) + " m");
        inRange(c, "agentMaxClimb", s.agentMaxClimb, 0, kMaxAgentSize, "m");
        inRange(c, "agentRadius", s.agentRadius, 0, kMaxAgentSize, "m");
        if (!(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90))
            c.fail("agentMaxSlope", "must be at least 0 and below 90 degrees");
        if (s.maxAgents < 1 || s.maxAgents > kMaxAgents)
            c.fail("maxAgents", "must lie between 1 and " + std::to_string(kMaxAgents));
        if (!(s.cellSize >= kMinCell)) return;
        if (s.agentRadius > s.cellSize * kMaxRadiusCells)
            c.fail("agentRadius", "must be at most " + number(kMaxRadiusCells) + " cells (" +
                                      number(s.cellSize * kMaxRadiusCells) + " m at this cellSize)");
        // The grid the cell size makes of the ground marked when the scene loads.
        std::vector<NavBox> boxes;
        if (auto* source = s.scene().findService<NavGeometrySource>()) source->gather(boxes);
        const float columns = navGridColumns(boxes, s.cellSize);
        // (Ground of a size near the float range makes an infinite count: shown as a million million.)
        auto millions = [](float n) {
            return number(static_cast<float>(std::llround(std::min(n, 1e12f) / 1e5f)) / 10);
        };
        if (!(columns <= kMaxNavGridColumns))
            c.fail("cellSize", number(s.cellSize) + " m makes a grid of " + millions(columns) +
                                   " million cells over the marked ground, more than " +
                                   millions(kMaxNavGridColumns) + " million: use a larger one");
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
