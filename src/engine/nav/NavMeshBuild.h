#pragma once
// Engine internal: the scene's navigation boxes as triangles, and the Recast build that turns them
// into Detour navigation mesh data. Kept apart from NavWorld so the build can be read (and
// benchmarked) as one pipeline.

#include <cstddef>
#include <vector>

#include "engine/nav/NavGeometrySource.h"

namespace holdout {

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
    void addBox(const NavBox& box);
};

NavGeometry navGeometryOf(const std::vector<NavBox>& boxes);

// The most grid columns a build may take (some 130 MB of span heads); the city takes under a million.
constexpr float kMaxNavGridColumns = 1 << 24;
// The grid columns a cell size makes of the ground the boxes cover (reckoned in floats, before any
// int could overflow); 0 without boxes.
float navGridColumns(const std::vector<NavBox>& boxes, float cellSize);

// Detour tile data (owned by the caller, freed with dtFree), or null when there is nothing to walk on.
unsigned char* buildNavMeshData(const NavGeometry& geometry, const NavBuildSettings& settings, int* dataSize);

// A build as bytes, for a build elsewhere (the browser's worker): the settings, then each box's
// corners and whether it is walkable. Decoding is false for bytes that are not such a build.
std::vector<unsigned char> encodeNavBuild(const std::vector<NavBox>& boxes, const NavBuildSettings& settings);
bool decodeNavBuild(const unsigned char* data, size_t size, std::vector<NavBox>* boxes,
                    NavBuildSettings* settings);

}  // namespace holdout
