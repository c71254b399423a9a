/*
 * Ties the field names used in content to the members of the drawing components, and says which
 * values content may give them. Each block binds its fields and then sets limits, through
 * notNegative, a check of its own, or both; a check reports its failure under the name of the
 * field at fault. The blocks share no state and do no drawing.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/KeepInView.h"
#include "engine/render/Light.h"
#include "engine/render/LitWindows.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/Sky.h"

namespace holdout {

namespace {
// The names the mesh check accepts. The count and the failure message repeat this list by hand:
// with fewer than nine names the rest would be empty views, and an empty shape would pass.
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
        // The match is exact, so "Box" is refused where "box" passes.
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
        // Both ends are excluded. Written as a negated range, the test also refuses NaN, for which
        // every comparison is false.
        if (!(c.fieldOfView > 0 && c.fieldOfView < 180))
            cc.fail("fieldOfView", "must lie between 0 and 180 degrees");
        if (!(c.nearClip > 0)) cc.fail("nearClip", "must be above 0");
        // Equal planes are refused too, as they leave no depth between them: near 0.3 with far 0.3
        // fails.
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

// What follows only changes how the scene is drawn.

HOLDOUT_REGISTER(PointLight) {
    t.field("color", &PointLight::color);
    t.field("intensity", &PointLight::intensity);
    t.field("range", &PointLight::range);
    t.field("night", &PointLight::night);
    t.field("onWhile", &PointLight::onWhile);
    t.notNegative("intensity", "range");
}

HOLDOUT_REGISTER(KeepInView) {
    t.field("radius", &KeepInView::radius);
    t.notNegative("radius");
}

HOLDOUT_REGISTER(LitWindows) {
    t.field("color", &LitWindows::color);
    t.field("share", &LitWindows::share);
    t.check([](LitWindows& w, ContentCheck& cc) {
        // Here both ends are allowed, 0 for no lit window and 1 for all of them.
        if (!(w.share >= 0 && w.share <= 1)) cc.fail("share", "must lie between 0 and 1");
    });
}

HOLDOUT_REGISTER(Sky) {
    t.field("gauge", &Sky::gauge);
    t.field("duskShare", &Sky::duskShare);
    t.field("dawnSeconds", &Sky::dawnSeconds);
    t.field("horizon", &Sky::horizon);
    t.field("duskHorizon", &Sky::duskHorizon);
    t.field("nightHorizon", &Sky::nightHorizon);
    t.field("fogStart", &Sky::fogStart);
    t.field("fogEnd", &Sky::fogEnd);
    t.notNegative("dawnSeconds", "fogStart");
    t.check([](Sky& s, ContentCheck& cc) {
        if (!(s.duskShare >= 0 && s.duskShare <= 1)) cc.fail("duskShare", "must lie between 0 and 1");
        // The fade needs a width above zero: the defaults 45 and 115 leave 70 metres, while 45 and
        // 45 would fail.
        if (!(s.fogEnd > s.fogStart)) cc.fail("fogEnd", "must be beyond fogStart");
    });
}

HOLDOUT_REGISTER(CameraShake) {
    t.field("cue", &CameraShake::cue);
    t.field("strength", &CameraShake::strength);
    t.field("seconds", &CameraShake::seconds);
    t.notNegative("strength", "seconds");
}

}  // namespace holdout
