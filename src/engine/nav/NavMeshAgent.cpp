#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>

#include <limits>
#include <string>

#include "engine/nav/NavWorldImpl.h"

namespace holdout {

HOLDOUT_REGISTER(NavMeshAgent) {
    t.field("speed", &NavMeshAgent::speed);
    t.field("acceleration", &NavMeshAgent::acceleration);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.field("radius", &NavMeshAgent::radius);
    t.field("height", &NavMeshAgent::height);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.field("updateRotation", &NavMeshAgent::updateRotation);
    t.field("isStopped", &NavMeshAgent::stopped_, false);
    t.field("destination", &NavMeshAgent::destination_, false);
    t.check([](NavMeshAgent& a, ContentCheck& cc) {
        // Upper bounds far above any walker, so that no setting can stall the crowd: the neighbour
        // search reaches 12 radii round every agent, each frame.
        const struct {
            const char* name;
            float value, most;
            const char* unit;
        } settings[] = {
            {"speed", a.speed, 100, "m/s"},
            {"acceleration", a.acceleration, 1000, "m/s^2"},
            {"angularSpeed", a.angularSpeed, std::numeric_limits<float>::max(), ""},
            {"radius", a.radius, 5, "m"},
            {"height", a.height, 100, "m"},
            {"stoppingDistance", a.stoppingDistance, std::numeric_limits<float>::max(), ""},
        };
        for (const auto& s : settings) {
            if (s.value < 0)
                cc.fail(s.name, "must not be negative");
            else if (s.value > s.most)
                cc.fail(s.name, "must be at most " + std::to_string(static_cast<int>(s.most)) + " " + s.unit);
        }
    });
}

namespace {

// The scene's navigation when this agent is in its crowd; null for a disabled agent, an inactive
// object or a scene that is being torn down, whose calls then only record state.
NavWorld::Impl* worldOf(const NavMeshAgent& a) {
    if (!a.isActiveAndEnabled()) return nullptr;
    NavWorld* w = a.gameObject().scene().findService<NavWorld>();
    return w ? &w->impl() : nullptr;
}

}  // namespace

void NavMeshAgent::OnEnable() { scene().service<NavWorld>().impl().join(*this); }

void NavMeshAgent::OnDisable() {
    if (NavWorld* w = scene().findService<NavWorld>()) w->impl().leave(*this);
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    destination_ = target;
    hasDestination_ = true;
    NavWorld::Impl* w = worldOf(*this);
    if (!w) return false;
    // The game may have moved the object earlier in this frame: plan from where it stands now.
    w->follow(*this);
    return w->steer(*this);
}

void NavMeshAgent::stop() {
    stopped_ = true;
    if (NavWorld::Impl* w = worldOf(*this)) w->halt(*this);
}

void NavMeshAgent::resume() {
    if (!stopped_) return;
    stopped_ = false;
    if (NavWorld::Impl* w = worldOf(*this)) {
        w->follow(*this);
        w->steer(*this);
    }
}

Vec3 NavMeshAgent::velocity() const {
    NavWorld::Impl* w = worldOf(*this);
    const dtCrowdAgent* ag = w ? w->crowdAgent(*this) : nullptr;
    return ag ? Vec3{ag->vel[0], ag->vel[1], ag->vel[2]} : Vec3::zero();
}

void NavMeshAgent::warp(const Vec3& position) {
    NavWorld::Impl* w = worldOf(*this);
    if (!w) return;
    w->place(*this, position);
    if (const dtCrowdAgent* ag = w->crowdAgent(*this)) {
        gameObject().setPosition({ag->npos[0], ag->npos[1], ag->npos[2]});
        placedPoseVersion = gameObject().poseVersion();
        placedPosition = gameObject().position();
    }
    w->steer(*this);
}

bool NavMeshAgent::isOnNavMesh() const { return worldOf(*this) && crowdIndex >= 0; }

float NavMeshAgent::remainingDistance() const {
    NavWorld::Impl* w = worldOf(*this);
    const dtCrowdAgent* ag = w ? w->crowdAgent(*this) : nullptr;
    if (!ag || !hasDestination_ || ag->targetState == DT_CROWDAGENT_TARGET_NONE) return 0;
    // Along the corners the crowd steers by, then straight on to the end of the path.
    float total = 0;
    const float* from = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        total += dtVdist(from, &ag->cornerVerts[i * 3]);
        from = &ag->cornerVerts[i * 3];
    }
    return total + dtVdist(from, ag->targetPos);
}

}  // namespace holdout
