#pragma once
// Where a world point shows on the screen through the scene's main camera, for user interface
// anchored to a place in the world (price labels, popups over items).

#include "engine/math/Vec3.h"

namespace holdout {

class Scene;

// Pixels from the screen's bottom-left as (x, y), and as z the depth along the camera's forward in
// metres (at or below 0 the point is behind the camera and x, y mean nothing). False when there is
// no active main camera or the screen has no size.
bool screenPointOf(const Scene& scene, const Vec3& world, Vec3* out);

}  // namespace holdout
