#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, or OpenGL ES 3.0 where that is what the
// platform offers.

#include <memory>
#include <string>

#include "frontend/Gl.h"
#include "frontend/PointerInput.h"

struct SDL_Window;

namespace holdout::frontend {

struct WindowOptions {
    std::string title = "holdout";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

class Window {
public:
    enum class Failure { None, NoDisplay, NoGl };

    // Opens the window; on failure returns null, says why (`failure`) and gives SDL's reason.
    // The "offscreen" video driver counts as a display only when asked for by SDL_VIDEODRIVER.
    static std::unique_ptr<Window> open(const WindowOptions& options, Failure* failure, std::string* reason);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Gl& gl() { return gl_; }
    const std::string& glVersion() const { return glVersion_; }
    WindowGeometry geometry() const;

    // What the events since the last call asked for.
    struct Events {
        bool quit = false;
        bool toggleStats = false;
        bool escape = false;     // Escape was pressed
        bool back = false;       // a phone's Back action (SDL's AC_BACK)
        bool focusLost = false;  // the window lost the keyboard focus
    };
    // Feeds mouse and touch events to the input; returns the other requests. F3 toggles the
    // frame-time readout, F11 full screen; closing the window quits. Escape and Back are the game's.
    Events poll(PointerInput& pointer);

    // The drawable's pixels, rows from the top, RGBA; read from the frame just drawn.
    std::vector<unsigned char> readPixels(int* width, int* height);
    void present();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Gl gl_;
    std::string glVersion_;
};

// Writes RGBA pixels (rows from the top) as a PNG; false with a reason on failure.
bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string* error);

}  // namespace holdout::frontend
