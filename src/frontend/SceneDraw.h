#pragma once
// What one frame draws, read from a scene: instances of the primitive shapes, soft ground shadows,
// particles and lines, and the user interface as flat quads. Built on the CPU without OpenGL, so the
// renderer only uploads and draws it (one draw per shape).
//
// World canvases (the labels and sliders over forts and unlock points) face the camera: an element's
// place in its canvas's own frame counts in reference pixels of `worldScale` metres each. They are
// drawn with the user interface, over the world, at the size their distance gives them.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "frontend/Matrix.h"
#include "frontend/SeeThrough.h"
#include "frontend/Shapes.h"

namespace holdout {
class Scene;
}

namespace holdout::frontend {

class Font;

// `color[3]` above 1 marks a self-lit instance, as the shapes' shader reads it: kLitWindows plus the
// share of windows lit (a building's walls), or kSelfLit (a lamp's head).
struct MeshInstance {
    float pos[3];
    float rot[4];
    float scale[3];
    float color[4];
};
constexpr float kLitWindows = 2, kSelfLit = 3;

// A see-through shape, drawn in its place in the back-to-front order.
struct SeeThroughShape {
    Shape shape;
    MeshInstance instance;
    float depth;  // along the view, from the eye
};

// A point light as the shapes' shader takes it: place and range, colour times intensity.
struct PointLightView {
    float pos[4];    // x, y, z, range in metres
    float color[4];  // r, g, b, unused
};

// Unlit world geometry: shadows, particles, lines. `soft` 1 makes a round spot of uv (-1..1).
struct WorldVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
    float soft;
};

// User interface quads in pixels. `lx, ly` are the point's place in the element's own rectangle
// (pixels from its centre; atlas coordinates for text), `hx, hy` the rectangle's half size.
struct HudVertex {
    float x, y;
    float lx, ly;
    float hx, hy;
    float r, g, b, a;
    float kind, method, amount;
};

// Shapes of user interface quads, as the HUD shader reads them.
enum class HudKind { Rect = 0, Circle = 1, Ring = 2, Arrow = 3, RoundRect = 4, Text = 5, Vignette = 6 };
// Fill methods of images.
enum class HudFill { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

struct CameraView {
    bool found = false;
    Vec3 eye{0, 20, -20};
    Quat rotation = Quat::euler(45, 0, 0);
    float fieldOfView = 60, nearClip = 0.3f, farClip = 500;
    Color background{0.45f, 0.6f, 0.75f, 1};
};

struct DrawList {
    static constexpr int kMaxLights = 8;
    static constexpr int kFlashLights = 3;  // of them, kept for flashes and fire

    CameraView camera;  // the eye shaken, where a shake runs
    Vec3 lightDirection = Vec3{0.3f, -1, 0.4f}.normalized();
    Color lightColor = Color::white();  // the scene light's, as the rules set it
    Color sunlight = Color::white();    // the light drawn: the hour's dusk or night over it
    // How far the view has gone from day (0) into night (1): dusk and dawn lie between.
    float darkness = 0;
    float lampsLit = 0;                    // street lamps, headlights and lit windows: 0 off, 1 fully lit
    Color horizon{0.45f, 0.6f, 0.75f, 1};  // the clear colour and what the far shapes fade into
    float fogStart = 72, fogEnd = 160;     // metres along the view
    std::vector<PointLightView> lights;    // at most kMaxLights, the nearest to the survivor
    Mat4 viewProjection;
    std::vector<MeshInstance> opaque[static_cast<int>(Shape::Count)];
    // Opaque shapes mirrored by a negative scale: their triangles wind the other way.
    std::vector<MeshInstance> mirrored[static_cast<int>(Shape::Count)];
    std::vector<SeeThroughShape> transparent;  // back to front
    // What stands still and casts a shadow: laid flat on the ground along the light.
    std::vector<MeshInstance> casters[static_cast<int>(Shape::Count)];
    std::vector<WorldVertex> shadows;  // triangles
    std::vector<WorldVertex> effects;  // triangles: particles and lines
    std::vector<WorldVertex> glow;     // triangles: bright particles (fire, flashes), added to the light
    std::vector<HudVertex> hud;        // triangles, in drawing order

    void clear();
    size_t meshCount() const;
};

// The user interface drawn over the scene besides its canvases: the frame-time readout, a notice.
struct Overlay {
    std::vector<std::string> stats;  // lines at the bottom right, when not empty
    std::string notice;              // a message across the top, when not empty
    bool damageNumbers = false;      // hits on figures show the damage as a rising number
};

// What the drawing carries from one frame to the next, never the game's state: the fades of what
// hid the survivor, the start of the last dawn and of the last shake.
struct DrawMemory {
    Fades fades;
    double lastTime = -1;
    bool night = false;
    double dawnStart = -1e9;
    bool cue = false;
    double shakeStart = -1e9;
};

// Fills `out` for the scene as it stands, seen on a screen of this size in pixels. With `memory`,
// what hides the survivor fades over a few frames, a dawn brightens slowly and a hit shakes the
// view; without it, each frame is drawn as if it were the first of a run of still frames.
void buildDrawList(const Scene& scene, Vec2 screen, const Font& font, const Overlay& overlay, DrawList& out,
                   DrawMemory* memory = nullptr);

// Appends a line of text to the HUD, its box from (x0, y0) to (x1, y1) in pixels, aligned "left",
// "center" or "right" and centred vertically.
void addText(std::vector<HudVertex>& hud, const Font& font, const std::string& text, float pixelSize,
             bool bold, const Color& color, const std::string& align, float x0, float y0, float x1, float y1);
// Appends a quad: centre, half size, rotation (radians, counter-clockwise), colour and shape.
void addQuad(std::vector<HudVertex>& hud, Vec2 centre, Vec2 half, float angle, const Color& color,
             HudKind kind, HudFill fill = HudFill::None, float amount = 1);

}  // namespace holdout::frontend
