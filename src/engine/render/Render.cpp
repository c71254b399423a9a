#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace holdout {

HOLDOUT_REGISTER(MeshRenderer) {
    t.field("shape", &MeshRenderer::shape);
    t.field("color", &MeshRenderer::color);
    t.field("skinned", &MeshRenderer::skinned);
    t.field("castShadow", &MeshRenderer::castShadow);
}

HOLDOUT_REGISTER(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("background", &Camera::background);
}

HOLDOUT_REGISTER(Light) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
}

}  // namespace holdout
