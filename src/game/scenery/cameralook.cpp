/*
 * Turns an object towards the main camera. Start looks the camera up once, and Update uses that
 * pointer each frame, doing nothing while it is null.
 */
#include "game/scenery/cameralook.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace holdout {

HOLDOUT_REGISTER(cameralook) {
    t.field("camera", &cameralook::camera, false);
    t.field("noff", &cameralook::noff);
    t.check([](cameralook& l, ContentCheck& c) {
        if (!l.noff && l.gameObject().childCount() == 0)
            c.fail("noff", "is off, so the sign needs a first child to show near the camera");
    });
}

void cameralook::Start() {
    if (GameObject* main = scene().mainCamera()) camera = main->getComponent<Camera>();
}

void cameralook::Update() {
    // A scene without a main camera has nothing to face.
    if (!camera) return;
    const Vec3 eye = camera->gameObject().position();
    if (noff) {
        gameObject().lookAt(eye);
        return;
    }
    const bool near = distance(gameObject().position(), eye) < kNear;
    // The child is used without a null check, which is why the content check asks for one when
    // noff is off.
    gameObject().child(0)->setActive(near);
    if (near) gameObject().lookAt(eye);
}

}  // namespace holdout
