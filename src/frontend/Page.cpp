#include "frontend/Page.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace holdout::frontend {

namespace {
constexpr float kLeastPixelRatioCap = 2;
float ratioCap = kLeastPixelRatioCap;
bool vibration = true;
ScreenInsets insets;
}  // namespace

float pixelRatioCap() { return ratioCap; }

void setPixelRatioCap(float cap) {
    // NaN lands on the least cap too.
    ratioCap = cap > kLeastPixelRatioCap ? cap : kLeastPixelRatioCap;
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.holdoutFit) Module.holdoutFit();
    });
#endif
}

bool vibrationOn() { return vibration; }
void setVibrationOn(bool on) { vibration = on; }

void vibrate(int ms) {
    if (!vibration || ms <= 0) return;
#ifdef __EMSCRIPTEN__
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        ms);
#endif
}

ScreenInsets pageInsets() { return insets; }

#ifdef __EMSCRIPTEN__
// The page's side: it asks for the cap each time it sizes the canvas (and may set it, as the browser
// test does) and passes the insets it measured.
extern "C" EMSCRIPTEN_KEEPALIVE float holdout_pixel_ratio_cap() { return pixelRatioCap(); }
extern "C" EMSCRIPTEN_KEEPALIVE void holdout_set_pixel_ratio_cap(float cap) { setPixelRatioCap(cap); }
extern "C" EMSCRIPTEN_KEEPALIVE void holdout_set_safe_insets(float left, float right, float top,
                                                             float bottom) {
    insets = {std::max(left, 0.0f), std::max(right, 0.0f), std::max(top, 0.0f), std::max(bottom, 0.0f)};
}
#endif

}  // namespace holdout::frontend
