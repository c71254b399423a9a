#pragma once
// Engine internal: what NavWorld holds, shared with NavMeshAgent's source. Detour types stay here,
// out of the public headers. The sources go by concept:
//   NavWorld.cpp    the mesh built and watched, agents joining, placed and steered, the frame in order
//   Separation.cpp  the crowd's push-apart pass after the crowd's update

#include <DetourCrowd.h>
#ifndef DETOUR_CROWD_NEIGHBOUR_INDEX
#error "DetourCrowd.h must be holdout's copy (third_party/detour_crowd), not the packaged one"
#endif
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/nav/NavWorld.h"

namespace holdout {

class NavMeshAgent;

struct NavWorld::Impl {
    explicit Impl(Scene& s) : scene(s) {}
    ~Impl();

    bool ensureBuilt();
    // Builds the mesh again when what gives it geometry was switched or moved since the last build
    // and has kept still since; the agents rejoin the new crowd where their objects stand.
    void watchMarks(float dt);
    // Has the mesh of the scene's geometry as of now built ahead, off the frame (NavMeshCache).
    void prepare();
    void release();
    // The scene's geometry as of now, and its fingerprint (none without a source).
    void fingerprint(std::vector<uint64_t>& out) const;
    bool nearest(const Vec3& p, const float halfExtents[3], dtPolyRef* ref, Vec3* out) const;
    // The mesh point nearest a destination, looked up once per frame per destination.
    bool nearestTarget(const Vec3& p, dtPolyRef* ref, Vec3* out);
    struct Target {
        Vec3 destination;
        dtPolyRef ref;
        Vec3 at;
    };
    static constexpr size_t kTargetsKept = 16;
    std::vector<Target> targets;  // this frame's, until the crowd moves

    // Agents in the order they joined: the order in which their objects are written.
    void join(NavMeshAgent& a);
    void leave(NavMeshAgent& a);
    // Puts the agent into the crowd at the mesh point nearest `p` (out of it when there is none).
    void place(NavMeshAgent& a, const Vec3& p);
    // Sends the agent towards its destination (or holds it still when stopped).
    bool steer(NavMeshAgent& a);
    void halt(NavMeshAgent& a);
    // Asks for the memory of the agents a few places after the i-th, their objects and crowd agents
    // (engine/scene/Prefetch.h).
    void prefetchAhead(size_t i) const;
    // Re-places an agent whose object the game has moved since the agent last wrote it.
    void follow(NavMeshAgent& a);
    const dtCrowdAgent* crowdAgent(const NavMeshAgent& a) const;
    // After the crowd's update: agents that overlap are pushed apart (Separation.cpp; its buffers are
    // kept between frames).
    void separate();
    struct Item {
        uint64_t key;  // grid cell
        int index;     // in the crowd
        float x, z, radius;
    };
    struct {
        std::vector<Item> items;
        std::vector<std::pair<uint32_t, uint32_t>> pairs;  // indices into items
        std::vector<uint8_t> contacts;                     // per crowd index: others pressing it
    } separation;
    // `p`: the agent's own parameters, as the content sets them.
    void pack(NavMeshAgent& a, const dtCrowdAgentParams& p);

    Scene& scene;
    bool attempted = false;
    int builds = 0;
    std::vector<uint64_t> builtFingerprint, pendingFingerprint, currentFingerprint;
    float pendingFor = 0;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    std::vector<NavMeshAgent*> agents;
};

}  // namespace holdout
