/*
 * Turns a scene into the lists a renderer needs for one frame: mesh instances by shape, shadow
 * casters, soft spots, lights, effect triangles and interface quads. A Collector made for a single
 * call first reads the camera, light and hour, then walks the object tree with poses it composes
 * itself, so that animation and held things show without changing the scene. The walk only gathers
 * lights, blobs and canvases; later steps sort them and turn them into output, so the order of
 * calls in run() matters. What must last between frames (fades, the shake's start, the dawn's
 * start) lives in an optional DrawMemory. The interface comes last, as quads and glyphs appended
 * in the order they should lie on each other.
 */
#include "frontend/SceneDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/math/Hash.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Figure.h"
#include "engine/render/KeepInView.h"
#include "engine/render/Light.h"
#include "engine/render/LitWindows.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/Sky.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/FigureDraw.h"
#include "frontend/Font.h"
#include "frontend/Icons.h"

namespace holdout::frontend {

// The per-shape arrays keep their length, since they are indexed by Shape; only the lists inside
// them are emptied. A cleared vector keeps its capacity, so a DrawList reused every frame soon
// stops allocating.
void DrawList::clear() {
    for (auto& v : opaque) v.clear();
    for (auto& v : mirrored) v.clear();
    transparent.clear();
    for (auto& v : casters) v.clear();
    lights.clear();
    shadows.clear();
    effects.clear();
    glow.clear();
    hud.clear();
}

// Casters are left out: each is a second copy of an instance already counted as opaque, mirrored
// or transparent.
size_t DrawList::meshCount() const {
    size_t n = 0;
    for (auto& v : opaque) n += v.size();
    for (auto& v : mirrored) n += v.size();
    return n + transparent.size();
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Matches the exact type by the address of its static type object, so a class derived from T gives
// null. Where a whole family is wanted, as with UIElement, the code below uses dynamic_cast
// instead.
template <class T>
const T* as(const Component& c) {
    return &c.type() == &T::staticType() ? static_cast<const T*>(&c) : nullptr;
}

// A world pose as drawn. It can differ from the object's own transform, because shown animation
// and a figure's hands are worked in during the walk.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
};

// The local position is scaled by the parent, then turned, then shifted: with an unturned parent
// at x = 10 and scale 2, a child at local x = 3 lands at 16. Scales multiply axis by axis, so no
// shear arises.
Pose compose(const Pose& parent, const Vec3& lp, const Quat& lr, const Vec3& ls) {
    return {parent.position + parent.rotation * holdout::scale(parent.scale, lp), parent.rotation * lr,
            holdout::scale(parent.scale, ls)};
}

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Gives a at t = 0 and b at t = 1; t is not clamped, so callers keep it in range.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// An eased step from 0 at e0 to 1 at e1, flat at both ends: a quarter of the way gives 0.156,
// halfway 0.5. The edges must differ, or the division breaks down.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The drawn sunlight deep in the night, and the tint of a low sun.
constexpr Color kNightSun{0.045f, 0.052f, 0.095f, 1};
constexpr Color kDuskTint{0.95f, 0.6f, 0.42f, 1};
// Street lamps and headlights come on as the view darkens past this.
constexpr float kLampsOn = 0.35f;
// How much of a light the ground's pool under it adds: the lit vertices carry the rest, and a pool at
// full strength washes the night out.
constexpr float kPoolStrength = 0.6f;
// How much of a pool's light the ground gives back (its grey).
constexpr float kGroundAlbedo = 0.32f;
// The view's darkness from which the point lights are drawn at all.
constexpr float kLightsFrom = 0.02f;
// How long a flash lights its surroundings at least.
constexpr float kFlashSeconds = 0.15f;
// A shape this small that holds a kept point is what the survivor is busy with: it stays solid.
constexpr float kBusyWithSize = 2.5f;

float luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

void pushVertex(std::vector<WorldVertex>& out, const Vec3& p, const Color& c, float u, float v, float soft) {
    out.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v, soft});
}

// A quad of two triangles from its four corners in order (any winding: these draw two-sided).
void pushQuad(std::vector<WorldVertex>& out, const Vec3 (&p)[4], const Color& c, float soft) {
    // The corners run from -1 to 1 with the centre at 0, 0, so the length of (u, v) tells how far
    // out a point of the quad lies.
    const float uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i : {0, 1, 2, 0, 2, 3}) pushVertex(out, p[i], c, uv[i][0], uv[i][1], soft);
}

// Serves one run only: the lists gathered on the way (lamps, blobs, canvases) are not emptied by
// run(), so a second run would add everything twice. It keeps references to the scene, font and
// output, which must outlive it.
class Collector {
public:
    Collector(const Scene& scene, Vec2 screen, const Font& font, DrawList& out, DrawMemory* memory)
        : scene_(scene), screen_(screen), font_(font), out_(out), memory_(memory) {}

    // The order carries data. The shake must be found before the camera, the camera's background
    // and far clip and the light's colour before the hour, and the view's axes before the walk,
    // which builds particles with them. Flashes are gathered by the walk, so the lights are chosen
    // after it, and the pools are made from the chosen lights.
    void run(const Overlay& overlay) {
        out_.clear();
        // The one moment that particles, shake, dawn and fades are measured against in this frame.
        now_ = scene_.clock().time + scene_.clock().deltaTime;
        if (memory_) {
            // The first frame, with a negative lastTime, takes no step. The clamp keeps a long
            // pause from finishing a fade at once and a clock that went back from giving a
            // negative step.
            fadeStep_ = memory_->lastTime < 0
                            ? 0
                            : std::clamp(static_cast<float>(now_ - memory_->lastTime), 0.0f, 0.1f);
            memory_->lastTime = now_;
        }
        findDrawingParts();
        findCamera();
        findLight();
        findHour();
        // Made after findCamera, since it takes in the view's matrix and axes, and before the
        // walk, which hands it to each figure.
        figures_ = {now_, out_.viewProjection, camRight_, camUp_, screen_, &font_, overlay.damageNumbers};
        for (const GameObject* root : scene_.roots()) visit(*root, Pose{});
        finishSeeThrough();
        chooseLights();
        addPools();
        addShadows();
        addWorldCanvases();
        // Canvases with the same sortOrder keep the order in which the walk met them. They follow
        // the world canvases in the HUD list, and the overlay follows them.
        std::stable_sort(screenCanvases_.begin(), screenCanvases_.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
        for (const Canvas* c : screenCanvases_) drawScreenTree(c->gameObject());
        addOverlay(overlay);
    }

private:
    // What only changes the drawing: the kept-in-view objects, the sky, the shake, the lamps.
    void findDrawingParts() {
        // Goes over the component list rather than the tree, because these parts must be known
        // before the walk begins. The first enabled Sky and CameraShake win; point lights and kept
        // points add up.
        for (const Component* c : scene_.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* k = as<KeepInView>(*c)) {
                // keptPoints fills this buffer and returns how many points it wrote, so it must
                // not write more than five.
                Vec3 pts[5];
                const int n = keptPoints(k->gameObject().position(), k->radius, pts);
                kept_.insert(kept_.end(), pts, pts + n);
            } else if (const auto* sky = as<Sky>(*c)) {
                if (!sky_) sky_ = sky;
            } else if (const auto* sh = as<CameraShake>(*c)) {
                if (!shake_) shake_ = sh;
            } else if (const auto* pl = as<PointLight>(*c)) {
                lamps_.push_back(pl);
            }
        }
        // The first kept point is what the lights are ranked by; without one, chooseLights picks a
        // point ahead of the camera.
        if (!kept_.empty()) focus_ = kept_[0];
    }

    // Without an active main camera the view stays as it is in the output, and the matrix and axes
    // are still worked out from it for the steps that follow.
    void findCamera() {
        CameraView& v = out_.camera;
        if (const GameObject* cam = scene_.mainCamera(); cam && cam->activeInHierarchy())
            if (const Camera* c = cam->getComponent<Camera>()) {
                v.found = true;
                v.eye = cam->position();
                v.rotation = cam->rotation();
                // The limits keep the projection finite: an angle of 0 or 180 degrees would break
                // the tangent below, and the far plane must lie beyond the near one.
                v.fieldOfView = std::clamp(c->fieldOfView, 1.0f, 170.0f);
                v.nearClip = std::max(c->nearClip, 0.01f);
                v.farClip = std::max(c->farClip, v.nearClip + 1);
                v.background = c->background;
                // Needs the rotation set above, and must come before the matrix is built, so that
                // the world, the figures and the world canvases shake together.
                addShake(v);
            }
        const float aspect = screen_.y > 0 ? screen_.x / screen_.y : 1;
        // The projection's vertical scale: 1 at a field of view of 90 degrees, about 1.73 at 60.
        // drawWorldTree uses it to turn metres into pixels.
        projScale_ = 1 / std::tan(v.fieldOfView * 0.5f * kDegToRad);
        out_.viewProjection =
            Mat4::perspective(v.fieldOfView, aspect, v.nearClip, v.farClip) * Mat4::view(v.eye, v.rotation);
        camRight_ = v.rotation.right();
        camUp_ = v.rotation.up();
        camForward_ = v.rotation.forward();
    }

    // A hit's shake: an offset of the eye, largest at the hit and gone after the shake's seconds.
    void addShake(CameraView& v) {
        // The start is noticed by comparing the cue with the last frame's, so without a memory
        // there is no shake.
        if (!memory_ || !shake_) return;
        const bool cue = shake_->cue && shake_->cue->activeInHierarchy();
        // Only the change from inactive to active starts a shake; a cue that stays active does not
        // restart it.
        if (cue && !memory_->cue) memory_->shakeStart = now_;
        memory_->cue = cue;
        const auto t = static_cast<float>(now_ - memory_->shakeStart);
        // Also covers a shake of zero seconds, which would otherwise divide by zero below.
        if (t < 0 || t >= shake_->seconds) return;
        // The strength falls with the square of the time left: halfway through, a quarter of it
        // remains.
        const float k = shake_->strength * (1 - t / shake_->seconds) * (1 - t / shake_->seconds);
        // The two axes swing at different rates, so the eye jitters instead of circling.
        v.eye += v.rotation.right() * (k * std::sin(t * 71)) + v.rotation.up() * (k * std::cos(t * 53));
    }

    // The first active light counts as the sun and any others are ignored. Its intensity is
    // multiplied into the colour here, so later steps need only the colour.
    void findLight() {
        for (const Component* c : scene_.components())
            if (const Light* l = as<Light>(*c); l && l->isActiveAndEnabled()) {
                out_.lightDirection = l->gameObject().forward().normalized();
                const float k = l->intensity;
                out_.lightColor = {l->color.r * k, l->color.g * k, l->color.b * k, 1};
                // The rules switch the light between the day's colour and the night's violet.
                night_ = l->color.b > l->color.r;
                return;
            }
    }

    // Day, dusk, night and dawn from the light's colour and the day gauge; the sunlight drawn, the
    // horizon and the fog that go with them. Without a sky the light is drawn as it is.
    void findHour() {
        const Color& lc = out_.lightColor;
        out_.sunlight = lc;
        // The horizon is the camera's background dimmed by the light, but never brightened past
        // it. The fog ends at the far clip or at 160, whichever is nearer, and starts at 45
        // percent of that: a far clip of 100 gives 45 to 100.
        if (!sky_) {
            const Color& bg = out_.camera.background;
            out_.horizon = {bg.r * std::min(lc.r, 1.0f), bg.g * std::min(lc.g, 1.0f),
                            bg.b * std::min(lc.b, 1.0f), 1};
            out_.fogEnd = std::min(out_.camera.farClip, 160.0f);
            out_.fogStart = out_.fogEnd * 0.45f;
            return;
        }
        // Darkness runs from 0 by day to 1 at night, and the colours below follow from it.
        float d = 0;
        if (night_) {
            d = 1;
        } else if (const GameObject* g = sky_->gauge; g && g->activeInHierarchy()) {
            if (const Image* fill = g->getComponent<Image>()) {
                // A share of zero would make both edges of the step equal, hence the floor. With a
                // share of 0.25, a gauge filled to 0.875 is halfway through dusk and gives 0.5.
                const float share = std::max(sky_->duskShare, 1e-3f);
                d = smooth(1 - share, 1, fill->fillAmount());
            }
        }
        if (memory_) {
            // Dawn begins on the frame in which the light leaves its night colour. From there the
            // darkness eases from 1 to 0 over dawnSeconds; the larger of this and the gauge's dusk
            // is kept.
            if (memory_->night && !night_) memory_->dawnStart = now_;
            memory_->night = night_;
            const auto since = static_cast<float>(now_ - memory_->dawnStart);
            if (!night_ && since >= 0 && since < sky_->dawnSeconds)
                d = std::max(d, 1 - smooth(0, sky_->dawnSeconds, since));
        }
        // Peaks at 1 when d is 0.5 and is 0 at full day and full night, so the dusk colours show
        // only in between: d = 0.25 gives 0.75.
        const float warm = 4 * d * (1 - d);
        out_.darkness = d;
        out_.lampsLit = smooth(kLampsOn, kLampsOn + 0.4f, d);
        // The square holds the daylight back from the night: at d = 0.5 only a quarter of the way
        // is gone. At d = 1 the result is exactly kNightSun, whatever colour the scene's light
        // has.
        out_.sunlight = mix(mix(lc, mul(lc, kDuskTint), warm), kNightSun, d * d);
        out_.horizon = mix(mix(sky_->horizon, sky_->nightHorizon, d), sky_->duskHorizon, warm * 0.85f);
        out_.fogStart = sky_->fogStart;
        out_.fogEnd = sky_->fogEnd;
    }

    // Walks depth first and hands each child the pose its parent is drawn at. What an object adds
    // to swings_, replaced_ and held_ holds for its own subtree only: the marks remember the
    // lengths, and the lists are cut back to them at the end.
    void visit(const GameObject& o, const Pose& parentPose) {
        if (!o.activeSelf()) return;
        const Figure* figure = figureShownOn(o);
        // A held object gets another parent pose; its own local transform still applies on top of
        // it.
        const Pose parent = carried(o, parentPose);
        Vec3 lp = o.localPosition();
        Quat lr = o.localRotation();
        Vec3 ls = o.localScale();
        // Turns given by an Animator further up for this very object. Multiplied on the right,
        // they turn it about its own axes.
        for (const auto& [obj, q] : swings_)
            if (obj == &o) lr = lr * q;
        // Taken before this object's Animator adds its swings, so that the cut at the end removes
        // exactly those.
        const size_t swingMark = swings_.size();
        if (const Animator* an = o.getComponent<Animator>(); an && an->isActiveAndEnabled()) {
            MotionPose m = an->motionPose();
            // A figure moves its own body; only the shown scale (a pulse) is kept.
            if (!figure) {
                // The offset is turned by the rotation as it stands before the motion's own, so it
                // runs along the object's resting axes.
                lp += lr * m.offset;
                lr = lr * m.rotation;
            }
            ls = holdout::scale(ls, m.scale);
            // Kept by object and applied once the walk reaches them, since their own poses are
            // composed there.
            for (const auto& ch : m.children) swings_.emplace_back(ch.object, ch.rotation);
        }
        const Pose p = compose(parent, lp, lr, ls);
        const size_t replacedMark = replaced_.size(), heldMark = held_.size();
        // Before the lookup below, so that a figure can replace the very object it sits on.
        if (figure) addFigureOf(*figure, p);
        const Replaced* shownAs = replacedAs(o);
        if (shownAs) ++(shownAs->faint ? faint_ : hidden_);
        for (const auto& comp : o.components()) {
            const Component& c = *comp;
            if (const MeshRenderer* m = as<MeshRenderer>(c)) {
                // Being replaced hides meshes only: particles, lines and canvases on the same
                // object or below it still show.
                if (m->enabled() && hidden_ == 0) addMesh(*m, p);
            } else if (const ParticleEffect* e = as<ParticleEffect>(c)) {
                addParticles(*e, p);
            } else if (const LineRenderer* l = as<LineRenderer>(c)) {
                if (l->enabled()) addLine(*l);
            } else if (const Canvas* cv = as<Canvas>(c)) {
                // Only noted here. World canvases must first be sorted by depth and screen
                // canvases by sortOrder, and both are then walked again as interface trees.
                if (cv->enabled()) (cv->worldSpace ? worldCanvases_ : screenCanvases_).push_back(cv);
            }
        }
        for (const GameObject* ch : o.children()) visit(*ch, p);
        if (shownAs) --(shownAs->faint ? faint_ : hidden_);
        replaced_.resize(replacedMark);
        held_.resize(heldMark);
        swings_.resize(swingMark);
    }

    // ---- figures

    void addFigureOf(const Figure& f, const Pose& p) {
        // Draws the figure and returns two hand moves, one for things aimed and one for things
        // merely carried; the loop below gives each held object the one that suits it.
        const HeldMoves moves = addFigure(f, {p.position, p.rotation, p.scale}, figures_, out_);
        for (const GameObject* r : f.replaces)
            if (r) replaced_.push_back({r, f.seeThrough});
        for (const GameObject* h : f.held) {
            if (!h) continue;
            // An object must be listed in held to follow a hand at all; being in aimWith as well
            // only selects which move it gets.
            const bool aimed = std::find(f.aimWith.begin(), f.aimWith.end(), h) != f.aimWith.end();
            held_.push_back({h, {p.position, p.rotation, p.scale}, aimed ? moves.aimed : moves.carried});
        }
    }

    // An object whose place a figure takes: its meshes are left out, or drawn faint if the figure
    // is see-through.
    struct Replaced {
        const GameObject* object;
        bool faint;
    };
    // Null means the object is shown as itself. The first match wins, so an outer figure's entry
    // goes before an inner one's.
    const Replaced* replacedAs(const GameObject& o) const {
        for (const Replaced& r : replaced_)
            if (r.object == &o) return &r;
        return nullptr;
    }

    // The pose a held object hangs from, worked out from the figure's pose, the hand's move and
    // the usual parent pose. Anything not held keeps its parent's pose unchanged.
    Pose carried(const GameObject& o, const Pose& parent) const {
        for (const Held& h : held_)
            if (h.object == &o) {
                const FigureFrame w =
                    carriedFrame(h.figure, h.hand, {parent.position, parent.rotation, parent.scale});
                return {w.position, w.rotation, w.scale};
            }
        return parent;
    }

    void addMesh(const MeshRenderer& m, const Pose& p) {
        Color c = m.material();
        // Caps the alpha instead of setting it, so that a material already fainter than this stays
        // so.
        if (faint_ > 0) c.a = std::min(c.a, 0.3f);
        if (c.a <= 0.004f) return;
        const Vec3& s = p.scale;
        // A shape flattened to nothing on an axis is dropped, a Plane included, so the sign test
        // for mirrored shapes below never meets a zero scale.
        if (std::fabs(s.x) < 1e-4f || std::fabs(s.y) < 1e-4f || std::fabs(s.z) < 1e-4f) return;
        const Shape shape = shapeFromName(m.shape);
        const auto si = static_cast<size_t>(shape);
        MeshInstance inst{{p.position.x, p.position.y, p.position.z},
                          {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w},
                          {s.x, s.y, s.z},
                          {c.r, c.g, c.b, c.a}};
        // Things that move (animated bodies, rigid bodies) get a soft spot under them; what stands
        // still casts its own shape along the light, and fades while it hides the survivor.
        const GameObject* owner = nullptr;
        // An owner means the shape moves. It also gathers the meshes of one body, so that they
        // share a single soft spot instead of darkening the ground several times.
        if (m.skinned) {
            const Animator* an = m.getComponentInParent<Animator>();
            owner = an ? &an->gameObject() : &m.gameObject();
        } else if (const Rigidbody* rb = m.getComponentInParent<Rigidbody>()) {
            owner = &rb->gameObject();
        }
        // Moving bodies do not fade, nor do planes, which would otherwise vanish from under the
        // survivor. A full fade multiplies the alpha by kSeeThroughAlpha, and no fade leaves it
        // alone.
        if (!owner && shape != Shape::Plane && !kept_.empty()) {
            const float fade = seeThrough(m, shape, p);
            inst.color[3] = c.a * (1 - fade * (1 - kSeeThroughAlpha));
        }
        if (inst.color[3] < 0.99f) {
            // Depth along the view direction, which finishSeeThrough sorts by.
            const float depth = dot(p.position - out_.camera.eye, camForward_);
            out_.transparent.push_back({shape, inst, depth});
        } else {
            // Comes after the alpha test, because it may replace the alpha with a code. An odd
            // number of negative scales turns a shape's faces inside out, so such shapes go to a
            // list of their own: (-1, 1, 1) is mirrored, (-1, -1, 1) is not.
            markSelfLit(m, inst);
            (s.x * s.y * s.z < 0 ? out_.mirrored : out_.opaque)[si].push_back(inst);
        }
        if (!m.castShadow) return;
        if (!owner) {
            // Tests the material's alpha, not the faded one, and puts it back in the copy: a wall
            // that fades before the survivor keeps its shadow, and a self-lit code does not reach
            // the casters.
            if (c.a >= 0.99f && shape != Shape::Plane) {
                inst.color[3] = c.a;
                out_.casters[si].push_back(inst);
            }
            return;
        }
        // Half the shape's footprint after turning; the unturned half sizes serve as a lower
        // bound.
        Vec3 half = p.rotation * Vec3{s.x * 0.5f, 0, s.z * 0.5f};
        const float radius =
            std::max({std::fabs(half.x), std::fabs(half.z), std::fabs(s.x) * 0.5f, std::fabs(s.z) * 0.5f});
        const float bottom = p.position.y - std::fabs(s.y) * 0.5f;
        // A body of several meshes keeps one blob with the widest radius and the lowest bottom,
        // centred on the owner and not on the mesh.
        for (auto& b : blobs_)
            if (b.owner == owner) {
                b.radius = std::max(b.radius, radius);
                b.y = std::min(b.y, bottom);
                return;
            }
        blobs_.push_back({owner, owner->position(), radius, bottom});
    }

    // How far a still shape has faded: it hides a kept point and is not what the survivor is busy with.
    float seeThrough(const MeshRenderer& m, Shape shape, const Pose& p) {
        // The largest side decides whether the shape is small enough to be something the survivor
        // is working at.
        const float size = std::max({std::fabs(p.scale.x), std::fabs(p.scale.y), std::fabs(p.scale.z)});
        bool hides = false;
        for (const Vec3& k : kept_) {
            // Holding any kept point outweighs hiding others, so the search ends at once: a crate
            // of size 2 around a kept point stays solid even if it covers another.
            if (size <= kBusyWithSize && holdsPoint(shape, p.position, p.rotation, p.scale, k)) {
                hides = false;
                break;
            }
            hides = hides || hidesPoint(shape, p.position, p.rotation, p.scale, out_.camera.eye, k);
        }
        if (!memory_) return hides ? 1.0f : 0.0f;
        // The fade is remembered by the renderer's address and moves by this frame's step; without
        // a memory it jumps straight to its end.
        return memory_->fades.step(&m, hides, fadeStep_);
    }

    // Runs after the walk, when each still shape has taken its step. Far shapes go first so that
    // nearer ones blend over them, and equal depths keep the walk's order so that they do not swap
    // between frames.
    void finishSeeThrough() {
        if (memory_) memory_->fades.endFrame();
        std::stable_sort(
            out_.transparent.begin(), out_.transparent.end(),
            [](const SeeThroughShape& a, const SeeThroughShape& b) { return a.depth > b.depth; });
    }

    // Lit windows on a building's walls; a lamp's head glowing in its own light.
    void markSelfLit(const MeshRenderer& m, MeshInstance& inst) const {
        // An opaque shape has no use for its alpha, so the slot carries a code instead. Windows
        // add half their share to the base: a share of 0.4 gives kLitWindows + 0.2. Windows win
        // over a lamp on the same object.
        const GameObject& o = m.gameObject();
        if (const LitWindows* w = o.getComponent<LitWindows>(); w && w->isActiveAndEnabled()) {
            inst.color[3] = kLitWindows + std::clamp(w->share, 0.0f, 1.0f) * 0.5f;
        } else if (const PointLight* l = o.getComponent<PointLight>(); l && l->isActiveAndEnabled()) {
            if (lampLevel(*l) > 0) inst.color[3] = kSelfLit;
        }
    }

    // Zero when the object the lamp depends on is inactive. Night lamps follow the hour, so
    // findHour must have run; the rest burn at full level.
    float lampLevel(const PointLight& l) const {
        if (l.onWhile && !l.onWhile->activeInHierarchy()) return 0;
        return l.night ? out_.lampsLit : 1.0f;
    }

    void addLight(std::vector<PointLightView>& to, const Vec3& at, const Color& c, float strength,
                  float range) {
        // The range travels in the fourth place of the position and the strength is multiplied
        // into the colour; take() and addPools() read them from there. Lights too weak to see do
        // not use up a slot.
        if (strength <= 0.01f || range <= 0) return;
        to.push_back({{at.x, at.y, at.z, range}, {c.r * strength, c.g * strength, c.b * strength, 0}});
    }

    // The lights nearest to the survivor (or the middle of the view), as many as the shader takes.
    // By day the sun outshines them all: the lights are drawn from the dusk on.
    void chooseLights() {
        // This also drops the flashes gathered in the walk, so by day a shot lights nothing around
        // it.
        if (out_.darkness <= kLightsFrom) return;
        for (const PointLight* l : lamps_)
            addLight(lampLights_, l->gameObject().position(), l->color, l->intensity * lampLevel(*l),
                     l->range);
        if (kept_.empty()) focus_ = out_.camera.eye + camForward_ * 20;
        // Flashes have slots of their own, so that a shot does not put out a lamp for a frame.
        take(lampLights_, DrawList::kMaxLights - DrawList::kFlashLights);
        // The limit is on the whole list, so flashes can also fill slots the lamps left free. The
        // lamps must therefore be taken first.
        take(flashLights_, DrawList::kMaxLights);
    }

    void take(std::vector<PointLightView>& from, int upTo) {
        // The distance from the focus to the edge of the light's range, negative inside it. A
        // light 10 away with range 12 scores -2 and goes before one 5 away with range 4, which
        // scores 1.
        auto reach = [&](const PointLightView& v) {
            const Vec3 d = Vec3{v.pos[0], v.pos[1], v.pos[2]} - focus_;
            return d.length() - v.pos[3];
        };
        std::stable_sort(from.begin(), from.end(), [&](const PointLightView& a, const PointLightView& b) {
            return reach(a) < reach(b);
        });
        for (const PointLightView& v : from) {
            // The list is sorted, so the first light out of reach ends the search.
            if (static_cast<int>(out_.lights.size()) >= upTo || reach(v) > 45) break;
            out_.lights.push_back(v);
        }
    }

    // Each light's pool on the ground, added to the light beneath as a soft spot: the ground's faces
    // are too large to be lit per corner. An octagon round the pool, out to where its light has all
    // but gone: the pools are most of what a night frame blends.
    void addPools() {
        const float c8 = std::cos(kPi / 8);
        for (const PointLightView& l : out_.lights) {
            // The ground is taken to lie at height 0. The floor on h gives a light at or under the
            // ground a pool as well.
            const float h = std::max(l.pos[1], 0.3f), r = l.pos[3];
            // Such a light hangs too high for its range to touch the ground.
            if (h >= r) continue;
            // A sphere of range r cuts the ground in a circle of radius sqrt(r * r - h * h), of
            // which 85 percent is drawn: r = 5 and h = 3 give 4, so 3.4. The light's colour is
            // then scaled by 0.64 squared times the two constants, about 0.079.
            const float radius = 0.85f * std::sqrt(r * r - h * h);
            const float k = (1 - h * h / (r * r)) * (1 - h * h / (r * r)) * kGroundAlbedo * kPoolStrength;
            const Color c{l.color[0] * k, l.color[1] * k, l.color[2] * k, 1};
            // Slightly above the ground, so that the two surfaces do not fight for the same depth.
            const Vec3 at{l.pos[0], 0.02f, l.pos[2]};
            // The corners lie 1 / cos(22.5 degrees) out, so that the octagon holds the whole circle.
            for (int s = 0; s < 8; ++s) {
                const float a0 = static_cast<float>(s) * kPi / 4, a1 = a0 + kPi / 4;
                const float u0 = std::cos(a0) / c8, v0 = std::sin(a0) / c8;
                const float u1 = std::cos(a1) / c8, v1 = std::sin(a1) / c8;
                pushVertex(out_.glow, at, c, 0, 0, 1);
                pushVertex(out_.glow, at + Vec3{u0, 0, v0} * radius, c, u0, v0, 1);
                pushVertex(out_.glow, at + Vec3{u1, 0, v1} * radius, c, u1, v1, 1);
            }
        }
    }

    // Waits for the end of the walk, since any mesh may still widen its owner's blob. The spot
    // lies just above the body's lowest point and is somewhat wider than the body: a radius of 0.5
    // becomes 0.775.
    void addShadows() {
        const Color shade{0, 0, 0, 0.38f};
        for (const auto& b : blobs_) {
            const float r = b.radius * 1.35f + 0.1f;
            const float y = b.y + 0.02f;
            const Vec3 c{b.centre.x, y, b.centre.z};
            const Vec3 q[4] = {c + Vec3{-r, 0, -r}, c + Vec3{r, 0, -r}, c + Vec3{r, 0, r},
                               c + Vec3{-r, 0, r}};
            pushQuad(out_.shadows, q, shade, 1);
        }
    }

    // Fire, flashes and explosions light their surroundings: a burst's light is brightest as it starts
    // and lingers a little after its particles, so that a muzzle flash of a few frames reads.
    void addFlashLight(const ParticleEffect& e, const Pose& p, double elapsed) {
        if (!(e.color.r > 0.8f && luminance(e.color) > 0.5f)) return;
        float left = 1;
        if (e.loop) {
            if (!e.isPlaying()) return;
        } else {
            if (!e.isPlaying() && elapsed < e.duration) return;  // stopped early
            // A burst with a lifetime of 0.05 seconds still shines for 0.15, at half strength
            // after 0.075.
            const float glow = std::max(e.lifetime, kFlashSeconds);
            if (elapsed >= glow) return;
            left = 1 - static_cast<float>(elapsed) / glow;
        }
        // The range grows with how far the particles fly, within limits: speed 4 over a lifetime
        // of 1 gives 7.
        addLight(flashLights_, p.position, e.color, 1.8f * left,
                 std::clamp(3 + e.speed * e.lifetime, 5.0f, 12.0f));
    }

    // Nothing is simulated or stored: each particle's place is worked out anew from its number,
    // the start time and a hash, so any moment can be drawn on its own. A negative start time, no
    // particles or no lifetime draws nothing.
    void addParticles(const ParticleEffect& e, const Pose& p) {
        if (e.startTime() < 0 || e.count <= 0 || e.lifetime <= 0) return;
        const double elapsed = now_ - e.startTime();
        if (elapsed < 0) return;
        // Before the early returns below, because a burst's light may outlast its particles.
        addFlashLight(e, p, elapsed);
        int first = 0, last = 0;  // particles [first, last) are alive
        if (e.loop) {
            if (!e.isPlaying()) return;
            // A looping effect gives off `count` particles a second, particle k at k / count
            // seconds. With a count of 10 and a lifetime of 2, after 5 seconds numbers 30 to 49
            // are alive.
            const double rate = e.count;
            last = static_cast<int>(std::min(elapsed * rate, 1e6));
            first = std::max(0, static_cast<int>((elapsed - e.lifetime) * rate));
        } else {
            // A burst stopped early vanishes; one that ran its course lets its particles finish.
            if (!e.isPlaying() && elapsed < e.duration) return;
            if (elapsed >= e.lifetime) return;
            last = std::min(e.count, 2000);
        }
        const Vec3 up = (p.rotation * Vec3::up()).normalized();
        // A cross product with a nearly parallel vector shrinks to nothing, so when the effect
        // points up or down another axis serves as the reference.
        const Vec3 side = std::fabs(up.y) < 0.9f ? cross(up, Vec3::up()).normalized()
                                                 : cross(up, Vec3::right()).normalized();
        const Vec3 side2 = cross(up, side);
        // The spread is the angle from the axis to the cone's edge: 0 sends everything along the
        // axis, 180 in every direction.
        const float cosMax = std::cos(std::clamp(e.spread, 0.0f, 180.0f) * kDegToRad);
        // Fixed for one run of the effect, so particles keep their paths from frame to frame,
        // while a restart at another time scatters them anew.
        const uint32_t seed = hashName(e.gameObject().name()) ^ static_cast<uint32_t>(e.startTime() * 1000.0);
        // Fire, flashes and explosions give light: they add to what is behind them and read at night.
        const bool hot = e.color.r > 0.8f && luminance(e.color) > 0.5f;
        std::vector<WorldVertex>& target = hot ? out_.glow : out_.effects;
        for (int k = first; k < last; ++k) {
            const float born = e.loop ? static_cast<float>(k) / static_cast<float>(e.count) : 0;
            const float t = static_cast<float>(elapsed) - born;
            // The range above is cut to whole numbers, so its first particle may already be dead.
            if (t < 0 || t >= e.lifetime) continue;
            const uint32_t h = hash32(seed + static_cast<uint32_t>(k) * 0x9E3779B9u);
            // Choosing the cosine evenly, not the angle, spreads the directions evenly over the
            // cone instead of crowding them at its axis.
            const float cosT = 1 - unitOfHash(h) * (1 - cosMax);
            const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
            const float phi = unitOfHash(hash32(h)) * 2 * kPi;
            const float speed = e.speed * (0.6f + 0.4f * unitOfHash(hash32(h + 1)));
            const Vec3 dir = up * cosT + side * (sinT * std::cos(phi)) + side2 * (sinT * std::sin(phi));
            // Measured from where the effect is now, so the living particles move along with their
            // object.
            const Vec3 pos = p.position + dir * (speed * t) - Vec3::up() * (0.5f * e.gravity * t * t);
            const float life = t / e.lifetime;
            // A particle shrinks to half its size and fades out by its end: halfway through life
            // both its size and its alpha are at 75 percent.
            const float half = e.size * 0.5f * (1 - 0.5f * life);
            Color c = e.color;
            c.a *= 1 - life * life;
            const Vec3 rx = camRight_ * half, ry = camUp_ * half;
            const Vec3 q[4] = {pos - rx - ry, pos + rx - ry, pos + rx + ry, pos - rx + ry};
            pushQuad(target, q, c, 1);
        }
    }

    // The points are used as world positions, without the pose of the object. Each segment gets a
    // quad of its own, with nothing filling the corners between them.
    void addLine(const LineRenderer& l) {
        const auto& pts = l.points;
        const float half = l.width * 0.5f;
        const Vec3 lift{0, 0.05f, 0};
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const Vec3 a = pts[i] + lift, b = pts[i + 1] + lift;
            const Vec3 dir = b - a;
            // Along the ground a line lies flat, like a painted path; a steep one faces the camera.
            const bool flat = std::fabs(dir.y) < 0.7f * dir.length();
            Vec3 side = (flat ? cross(Vec3::up(), dir) : cross(dir, camForward_)).normalized();
            // A segment without length, or a steep one running straight along the view, has no
            // sideways direction and is skipped.
            if (side.sqrLength() == 0) continue;
            side = side * half;
            const Vec3 q[4] = {a - side, b - side, b + side, a + side};
            pushQuad(out_.effects, q, l.color, 0);
        }
    }

    // ---- user interface

    static float angleOf(const GameObject& o) {
        const Vec3 r = o.rotation().right();
        return std::atan2(r.y, r.x);
    }

    // An unknown name falls back to a plain rectangle, and in fillOf below to no fill, which draws
    // the element whole whatever its amount.
    static HudKind kindOf(const std::string& shape) {
        if (shape == "circle") return HudKind::Circle;
        if (shape == "ring") return HudKind::Ring;
        if (shape == "arrow") return HudKind::Arrow;
        if (shape == "roundrect") return HudKind::RoundRect;
        if (shape == "vignette") return HudKind::Vignette;
        return HudKind::Rect;
    }
    static HudFill fillOf(const std::string& m) {
        if (m == "horizontal") return HudFill::Horizontal;
        if (m == "vertical") return HudFill::Vertical;
        if (m == "radial") return HudFill::Radial;
        return HudFill::None;
    }

    // One element drawn with its centre and half size in pixels and `k` pixels per reference pixel.
    // Pass 0 draws the shapes, pass 1 the words, so that an object's text lies on its own image.
    void drawElement(const Component& c, Vec2 centre, Vec2 half, float angle, float k, int pass) {
        auto& hud = out_.hud;
        if (pass == 1) {
            drawWords(c, centre, half, k);
            return;
        }
        if (const Image* im = as<Image>(c)) {
            if (!im->enabled()) return;
            Color col = im->color;
            // A button beside an image shows its state by tinting that image; the Button branch
            // below then draws no shape of its own, even if the image is disabled.
            if (const Button* b = im->getComponent<Button>(); b && b->enabled()) {
                if (b->pressed()) col = mul(col, b->pressedColor);
                if (!b->interactable) col = {col.r * 0.6f, col.g * 0.6f, col.b * 0.6f, col.a};
            }
            if (im->shape == "vignette") {
                // The whole screen, so that the edges it tints are the screen's own.
                addQuad(hud, {screen_.x / 2, screen_.y / 2}, {screen_.x / 2, screen_.y / 2}, 0, col,
                        HudKind::Vignette);
                return;
            }
            addQuad(hud, centre, half, angle, col, kindOf(im->shape), fillOf(im->fillMethod),
                    im->fillAmount());
        } else if (const Icon* ic = as<Icon>(c)) {
            if (ic->enabled()) addIcon(hud, ic->icon, centre, half, angle, ic->tint);
        } else if (const Slider* s = as<Slider>(c)) {
            if (!s->enabled()) return;
            addQuad(hud, centre, half, angle, s->backColor, HudKind::RoundRect);
            // Same rectangle as the back, drawn over it and cut at the value; at 0 addQuad adds
            // nothing and only the back shows.
            addQuad(hud, centre, half, angle, s->fillColor, HudKind::RoundRect, HudFill::Horizontal,
                    s->normalizedValue());
        } else if (const Button* b = as<Button>(c)) {
            if (!b->enabled() || b->gameObject().getComponent<Image>()) return;
            addQuad(hud, centre, half, angle, buttonColor(*b), HudKind::RoundRect);
        }
    }

    // Shared by the button's shape and its label, so that the ink is chosen against the colour
    // really drawn.
    static Color buttonColor(const Button& b) {
        Color bg = b.color;
        if (b.pressed()) bg = mul(bg, b.pressedColor);
        if (!b.interactable) bg = {bg.r * 0.6f, bg.g * 0.6f, bg.b * 0.6f, bg.a};
        return bg;
    }

    // Takes no angle: words move and scale with a motion but stay upright.
    void drawWords(const Component& c, Vec2 centre, Vec2 half, float k) {
        auto& hud = out_.hud;
        if (const Button* b = as<Button>(c)) {
            if (!b->enabled() || b->label.empty()) return;
            const Image* im = b->gameObject().getComponent<Image>();
            const Color bg = im ? im->color : buttonColor(*b);
            // Dark ink on light buttons, white on the rest: a yellow of (1, 0.9, 0.2) has a
            // luminance of about 0.85 and gets dark ink.
            const Color ink = luminance(bg) > 0.6f ? Color{0.1f, 0.1f, 0.12f, 1} : Color::white();
            addText(hud, font_, b->label, b->fontSize * k, true, ink, "center", centre.x - half.x,
                    centre.y - half.y, centre.x + half.x, centre.y + half.y);
        } else if (const Text* t = as<Text>(c)) {
            if (!t->enabled() || t->text.empty()) return;
            addText(hud, font_, t->text, t->fontSize * k, t->bold, t->color, t->align, centre.x - half.x,
                    centre.y - half.y, centre.x + half.x, centre.y + half.y);
        }
    }

    // The shown motion of an animated user interface object (a gauge's shake) moves, scales and turns
    // it and everything under it about its centre.
    struct Motion2D {
        Vec2 centre, offset, scale{1, 1};
        float angle = 0;
        void apply(Vec2& c, Vec2& half, float& a) const {
            // Scales about the centre, then turns, then shifts: with the centre at x = 100 and
            // scale 2, a point at 110 moves to 120. The half size uses absolute scales, because
            // addQuad drops a negative size.
            const Vec2 d{(c.x - centre.x) * scale.x, (c.y - centre.y) * scale.y};
            const float cs = std::cos(angle), sn = std::sin(angle);
            c = {centre.x + offset.x + d.x * cs - d.y * sn, centre.y + offset.y + d.x * sn + d.y * cs};
            half = {half.x * std::fabs(scale.x), half.y * std::fabs(scale.y)};
            a += angle;
        }
    };

    void drawScreenTree(const GameObject& o) {
        if (!o.activeSelf()) return;
        const size_t mark = motions2d_.size();
        if (const Animator* an = o.getComponent<Animator>(); an && an->isActiveAndEnabled()) {
            const MotionPose m = an->motionPose();
            const Vec3 p = o.position(), s = o.lossyScale();
            const Vec3 r = m.rotation.right();
            // The centre is the object's own position, and the offset is brought from its units to
            // the screen's by its scale.
            motions2d_.push_back({{p.x, p.y},
                                  {m.offset.x * s.x, m.offset.y * s.y},
                                  {m.scale.x, m.scale.y},
                                  std::atan2(r.y, r.x)});
        }
        // Both passes run for this object before its children are visited, so a child's shape
        // covers its parent's words.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& comp : o.components()) {
                const auto* e = dynamic_cast<const UIElement*>(comp.get());
                if (!e) continue;
                Vec2 lo, hi;
                e->screenRect(&lo, &hi);
                Vec2 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, half{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2};
                float angle = angleOf(o), k = std::fabs(o.lossyScale().y);
                // From the innermost motion outwards, since an outer one moves what the inner ones
                // have already moved. The font scale follows along, so text grows with its box.
                for (size_t i = motions2d_.size(); i-- > 0;) {
                    motions2d_[i].apply(centre, half, angle);
                    k *= std::fabs(motions2d_[i].scale.y);
                }
                drawElement(*e, centre, half, angle, k, pass);
            }
        for (const GameObject* ch : o.children()) drawScreenTree(*ch);
        motions2d_.resize(mark);
    }

    // World canvases face the camera: an element's place in its canvas (reference pixels) becomes an
    // offset along the camera's right and up, `worldScale` metres per reference pixel.
    void addWorldCanvases() {
        struct Item {
            const Canvas* canvas;
            float depth;
        };
        std::vector<Item> items;
        for (const Canvas* c : worldCanvases_) {
            const Vec3 d = c->gameObject().position() - out_.camera.eye;
            items.push_back({c, dot(d, camForward_)});
        }
        // Far canvases first, so that nearer ones cover them.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.depth > b.depth; });
        for (const Item& it : items) drawWorldTree(*it.canvas, it.canvas->gameObject());
    }

    void drawWorldTree(const Canvas& canvas, const GameObject& o) {
        if (!o.activeSelf()) return;
        const GameObject& co = canvas.gameObject();
        // The place inside the canvas, in reference pixels. The canvas's own rotation drops out
        // here, and only x and y are used below.
        const Vec3 local = &o == &co ? Vec3{} : co.inverseTransformPoint(o.position());
        const Vec3 cs = co.lossyScale(), es = o.lossyScale();
        // An element's scale relative to its canvas; a canvas flattened to zero gives 0, and
        // addQuad then drops the element.
        auto rel = [](float a, float b) { return b == 0 ? 0.0f : std::fabs(a / b); };
        const float ws = canvas.worldScale;
        const Vec3 anchor = co.position() + camRight_ * (local.x * ws) + camUp_ * (local.y * ws);
        float clip[4];
        out_.viewProjection.transform(anchor, clip);
        // For a perspective view this is the distance in front of the eye. Points behind it or too
        // near would divide badly; the children are still visited, since each has its own anchor.
        if (clip[3] > out_.camera.nearClip) {
            const Vec2 centre{(clip[0] / clip[3] * 0.5f + 0.5f) * screen_.x,
                              (clip[1] / clip[3] * 0.5f + 0.5f) * screen_.y};
            // Pixels per reference pixel at this depth: 0.01 metres each, a field of view of 60
            // degrees, a screen 720 high and a distance of 10 give about 0.62.
            const float k = ws * projScale_ * 0.5f * screen_.y / clip[3];
            for (int pass = 0; pass < 2; ++pass)
                for (const auto& comp : o.components()) {
                    const auto* e = dynamic_cast<const UIElement*>(comp.get());
                    if (!e) continue;
                    const Vec2 half{e->size.x * rel(es.x, cs.x) * k * 0.5f,
                                    e->size.y * rel(es.y, cs.y) * k * 0.5f};
                    if (centre.x + half.x < 0 || centre.x - half.x > screen_.x || centre.y + half.y < 0 ||
                        centre.y - half.y > screen_.y)
                        continue;
                    drawElement(*e, centre, half, 0, k * rel(es.y, cs.y), pass);
                }
        }
        for (const GameObject* ch : o.children()) drawWorldTree(canvas, *ch);
    }

    void addOverlay(const Overlay& overlay) {
        // Sizes are laid out for a screen 720 high, so 1080 gives 1.5. The floor keeps the words
        // readable on a small screen.
        const float k = std::max(screen_.y / 720.0f, 0.5f);
        if (!overlay.stats.empty()) {
            const float px = 18 * k, lineH = 24 * k;
            float w = 0;
            for (const auto& s : overlay.stats) w = std::max(w, font_.measure(s, px, false));
            const float h = lineH * static_cast<float>(overlay.stats.size()) + 8 * k;
            // The bottom right corner is the one the HUD leaves free.
            const float left = screen_.x - 8 * k - (w + 16 * k);
            addQuad(out_.hud, {left + (w + 16 * k) / 2, 8 * k + h / 2}, {(w + 16 * k) / 2, h / 2}, 0,
                    {0, 0, 0, 0.55f}, HudKind::RoundRect);
            // The screen's y grows upwards, so the lines start at the top of the box and step
            // down; y is the top of the current line.
            float y = 8 * k + h - 4 * k;
            for (const auto& s : overlay.stats) {
                addText(out_.hud, font_, s, px, false, Color::white(), "left", left + 8 * k, y - lineH,
                        left + 8 * k + w, y);
                y -= lineH;
            }
        }
        if (!overlay.notice.empty()) {
            float px = 20 * k;
            const float room = screen_.x - 40 * k;
            const float w = font_.measure(overlay.notice, px, false);
            // Shrinks a long notice to fit on one line: with room for 1240, a text 1550 wide goes
            // from 20 to 16 pixels.
            if (w > room && w > 0) px *= room / w;
            // Below the day gauge and the banners at the top of the screen.
            const float h = 36 * k, y = screen_.y - 170 * k;
            addQuad(out_.hud, {screen_.x / 2, y}, {screen_.x / 2 - 8 * k, h / 2}, 0,
                    {0.55f, 0.1f, 0.08f, 0.85f}, HudKind::RoundRect);
            addText(out_.hud, font_, overlay.notice, px, false, Color::white(), "center", 20 * k, y - h / 2,
                    screen_.x - 20 * k, y + h / 2);
        }
    }

    // One soft spot per moving body. The owner pointer is the key that addMesh merges by, and y is
    // the lowest bottom found so far.
    struct Blob {
        const GameObject* owner;
        Vec3 centre;
        float radius;
        float y;
    };

    const Scene& scene_;
    Vec2 screen_;
    const Font& font_;
    DrawList& out_;
    DrawMemory* memory_;
    double now_ = 0;
    float fadeStep_ = 0;
    bool night_ = false;
    const Sky* sky_ = nullptr;
    const CameraShake* shake_ = nullptr;
    std::vector<Vec3> kept_;
    Vec3 focus_;
    std::vector<const PointLight*> lamps_;
    // Kept apart until chooseLights, so that each kind competes only with its own for the slots.
    std::vector<PointLightView> lampLights_, flashLights_;
    float projScale_ = 1;
    Vec3 camRight_, camUp_, camForward_;
    std::vector<std::pair<const GameObject*, Quat>> swings_;
    std::vector<Motion2D> motions2d_;
    std::vector<const Canvas*> screenCanvases_, worldCanvases_;
    std::vector<Blob> blobs_;
    // An object in a figure's hand: the figure's pose and the hand's move, as carried() needs
    // them.
    struct Held {
        const GameObject* object;
        FigureFrame figure, hand;
    };
    FigureContext figures_;
    std::vector<Replaced> replaced_;
    std::vector<Held> held_;
    // Counts instead of flags, because one replaced object can lie under another. Meshes show only
    // while hidden_ is 0, and are capped to a faint alpha while faint_ is above 0.
    int hidden_ = 0, faint_ = 0;
};

}  // namespace

void addQuad(std::vector<HudVertex>& hud, Vec2 centre, Vec2 half, float angle, const Color& color,
             HudKind kind, HudFill fill, float amount) {
    if (color.a <= 0.004f || half.x <= 0 || half.y <= 0) return;
    // An empty gauge adds nothing; without a fill the amount does not matter.
    if (fill != HudFill::None && amount <= 0) return;
    const float c = std::cos(angle), s = std::sin(angle);
    const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    HudVertex v[4];
    for (int i = 0; i < 4; ++i) {
        // The corner's offset before turning. It is stored next to the half size, so that round
        // shapes and fills can be worked out in the element's own upright frame, whatever its
        // angle.
        const float lx = corner[i][0] * half.x, ly = corner[i][1] * half.y;
        v[i] = {centre.x + lx * c - ly * s,
                centre.y + lx * s + ly * c,
                lx,
                ly,
                half.x,
                half.y,
                color.r,
                color.g,
                color.b,
                color.a,
                static_cast<float>(kind),
                static_cast<float>(fill),
                std::clamp(amount, 0.0f, 1.0f)};
    }
    for (int i : {0, 1, 2, 0, 2, 3}) hud.push_back(v[i]);
}

void addText(std::vector<HudVertex>& hud, const Font& font, const std::string& text, float pixelSize,
             bool bold, const Color& color, const std::string& align, float x0, float y0, float x1,
             float y1) {
    if (text.empty() || pixelSize < 1 || color.a <= 0.004f || !font.loaded()) return;
    std::vector<std::string> lines;
    // Splits at line breaks and keeps empty lines, so a break at the end adds an empty line that
    // still counts in the centring.
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    const float lineH = pixelSize * 1.2f;
    const float cap = font.capHeight() * pixelSize;
    // Centres the block by the height of its capitals. A box from 0 to 100 with capitals 14 high
    // puts a single baseline at 43; a second line at 20 pixels moves the first to 55 and lies at
    // 31.
    float baseline = (y0 + y1) / 2 + lineH * static_cast<float>(lines.size() - 1) / 2 - cap / 2;
    std::vector<Font::Quad> quads;
    for (const auto& line : lines) {
        const float w = font.measure(line, pixelSize, bold);
        // Any name but left and right centres the line. Nothing wraps or clips, so a line wider
        // than its box runs over the edges.
        float x = align == "left" ? x0 : align == "right" ? x1 - w : (x0 + x1 - w) / 2;
        quads.clear();
        font.layout(line, pixelSize, bold, x, baseline, quads);
        for (const auto& q : quads) {
            const float hx = (q.x1 - q.x0) / 2, hy = (q.y1 - q.y0) / 2;
            // For text the two places that hold the local offset in addQuad carry the glyph's
            // texture coordinates; the Text kind tells the two uses apart.
            const HudVertex a{q.x0,
                              q.y0,
                              q.u0,
                              q.v0,
                              hx,
                              hy,
                              color.r,
                              color.g,
                              color.b,
                              color.a,
                              static_cast<float>(HudKind::Text),
                              0,
                              1};
            // The other corners are copies that change only position and texture coordinates: b is
            // at x1, y0, cc at the opposite corner and d at x0, y1.
            HudVertex b = a, cc = a, d = a;
            b.x = q.x1, b.lx = q.u1;
            cc.x = q.x1, cc.y = q.y1, cc.lx = q.u1, cc.ly = q.v1;
            d.y = q.y1, d.ly = q.v1;
            for (const HudVertex& v : {a, b, cc, a, cc, d}) hud.push_back(v);
        }
        baseline -= lineH;
    }
}

// Each call builds its own Collector and refills `out`. The same memory must be passed from frame
// to frame for shakes, dawns and gradual fades to work; with null they are left out and fades are
// immediate.
void buildDrawList(const Scene& scene, Vec2 screen, const Font& font, const Overlay& overlay, DrawList& out,
                   DrawMemory* memory) {
    Collector(scene, screen, font, out, memory).run(overlay);
}

}  // namespace holdout::frontend
