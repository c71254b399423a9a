// The page's navigation worker (navworker.js): builds a mesh ahead of need off the page's thread,
// from the same code the game builds it with, so that the mesh is the same either way. Asked by
// NavMeshCache with a build as bytes (encodeNavBuild); answers with the Detour data, empty when there
// is nothing to walk on or the bytes are not a build.

#include <DetourAlloc.h>
#include <emscripten/emscripten.h>

#include <vector>

#include "engine/nav/NavMeshBuild.h"

extern "C" EMSCRIPTEN_KEEPALIVE void holdout_build_nav(char* job, int size) {
    using namespace holdout;
    std::vector<NavBox> boxes;
    NavBuildSettings settings{};
    int built = 0;
    unsigned char* data = nullptr;
    if (size >= 0 && decodeNavBuild(reinterpret_cast<const unsigned char*>(job), static_cast<size_t>(size),
                                    &boxes, &settings))
        data = buildNavMeshData(navGeometryOf(boxes), settings, &built);
    emscripten_worker_respond(reinterpret_cast<char*>(data), data ? built : 0);
    dtFree(data);
}
