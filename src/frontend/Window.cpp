/*
 * Opens an SDL window with an OpenGL context, turns its events into pointer input and flags, and
 * reads finished frames back for saving as PNG. Opening runs in a fixed order: video driver,
 * context attributes, window, context, function loading, swap interval. Each frame then polls,
 * draws and presents. The window's geometry links the parts, since pointer positions, drawing and
 * read-back must agree on the pixel size.
 */
#include "frontend/Window.h"

#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace holdout::frontend {

namespace {

// Set only once SDL_Init succeeds, so a failed open can be tried again, while later windows share
// the video system already running.
bool videoInitialised = false;

std::string sdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "no reason given";
}

// Asks for a context of one kind; returns it or null.
SDL_GLContext tryContext(SDL_Window* w, bool es) {
    // SDL keeps these attributes until they are changed, so each try sets all three: core 3.3, or
    // ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    return SDL_GL_CreateContext(w);
}

}  // namespace

// Returns null on failure, filling whichever of `failure` and `reason` the caller passed.
// NoDisplay means there is no usable video driver; NoGl covers the window, the context and the
// function loading.
std::unique_ptr<Window> Window::open(const WindowOptions& options, Failure* failure, std::string* reason) {
    auto fail = [&](Failure f, std::string why) -> std::unique_ptr<Window> {
        if (failure) *failure = f;
        if (reason) *reason = std::move(why);
        return nullptr;
    };
    // A touch is a touch here, not also a mouse click, and a mouse is not a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!videoInitialised) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(Failure::NoDisplay, sdlError());
        videoInitialised = true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // SDL can settle for a driver that shows nothing. That is accepted only when the environment
    // names it: with SDL_VIDEODRIVER=dummy the dummy driver passes, with the variable unset it is
    // refused.
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0))
        return fail(Failure::NoDisplay,
                    "no window system found, only the \"" + std::string(driver) + "\" video driver");

    // These must be set before the window is created, because its pixel format is chosen from
    // them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
#ifdef __EMSCRIPTEN__
    // In a page the page sizes the canvas (the screen's CSS pixels times the capped device ratio, see
    // shell.html): SDL keeps its window at the options' size, in which it reports the mouse.
    Uint32 flags = SDL_WINDOW_OPENGL;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif

    // Owned from here on, so each early return below also destroys whatever has been created so
    // far.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) return fail(Failure::NoGl, sdlError());
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0.
    const bool es = true;
    SDL_GLContext ctx = tryContext(w->window_, true);
    if (!ctx) return fail(Failure::NoGl, "WebGL 2: " + sdlError());
#else
    bool es = false;
    SDL_GLContext ctx = tryContext(w->window_, false);
    if (!ctx) {
        // Kept before the second try, which may overwrite SDL's last error; the final message then
        // gives both reasons.
        std::string coreError = sdlError();
        ctx = tryContext(w->window_, true);
        es = true;
        if (!ctx) return fail(Failure::NoGl, coreError + "; OpenGL ES 3.0: " + sdlError());
    }
#endif
    w->context_ = ctx;
    w->gl_.es = es;
    std::string loadError;
    if (!w->gl_.load(&loadError)) return fail(Failure::NoGl, loadError);
    if (const GLubyte* v = w->gl_.GetString(GL_VERSION)) w->glVersion_ = reinterpret_cast<const char*>(v);
    // Applies to the current context, so it has to follow the context's creation. With 1 a swap
    // waits for the screen's refresh, with 0 it does not.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
#ifdef __EMSCRIPTEN__
    // SDL has just set the canvas to the window's size: the page sizes it again for the screen.
    EM_ASM({
        if (Module.holdoutFit) Module.holdoutFit();
    });
#endif
    return w;
}

// The context goes before the window it was made for. Either may be null when opening stopped
// halfway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

// Window units are what SDL reports the mouse in, drawable pixels are what OpenGL draws: on a
// high-density screen a 1280 x 720 window may have 2560 x 1440 pixels.
WindowGeometry Window::geometry() const {
    WindowGeometry g;
    SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
#ifdef __EMSCRIPTEN__
    // SDL counts the drawable as its window times the device ratio; the canvas is what the page made it.
    emscripten_get_canvas_element_size("#canvas", &g.drawableWidth, &g.drawableHeight);
#else
    SDL_GL_GetDrawableSize(window_, &g.drawableWidth, &g.drawableHeight);
#endif
    if (g.drawableWidth <= 0 || g.drawableHeight <= 0) {
        g.drawableWidth = g.windowWidth;
        g.drawableHeight = g.windowHeight;
    }
    return g;
}

// Empties SDL's queue: pointer events go straight to `pointer`, the rest come back as flags. The
// geometry is read once, before the loop, so a resize handled here counts for positions from the
// next call.
Window::Events Window::poll(PointerInput& pointer) {
    Events out;
    const WindowGeometry g = geometry();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_KEYDOWN:
                // A held key repeats its down event; skipping the repeats makes one press toggle
                // once.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F3) out.toggleStats = true;
                if (e.key.keysym.sym == SDLK_ESCAPE) out.escape = true;
                if (e.key.keysym.sym == SDLK_AC_BACK) out.back = true;
                if (e.key.keysym.sym == SDLK_F11) {
                    // Asks SDL for the present state instead of keeping a copy that could drift
                    // from it.
                    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes up from touches carry this id. The finger cases
                // below already handle those touches, so taking both would count them twice.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer.mouseDown(mouseToScreen(e.button.x, e.button.y, g));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pointer.mouseMove(mouseToScreen(e.motion.x, e.motion.y, g));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer.mouseUp();
                break;
            case SDL_FINGERDOWN:
                // Finger positions come as fractions of the window, not in its units, hence a
                // conversion of their own. The id keeps several fingers apart.
                pointer.fingerDown(e.tfinger.fingerId, fingerToScreen(e.tfinger.x, e.tfinger.y, g));
                break;
            case SDL_FINGERMOTION:
                pointer.fingerMove(e.tfinger.fingerId, fingerToScreen(e.tfinger.x, e.tfinger.y, g));
                break;
            case SDL_FINGERUP:
                pointer.fingerUp(e.tfinger.fingerId);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // The release of a held button or finger may go to another window, which would
                    // leave it pressed here.
                    pointer.releaseAll();
                    out.focusLost = true;
                }
                break;
            default:
                break;
        }
    }
    return out;
}

// Call it after drawing and before present: once the buffers are swapped, the back buffer's
// contents are undefined.
std::vector<unsigned char> Window::readPixels(int* width, int* height) {
    const WindowGeometry g = geometry();
    const int w = g.drawableWidth, h = g.drawableHeight;
    std::vector<unsigned char> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadBuffer(GL_BACK);
    gl_.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads from the bottom row up; images are stored from the top.
    std::vector<unsigned char> out(rows.size());
    const size_t stride = static_cast<size_t>(w) * 4;
    // With three rows, image row 0 comes from row 2, row 1 from itself and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * stride], &rows[static_cast<size_t>(h - 1 - y) * stride],
                    stride);
    // Blending leaves arbitrary alpha in the frame, which would show as see-through patches in the
    // image.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    *width = w;
    *height = h;
    return out;
}

void Window::present() { SDL_GL_SwapWindow(window_); }

// Expects tightly packed rows from the top down, four bytes a pixel, as readPixels returns them.
bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string* error) {
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = path + ": cannot write the screenshot";
        return false;
    }
    return true;
}

}  // namespace holdout::frontend
