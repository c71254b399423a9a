#include "engine/ui/Canvas.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UIService.h"

namespace holdout {

namespace {
constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 720;
}  // namespace

HOLDOUT_REGISTER(Canvas) {
    t.field("worldSpace", &Canvas::worldSpace);
    t.field("worldScale", &Canvas::worldScale);
    t.field("sortOrder", &Canvas::sortOrder);
    t.check([](Canvas& c, ContentCheck& cc) {
        if (c.worldSpace && !(c.worldScale > 0)) cc.fail("worldScale", "must be above 0");
    });
}

float Canvas::scaleFactor() const {
    if (worldSpace) return 1;
    float h = scene().screenSize().y;
    // A window minimised to nothing keeps the layout usable instead of collapsing it to a point.
    return h > 0 ? h / kReferenceHeight : 1;
}

void Canvas::Awake() {
    scene().service<UIService>();
    layout();
}

void Canvas::Update() { layout(); }

void Canvas::layout() {
    if (worldSpace) return;
    const float s = scaleFactor();
    const Vec3 scale{s, s, 1};
    const Vec3 origin{(scene().screenSize().x - kReferenceWidth * s) / 2, 0, 0};
    // Only on change: a pose set by code counts as the game moving the object.
    GameObject& o = gameObject();
    if (!approxEqual(o.localScale(), scale)) o.setLocalScale(scale);
    if (!approxEqual(o.localPosition(), origin)) o.setLocalPosition(origin);
}

}  // namespace holdout
