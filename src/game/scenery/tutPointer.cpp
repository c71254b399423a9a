#include "game/scenery/tutPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/scenery/linerendTut.h"

namespace holdout {

namespace {
constexpr float kReferenceHeight = 720;
}  // namespace

HOLDOUT_REGISTER(tutPointer) {
    t.field("guide", &tutPointer::guide);
    t.field("pen", &tutPointer::pen);
    t.field("margin", &tutPointer::margin);
    t.field("top", &tutPointer::top);
    t.required("guide", "pen");
    t.needs<Image>();
    t.notNegative("margin");
    t.check([](tutPointer& p, ContentCheck& c) {
        if (!(p.top >= p.margin)) c.fail("top", "must be at least the margin");
    });
}

void tutPointer::Update() {
    auto* arrow = getComponent<Image>();
    levelLoader.LoadTut();
    GameObject* target = goal(levelLoader.tut);
    const Vec2 screen = scene().screenSize();
    const Vec2 half{screen.x / 2, screen.y / 2};
    const float inset = margin * screen.y / kReferenceHeight;
    const float clearTop = top * screen.y / kReferenceHeight;
    // A goal within the margin of the edge, or under the HUD's band, is as good as out of view.
    Vec3 v;
    const bool seen = target && view(target->position(), &v);
    const float roomY = v.y > 0 ? half.y - clearTop : half.y - inset;
    const bool inView = seen && v.z > 0 && std::fabs(v.x) * half.x <= v.z * (half.x - inset) &&
                        std::fabs(v.y) * half.y <= v.z * roomY;
    const bool on = seen && !inView && (v.x != 0 || v.y != 0);
    if (arrow->enabled() != on) arrow->setEnabled(on);
    if (!on) return;

    // From the screen's centre towards the goal, out to the edge less the margin (or the band).
    const Vec2 dir{v.x * half.x, v.y * half.y};
    const float reach = std::min(std::max(half.x - inset, 0.0f) / std::max(std::fabs(dir.x), 1e-6f),
                                 std::max(roomY, 0.0f) / std::max(std::fabs(dir.y), 1e-6f));
    const Vec3 at{half.x + dir.x * reach, half.y + dir.y * reach, gameObject().position().z};
    gameObject().setPosition(at);
    // The arrow points up when unturned.
    gameObject().setRotation(Quat::euler(0, 0, std::atan2(dir.y, dir.x) * kRadToDeg - 90));
}

GameObject* tutPointer::goal(int stage) const {
    if (stage < 0 || stage >= linerendTut::kStages) return nullptr;
    return stage == 1 ? pen : guide->points[static_cast<size_t>(stage)];
}

bool tutPointer::view(const Vec3& target, Vec3* out) const {
    const GameObject* cam = scene().mainCamera();
    const Camera* c = cam ? cam->getComponent<Camera>() : nullptr;
    const Vec2 screen = scene().screenSize();
    if (!c || screen.y <= 0) return false;
    const Vec3 d = target - cam->position();
    const Quat r = cam->rotation();
    const float f = 1 / std::tan(std::clamp(c->fieldOfView, 1.0f, 170.0f) * 0.5f * kDegToRad);
    const float aspect = screen.x / screen.y;
    // Behind the camera the screen-plane direction still says which edge is nearer.
    *out = {dot(d, r.right()) * f / aspect, dot(d, r.up()) * f, dot(d, r.forward())};
    return true;
}

}  // namespace holdout
