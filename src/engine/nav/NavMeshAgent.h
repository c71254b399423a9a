#pragma once
// A navigation agent, moved by the scene's crowd (local avoidance). It writes its object's position,
// and its facing along its velocity. When enabled, or when the game moves its object, it is placed
// again at the object's position. Calls on a disabled agent, or one on an inactive object, are harmless.

#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Component.h"

namespace holdout {

class NavMeshAgent final : public Component {
    HOLDOUT_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;          // metres per second at the most
    float acceleration = 8;      // metres per second squared
    float angularSpeed = 360;    // degrees per second of turning towards the velocity
    float radius = 0.5f;         // metres, for avoidance
    float height = 2;            // metres
    float stoppingDistance = 0;  // metres short of the destination (on the ground plane) it stops
    bool updateRotation = true;

    // Returns false when no point on the mesh lies within 5 m (each way) of the destination or the
    // agent is not on the mesh; the destination is kept either way and used when it is next placed.
    bool setDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    // isStopped: the agent keeps its path but does not move.
    void stop();
    void resume();
    bool isStopped() const { return stopped_; }
    Vec3 velocity() const;  // metres per second, zero off the mesh
    // Places the agent at a point (and the object there).
    void warp(const Vec3& position);
    bool isOnNavMesh() const;
    // Metres left along the path's corners to the destination; 0 without one.
    float remainingDistance() const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine internal: the crowd agent index, -1 when not in the crowd; the object's pose as the
    // agent last placed or wrote it (a different one means the game moved the object).
    int crowdIndex = -1;
    uint32_t placedPoseVersion = 0;
    Vec3 placedPosition;

private:
    Vec3 destination_;
    bool stopped_ = false;
    bool hasDestination_ = false;
    friend class NavWorld;
    friend struct NavWorld::Impl;
};

}  // namespace holdout
