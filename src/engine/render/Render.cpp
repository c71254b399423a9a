#include <algorithm>
#include <array>
#include <string_view>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace holdout {

namespace {
constexpr std::array<std::string_view, 9> kShapes{"box",  "sphere", "capsule", "cylinder", "plane",
                                                  "cone", "torus",  "wedge",   "pyramid"};
}  // namespace

HOLDOUT_REGISTER(MeshRenderer) {
    // An object's look may be made of several shapes.
    t.repeatable();
    t.field("shape", &MeshRenderer::shape);
    t.field("color", &MeshRenderer::color);
    t.field("skinned", &MeshRenderer::skinned);
    t.field("castShadow", &MeshRenderer::castShadow);
    t.check([](MeshRenderer& m, ContentCheck& cc) {
        if (std::find(kShapes.begin(), kShapes.end(), m.shape) == kShapes.end())
            cc.fail("shape", "must be box, sphere, capsule, cylinder, plane, cone, torus, wedge or pyramid");
    });
}

HOLDOUT_REGISTER(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("background", &Camera::background);
    t.check([](Camera& c, ContentCheck& cc) {
        if (!(c.fieldOfView > 0 && c.fieldOfView < 180))
            cc.fail("fieldOfView", "must lie between 0 and 180 degrees");
        if (!(c.nearClip > 0)) cc.fail("nearClip", "must be above 0");
        if (!(c.farClip > c.nearClip)) cc.fail("farClip", "must be beyond nearClip");
    });
}

HOLDOUT_REGISTER(Light) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.check([](Light& l, ContentCheck& cc) {
        if (l.intensity < 0) cc.fail("intensity", "must not be below 0");
    });
}

}  // namespace holdout
