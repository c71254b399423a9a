#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/scene/Runtime.h"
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

float Canvas::scaleFactor() const { return frame().scale; }

CanvasFrame Canvas::frame() const {
    CanvasFrame f;
    if (worldSpace) return f;
    const Vec2 screen = scene().screenSize();
    const ScreenInsets in = scene().runtime().safeInsets();
    const float left = std::max(in.left, 0.0f), bottom = std::max(in.bottom, 0.0f);
    const float w = screen.x - left - std::max(in.right, 0.0f);
    const float h = screen.y - bottom - std::max(in.top, 0.0f);
    // A window minimised to nothing (or insets that leave nothing) keeps the layout usable instead of
    // collapsing it to a point.
    if (!(w > 0) || !(h > 0)) return f;
    f.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    f.origin = {left + (w - kReferenceWidth * f.scale) / 2, bottom + (h - kReferenceHeight * f.scale) / 2};
    f.spare = {(w / f.scale - kReferenceWidth) / 2, (h / f.scale - kReferenceHeight) / 2};
    return f;
}

void Canvas::Awake() {
    scene().service<UIService>();
    layout();
}

void Canvas::Update() { layout(); }

void Canvas::layout() {
    if (worldSpace) return;
    const CanvasFrame f = frame();
    const Vec3 scale{f.scale, f.scale, 1};
    const Vec3 origin{f.origin.x, f.origin.y, 0};
    // Only on change: a pose set by code counts as the game moving the object.
    GameObject& o = gameObject();
    if (!approxEqual(o.localScale(), scale)) o.setLocalScale(scale);
    if (!approxEqual(o.localPosition(), origin)) o.setLocalPosition(origin);
}

}  // namespace holdout
