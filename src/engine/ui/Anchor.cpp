/*
 * Moves or resizes a UI object to suit the current screen. Awake records the content's position
 * and size; apply, run there, on enable and in each Update, then chooses place for a named side or
 * fill. Both compute from the recorded values, not from the last result, so repeated calls do not
 * add up and a screen that shrinks again is followed back.
 */
#include "engine/ui/Anchor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIElement.h"

namespace holdout {

namespace {

// Which way each anchor moves: -1 towards the left or bottom, 1 towards the right or top.
struct Side {
    std::string_view name;
    float x, y;
};
constexpr std::array<Side, 9> kSides{{{"topLeft", -1, 1},
                                      {"top", 0, 1},
                                      {"topRight", 1, 1},
                                      {"left", -1, 0},
                                      {"centre", 0, 0},
                                      {"right", 1, 0},
                                      {"bottomLeft", -1, -1},
                                      {"bottom", 0, -1},
                                      {"bottomRight", 1, -1}}};
constexpr std::string_view kFill = "fill";

const Side* side(std::string_view name) {
    for (const Side& s : kSides)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

HOLDOUT_REGISTER(Anchor) {
    t.field("to", &Anchor::to);
    t.check([](Anchor& a, ContentCheck& cc) {
        if (!side(a.to) && a.to != kFill)
            cc.fail("to",
                    "must be topLeft, top, topRight, left, centre, right, bottomLeft, bottom, bottomRight or "
                    "fill");
        if (a.to == kFill && !a.getComponent<UIElement>())
            cc.fail("to", "fill needs an image, a text or a button on the same object");
    });
}

void Anchor::Awake() {
    // Must be read before apply moves the object, or the offset would become part of the base.
    base_ = gameObject().localPosition();
    if (const UIElement* e = getComponent<UIElement>()) baseSize_ = e->size;
    apply();
}

void Anchor::OnEnable() { apply(); }

void Anchor::Update() { apply(); }

void Anchor::apply() {
    Canvas* canvas = getComponentInParent<Canvas>();
    if (!canvas || canvas->worldSpace) return;
    if (to == kFill)
        fill(*canvas);
    else if (const Side* sd = side(to))
        place(*canvas, sd->x, sd->y);
}

void Anchor::place(const Canvas& canvas, float x, float y) {
    const Vec2 spare = canvas.frame().spare;
    // With base_.x at -600 and spare.x at 80, a left anchor gives -680 and a right one -520, while
    // "top" keeps -600.
    const Vec3 at{base_.x + x * spare.x, base_.y + y * spare.y, base_.z};
    // Only on change: a pose set by code counts as the game moving the object.
    GameObject& o = gameObject();
    if (!approxEqual(o.localPosition(), at)) o.setLocalPosition(at);
}

void Anchor::fill(Canvas& canvas) {
    UIElement* e = getComponent<UIElement>();
    if (!e) return;
    // Measured from where the element is on the screen this frame.
    canvas.layout();
    const Vec3 c = gameObject().position();
    const Vec3 s = gameObject().lossyScale();
    // Keeps zero out of the divisions below; the negated comparison also turns away NaN.
    if (!(std::fabs(s.x) > 0) || !(std::fabs(s.y) > 0)) return;
    const Vec2 screen = scene().screenSize();
    // Growth is about the centre, so the size is twice the distance to the farther edge: a centre
    // at 900 on a screen 1600 wide gives 2 * max(900, 700) = 1800, or 900 at scale 2.
    const float w = 2 * std::max(c.x, screen.x - c.x) / std::fabs(s.x);
    const float h = 2 * std::max(c.y, screen.y - c.y) / std::fabs(s.y);
    // The content's size is the lower bound, so an element already large enough keeps it.
    const Vec3 size{std::max(baseSize_.x, w), std::max(baseSize_.y, h), baseSize_.z};
    if (!approxEqual(e->size, size)) e->size = size;
}

}  // namespace holdout
