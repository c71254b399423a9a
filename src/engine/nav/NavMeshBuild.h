#pragma once
// Engine internal: the scene's marked boxes as triangles, and the Recast build that turns them into
// Detour navigation mesh data. Kept apart from NavWorld so the build can be read (and benchmarked)
// as one pipeline.

#include <cstdint>
#include <vector>

namespace holdout {

class GameObject;
class Scene;

// A NavMeshSurface's build settings (its defaults when a scene has none).
struct NavBuildSettings {
    float cellSize;
    float cellHeight;
    float agentRadius;
    float agentHeight;
    float agentMaxClimb;
    float agentMaxSlope;
};

struct NavGeometry {
    // Triangles, with a walkable flag each (ground) or not (obstacle faces).
    std::vector<float> verts;  // x, y, z
    std::vector<int> tris;
    std::vector<bool> walkable;
    // Obstacle footprints (convex, on the xz plane) with their height range: cut out of the ground
    // whatever their height, so that a low kerb marked as an obstacle is not climbed.
    struct Footprint {
        std::vector<float> verts;  // x, y, z; y unused
        float ymin = 0, ymax = 0;
    };
    std::vector<Footprint> obstacles;

    bool hasGround() const;
    void addBox(const float corners[8][3], bool walkableBox);
};

// The boxes of the objects marked by NavMeshModifier that are active when the mesh is built and that
// do not move (no agent or rigid body on them or an ancestor).
NavGeometry gatherNavGeometry(const Scene& scene);

// The objects that can give the mesh geometry (marked by their own or an ancestor's modifier, and
// not moving with an agent or a rigid body), whatever their state now; and a fingerprint of their
// state (active, marked, pose) that changes when one of them is switched or moved, written into `out`
// (taken every frame, so it reuses the list it is given).
std::vector<const GameObject*> navCandidates(const Scene& scene);
void navFingerprint(const std::vector<const GameObject*>& candidates, std::vector<uint64_t>& out);

// Detour tile data (owned by the caller, freed with dtFree), or null when there is nothing to walk on.
unsigned char* buildNavMeshData(const NavGeometry& geometry, const NavBuildSettings& settings, int* dataSize);

}  // namespace holdout
