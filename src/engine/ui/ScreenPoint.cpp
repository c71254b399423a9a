/*
 * Projects a world point through the main camera: its offset is split along the camera's axes,
 * divided by depth and mapped from -1..1 to pixels.
 */
#include "engine/ui/ScreenPoint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace holdout {

bool screenPointOf(const Scene& scene, const Vec3& world, Vec3* out) {
    const GameObject* cam = scene.mainCamera();
    const Camera* c = cam && cam->activeInHierarchy() ? cam->getComponent<Camera>() : nullptr;
    const Vec2 screen = scene.screenSize();
    if (!c || !(screen.x > 0 && screen.y > 0)) return false;
    const Vec3 d = world - cam->position();
    const Quat r = cam->rotation();
    // The vertical field of view, as the front end's projection takes it.
    const float f = 1 / std::tan(std::clamp(c->fieldOfView, 1.0f, 170.0f) * 0.5f * kDegToRad);
    const float z = dot(d, r.forward());
    // Keeps the division finite at or behind the camera; out->z keeps the true depth so callers
    // can tell.
    const float w = z > 1e-6f ? z : 1e-6f;
    const float aspect = screen.x / screen.y;
    // On a 1280 x 720 screen a point dead ahead gives (1 + 0) * 1280 / 2 = 640.
    out->x = (1 + dot(d, r.right()) * f / aspect / w) * screen.x / 2;
    out->y = (1 + dot(d, r.up()) * f / w) * screen.y / 2;
    out->z = z;
    return true;
}

}  // namespace holdout
