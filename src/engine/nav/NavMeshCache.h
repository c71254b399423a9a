#pragma once
// Engine internal: the navigation meshes built in this process, kept by what they were built from
// (the boxes and the build settings), and built ahead of need on a worker thread.
//
// Several are kept: the city's load builds the mesh of the objects as the content has them, and its
// first frame switches off what the save has not built yet, which the navigation builds again once
// settled; a scene loaded again (the player fell) asks for both again, in turn.
//
// A change that the navigation will build once it has kept still is prepared: built off the frame
// meanwhile. The frame that takes it waits for it if the worker has not finished, so which frame
// gets which mesh follows game time alone, never the machine's speed. Without threads (the browser
// build) the page's own worker builds it from the same code; a mesh it has not sent back when it is
// taken is built on the spot, never waited for.

#include <memory>
#include <vector>

#include "engine/nav/NavMeshBuild.h"

namespace holdout {

class NavMeshCache {
public:
    static NavMeshCache& instance();

    // Has the mesh of these boxes built on the worker, unless it is kept or already under way. A
    // later call for other boxes takes the place of one the worker has not begun.
    void prepare(const std::vector<NavBox>& boxes, const NavBuildSettings& settings);
    // The mesh data of these boxes (owned by the caller, freed with dtFree): a copy of a kept one,
    // the worker's (waited for), or built now; null when there is nothing to walk on.
    unsigned char* take(const std::vector<NavBox>& boxes, const NavBuildSettings& settings, int* size);
    // Drops a prepared mesh that the worker has not begun (its scene is going).
    void dropQueued();
    // Builds begun in this process, on either thread.
    int built() const;
    // Builds finished away from the game's thread: the worker thread's, or the page's worker's (its
    // warm-up included, and any whose mesh was built on the spot meanwhile).
    int builtAway() const;

    struct Impl;
    NavMeshCache(const NavMeshCache&) = delete;
    NavMeshCache& operator=(const NavMeshCache&) = delete;

private:
    NavMeshCache();
    ~NavMeshCache();
    std::unique_ptr<Impl> impl_;
};

}  // namespace holdout
