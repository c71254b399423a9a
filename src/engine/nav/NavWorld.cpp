#include "engine/nav/NavWorld.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuild.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorldImpl.h"
#include "engine/scene/Prefetch.h"

namespace holdout {

namespace {

// How far from an object an agent may be put on the mesh, and how far from a destination the
// nearest mesh point may lie (a player standing against a wall is off the eroded mesh).
constexpr float kPlaceExtents[3] = {2, 4, 2};
constexpr float kTargetExtents[3] = {5, 5, 5};
constexpr int kQueryNodes = 2048;
// How long the marked objects must keep still after a change before the mesh is built again.
constexpr float kSettleSeconds = 0.5f;
// Avoidance presets: 0 low, 1 medium. Medium costs a wave of 100 only a few per cent more than low
// (the crowd's other phases dominate) and keeps a dense wave from shoving through itself.
constexpr int kAvoidance = 1;
// An agent pressed by this many others stands packed in the crowd (see NavWorld::Impl::pack).
constexpr int kPackedContacts = 3;
constexpr float kPackedQueryRadii = 3;

Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }

dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = a.speed;
    p.collisionQueryRange = a.radius * 12;
    p.pathOptimizationRange = a.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = kAvoidance;
    p.queryFilterType = 0;
    return p;
}

bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed;
}

float flatDistance(const float* a, const float* b) {
    float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

// The scene's first NavMeshSurface, or a surface's defaults.
NavBuildSettings settingsOf(const Scene& scene, int* maxAgents) {
    const NavMeshSurface* found = nullptr;
    for (const Component* c : scene.components())
        if ((found = dynamic_cast<const NavMeshSurface*>(c))) break;
    const NavMeshSurface defaults;
    const NavMeshSurface& surf = found ? *found : defaults;
    *maxAgents = std::max(1, surf.maxAgents);
    return {.cellSize = surf.cellSize,
            .cellHeight = surf.cellHeight,
            .agentRadius = surf.agentRadius,
            .agentHeight = surf.agentHeight,
            .agentMaxClimb = surf.agentMaxClimb,
            .agentMaxSlope = surf.agentMaxSlope};
}

}  // namespace

int NavWorld::meshesBuilt() { return NavMeshCache::instance().built(); }
int NavWorld::meshesBuiltAway() { return NavMeshCache::instance().builtAway(); }

// ---- the mesh and the crowd

NavWorld::Impl::~Impl() {
    release();
    NavMeshCache::instance().dropQueued();
}

void NavWorld::Impl::release() {
    for (NavMeshAgent* a : agents) a->crowdIndex = -1;
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    targets.clear();
}

void NavWorld::Impl::fingerprint(std::vector<uint64_t>& out) const {
    out.clear();
    if (NavGeometrySource* source = scene.findService<NavGeometrySource>()) source->fingerprint(out);
}

void NavWorld::Impl::watchMarks(float dt) {
    if (!attempted) return;
    fingerprint(currentFingerprint);
    if (currentFingerprint == builtFingerprint) {
        pendingFor = 0;
        return;
    }
    // A barrier animated away changes every frame until it is gone: build once it has settled.
    if (currentFingerprint != pendingFingerprint) {
        pendingFingerprint.swap(currentFingerprint);
        pendingFor = 0;
        return;
    }
    // Still since the last frame: likely to stay so. Its mesh is built off the frame meanwhile.
    if (pendingFor == 0) prepare();
    pendingFor += dt;
    if (pendingFor < kSettleSeconds) return;
    release();
    attempted = false;
    ensureBuilt();
    for (NavMeshAgent* a : agents) {
        place(*a, a->gameObject().position());
        steer(*a);
    }
}

void NavWorld::Impl::prepare() {
    int maxAgents = 0;
    const NavBuildSettings settings = settingsOf(scene, &maxAgents);
    std::vector<NavBox> boxes;
    if (NavGeometrySource* source = scene.findService<NavGeometrySource>()) source->gather(boxes);
    NavMeshCache::instance().prepare(boxes, settings);
}

bool NavWorld::Impl::ensureBuilt() {
    if (attempted) return crowd != nullptr;
    attempted = true;
    ++builds;
    fingerprint(builtFingerprint);
    pendingFingerprint.clear();
    pendingFor = 0;
    int maxAgents = 0;
    NavBuildSettings settings = settingsOf(scene, &maxAgents);
    // A scene made without a source (a bare test scene) has nothing to walk on.
    std::vector<NavBox> boxes;
    if (NavGeometrySource* source = scene.findService<NavGeometrySource>()) source->gather(boxes);
    int size = 0;
    unsigned char* data = NavMeshCache::instance().take(boxes, settings, &size);
    if (!data) return false;
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        if (!mesh) dtFree(data);
        dtFreeNavMesh(mesh);
        mesh = nullptr;
        return false;
    }
    query = dtAllocNavMeshQuery();
    crowd = dtAllocCrowd();
    if (!query || dtStatusFailed(query->init(mesh, kQueryNodes)) || !crowd ||
        !crowd->init(maxAgents, std::max(settings.agentRadius, 1.0f), mesh)) {
        dtFreeCrowd(crowd);
        crowd = nullptr;
        return false;
    }
    dtObstacleAvoidanceParams low = *crowd->getObstacleAvoidanceParams(0);
    low.velBias = 0.5f;
    low.adaptiveDivs = 5;
    low.adaptiveRings = 2;
    low.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &low);
    dtObstacleAvoidanceParams medium = low;
    medium.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(1, &medium);
    return true;
}

bool NavWorld::Impl::nearest(const Vec3& p, const float halfExtents[3], dtPolyRef* ref, Vec3* out) const {
    *ref = 0;
    if (!query) return false;
    float c[3] = {p.x, p.y, p.z}, n[3];
    if (dtStatusFailed(query->findNearestPoly(c, halfExtents, &filter, ref, n)) || *ref == 0) return false;
    *out = toVec(n);
    return true;
}

// A wave chasing the player asks for the same destination once per zombie each frame.
bool NavWorld::Impl::nearestTarget(const Vec3& p, dtPolyRef* ref, Vec3* out) {
    for (const Target& t : targets)
        if (t.destination.exactlyEquals(p)) {
            *ref = t.ref;
            *out = t.at;
            return t.ref != 0;
        }
    const bool found = nearest(p, kTargetExtents, ref, out);
    if (targets.size() < kTargetsKept) targets.push_back({p, *ref, *out});
    return found;
}

// ---- agents

void NavWorld::Impl::join(NavMeshAgent& a) {
    if (std::find(agents.begin(), agents.end(), &a) == agents.end()) agents.push_back(&a);
    ensureBuilt();
    place(a, a.gameObject().position());
    steer(a);
}

void NavWorld::Impl::leave(NavMeshAgent& a) {
    if (a.crowdIndex >= 0 && crowd) crowd->removeAgent(a.crowdIndex);
    a.crowdIndex = -1;
    agents.erase(std::remove(agents.begin(), agents.end(), &a), agents.end());
}

void NavWorld::Impl::place(NavMeshAgent& a, const Vec3& p) {
    if (a.crowdIndex >= 0) crowd->removeAgent(a.crowdIndex);
    a.crowdIndex = -1;
    a.placedPoseVersion = a.gameObject().poseVersion();
    a.placedPosition = a.gameObject().position();
    dtPolyRef ref;
    Vec3 at;
    if (!crowd || !nearest(p, kPlaceExtents, &ref, &at)) return;
    dtCrowdAgentParams params = paramsOf(a);
    float pos[3] = {at.x, at.y, at.z};
    a.crowdIndex = crowd->addAgent(pos, &params);
}

bool NavWorld::Impl::steer(NavMeshAgent& a) {
    if (a.crowdIndex < 0 || !a.hasDestination_) return false;
    dtPolyRef ref;
    Vec3 at;
    if (!nearestTarget(a.destination_, &ref, &at)) return false;
    if (a.stopped_) return true;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex);
    float pos[3] = {at.x, at.y, at.z};
    // A target that moves within the polygon it is already heading for (a chase, every frame) only
    // shifts the end of the path; a full re-plan per frame would cost the crowd its frame budget.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->targetRef == ref &&
        ag->corridor.getPathCount() > 0 && ag->corridor.getLastPoly() == ref) {
        ag->corridor.moveTargetPosition(pos, query, &filter);
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        return true;
    }
    return crowd->requestMoveTarget(a.crowdIndex, ref, pos);
}

void NavWorld::Impl::halt(NavMeshAgent& a) {
    if (a.crowdIndex < 0) return;
    crowd->resetMoveTarget(a.crowdIndex);
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
}

void NavWorld::Impl::prefetchAhead(size_t i) const {
    constexpr size_t kAgentsAhead = 8, kObjectsAhead = 4;
    if (i + kAgentsAhead < agents.size()) prefetch(agents[i + kAgentsAhead]);
    if (i + kObjectsAhead >= agents.size()) return;
    const NavMeshAgent* a = agents[i + kObjectsAhead];
    prefetch(&a->gameObject());
    if (a->crowdIndex >= 0) prefetch(crowd->getAgent(a->crowdIndex));
}

void NavWorld::Impl::follow(NavMeshAgent& a) {
    const GameObject& o = a.gameObject();
    if (o.poseVersion() == a.placedPoseVersion) return;
    Vec3 p = o.position();
    if ((p - a.placedPosition).sqrLength() < 1e-8f && a.crowdIndex >= 0) {
        // Only turned: keep the agent and its path.
        a.placedPoseVersion = o.poseVersion();
        return;
    }
    place(a, p);
    steer(a);
}

// An agent packed in the crowd (pressed on several sides in the last frame) has no way round the
// others to look for: it skips the avoidance's sampling of velocities, the dearest part of a dense
// crowd's update, and looks for neighbours only alongside, where a wide range would fill the crowd's
// short list with far ones. The push-apart pass keeps it out of the others.
void NavWorld::Impl::pack(NavMeshAgent& a, const dtCrowdAgentParams& p) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex);
    const auto i = static_cast<size_t>(a.crowdIndex);
    const bool packed = i < separation.contacts.size() && separation.contacts[i] >= kPackedContacts;
    ag->params.updateFlags = packed ? p.updateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE : p.updateFlags;
    ag->params.collisionQueryRange = packed ? a.radius * kPackedQueryRadii : p.collisionQueryRange;
}

const dtCrowdAgent* NavWorld::Impl::crowdAgent(const NavMeshAgent& a) const {
    return a.crowdIndex >= 0 && crowd ? crowd->getAgent(a.crowdIndex) : nullptr;
}

// ---- the service

NavWorld::NavWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
NavWorld::~NavWorld() = default;

bool NavWorld::build() { return impl_->ensureBuilt(); }
bool NavWorld::built() const { return impl_->crowd != nullptr; }
int NavWorld::builds() const { return impl_->builds; }

bool NavWorld::nearestPoint(const Vec3& p, float searchRadius, Vec3* out) const {
    const float ext[3] = {searchRadius, searchRadius, searchRadius};
    dtPolyRef ref;
    Vec3 at;
    if (!impl_->nearest(p, ext, &ref, &at)) return false;
    if (out) *out = at;
    return true;
}

void NavWorld::frameStep(float dt) {
    Impl& w = *impl_;
    if (dt <= 0) return;
    w.watchMarks(dt);
    if (!w.ensureBuilt()) return;

    // 1. Agents whose objects the game moved are put where their objects now stand; changed speeds
    //    and sizes reach the crowd; agents within their stopping distance stop short.
    for (size_t i = 0; i < w.agents.size(); ++i) {
        w.prefetchAhead(i);
        NavMeshAgent* a = w.agents[i];
        w.follow(*a);
        if (a->crowdIndex < 0) continue;
        const dtCrowdAgent* ag = w.crowd->getAgent(a->crowdIndex);
        dtCrowdAgentParams p = paramsOf(*a);
        if (!sameParams(p, ag->params)) w.crowd->updateAgentParameters(a->crowdIndex, &p);
        w.pack(*a, p);
        if (a->stoppingDistance > 0 && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            flatDistance(ag->npos, ag->targetPos) <= a->stoppingDistance)
            w.crowd->resetMoveTarget(a->crowdIndex);
    }

    // The game's destinations for the next frame are looked up afresh.
    w.targets.clear();

    // 2. The crowd moves, and those it left pressed into each other stand apart.
    w.crowd->update(dt, nullptr);
    w.separate();

    // 3. Each agent's object follows it, turning towards where it goes.
    for (size_t i = 0; i < w.agents.size(); ++i) {
        w.prefetchAhead(i);
        NavMeshAgent* a = w.agents[i];
        if (a->crowdIndex < 0) continue;
        const dtCrowdAgent* ag = w.crowd->getAgent(a->crowdIndex);
        GameObject& o = a->gameObject();
        Vec3 p = toVec(ag->npos);
        const bool moves = (p - o.position()).sqrLength() > 0;
        Vec3 v{ag->vel[0], 0, ag->vel[2]};
        Quat turned;
        bool turns = false;
        if (a->updateRotation && v.sqrLength() > 1e-4f) {
            Quat to = Quat::lookRotation(v);
            Quat now = o.rotation();
            if ((turns = angle(now, to) > 0)) turned = rotateTowards(now, to, a->angularSpeed * dt);
        }
        if (moves && turns)
            o.setPositionAndRotation(p, turned);
        else if (moves)
            o.setPosition(p);
        else if (turns)
            o.setRotation(turned);
        a->placedPoseVersion = o.poseVersion();
        a->placedPosition = o.position();
    }
}

}  // namespace holdout
