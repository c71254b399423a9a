// The rendering components' content checks: settings the front end cannot draw are refused at load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

// Counts the faults a content check reports and drops their text, so a test can compare plain
// numbers.
class FailureCount : public ContentCheck {
public:
    int failures = 0;
    void fail(std::string_view, std::string) override { ++failures; }
    std::string resolvePath(std::string_view relative) const override { return std::string(relative); }
};

// Runs the check held by T's static type directly on one component. The counter starts at zero on
// each call, so the results for several components can be added up.
template <class T>
int failuresOf(T& c) {
    FailureCount log;
    T::staticType().check(c, log);
    return log.failures;
}

TEST(RenderContent, SettingsOutsideTheirRangeAreRefused) {
    test::SimFixture f;
    auto& mesh = f.object("Mesh").addComponent<MeshRenderer>();
    auto& cam = f.object("Camera").addComponent<Camera>();
    auto& light = f.object("Sun").addComponent<Light>();
    // Each case below changes one setting from these defaults, so a fault here would throw off its
    // count.
    EXPECT_EQ(failuresOf(mesh) + failuresOf(cam) + failuresOf(light), 0);  // the defaults are sound

    struct Case {
        const char* what;
        void (*set)(MeshRenderer&, Camera&, Light&);
    };
    const Case cases[] = {
        {"unknown shape", [](MeshRenderer& m, Camera&, Light&) { m.shape = "teapot"; }},
        {"flat field of view", [](MeshRenderer&, Camera& c, Light&) { c.fieldOfView = 0; }},
        {"field of view past 180", [](MeshRenderer&, Camera& c, Light&) { c.fieldOfView = 180; }},
        {"near clip at 0", [](MeshRenderer&, Camera& c, Light&) { c.nearClip = 0; }},
        {"far clip before near", [](MeshRenderer&, Camera& c, Light&) { c.farClip = 0.1f; }},
        {"negative light", [](MeshRenderer&, Camera&, Light& l) { l.intensity = -1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh components keep one case's bad setting out of the next; they belong to no object,
        // so the checks have to work without one.
        MeshRenderer m;
        Camera cam2;
        Light l;
        c.set(m, cam2, l);
        // The sum must be exactly 1: a setting that goes unnoticed gives 0, and one reported
        // twice, or also by another component, gives 2 or more.
        EXPECT_EQ(failuresOf(m) + failuresOf(cam2) + failuresOf(l), 1);
    }
}

}  // namespace
}  // namespace holdout
