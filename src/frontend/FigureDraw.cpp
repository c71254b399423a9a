/*
 * Draws people, zombies and dogs as posed boxes and spheres, built anew on each call. addFigure()
 * drives it: it settles the look, reads speed, hits and animator state into a motion, has that
 * posed, and lets figureParts() lay out the parts in the figure's own frame. It then places the
 * parts in the draw list and adds shadow, sparks, dust and damage number. Its result is the hand's
 * move away from its rest pose, which carriedFrame() can apply to a held object. Frames chain from
 * parent to child through then(), so a joint carries whatever hangs from it.
 */
#include "frontend/FigureDraw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/math/Hash.h"
#include "engine/render/Figure.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "frontend/Font.h"

namespace holdout::frontend {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadToDeg = 180 / kPi;
// A hit shows white this long, as the game's own flash, and throws sparks a little longer.
constexpr float kFlashSeconds = 0.1f;
constexpr float kSparkSeconds = 0.22f;
// A damage number rises over the head for this long.
constexpr float kNumberSeconds = 0.9f;

// Pose angles are in radians while angleAxis() takes degrees, so these helpers convert.
Quat rotX(float rad) { return Quat::angleAxis(rad * kRadToDeg, Vec3::right()); }
Quat rotY(float rad) { return Quat::angleAxis(rad * kRadToDeg, Vec3::up()); }
Quat rotZ(float rad) { return Quat::angleAxis(rad * kRadToDeg, Vec3::forward()); }

Color shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Zombies' looks beyond the first (the content's own colours): top, trousers, skin tint, build, height.
struct ZombieLook {
    // The colours replace the content's own; skin, build and height are factors on the content's
    // values.
    Color shirt, pants;
    float skin, build, height;
};
constexpr ZombieLook kZombieLooks[] = {
    {{0.52f, 0.2f, 0.17f, 1}, {0.24f, 0.24f, 0.3f, 1}, 0.95f, 1.0f, 0.97f},
    {{0.72f, 0.66f, 0.5f, 1}, {0.28f, 0.34f, 0.5f, 1}, 1.05f, 0.9f, 1.04f},
    {{0.3f, 0.3f, 0.33f, 1}, {0.36f, 0.28f, 0.2f, 1}, 0.9f, 1.15f, 0.95f},
    {{0.25f, 0.38f, 0.45f, 1}, {0.2f, 0.18f, 0.16f, 1}, 1.0f, 1.05f, 1.0f},
};

void pushVertex(std::vector<WorldVertex>& out, const Vec3& p, const Color& c, float u, float v) {
    out.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v, 1});
}
// A round soft spot: centre and two half axes.
void pushSpot(std::vector<WorldVertex>& out, const Vec3& c, const Vec3& a, const Vec3& b, const Color& col) {
    // The corners run round the quad with u and v from -1 to 1, so (0, 0) is the spot's centre;
    // two triangles share the diagonal from corner 0 to corner 2.
    const Vec3 p[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
    const float uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i : {0, 1, 2, 0, 2, 3}) pushVertex(out, p[i], col, uv[i][0], uv[i][1]);
}

class PartBuilder {
public:
    PartBuilder(std::vector<FigurePart>& out) : out_(out) {}

    void box(const FigureFrame& f, const Vec3& size, const Color& c) { add(Shape::Box, f, size, c); }
    void add(Shape s, const FigureFrame& f, const Vec3& size, const Color& c) {
        out_.push_back({s, f, size, c});
    }

    // A limb of two segments hanging from `joint`: swung by `swing` (forward), turned out by `out`,
    // the lower one folded by `bend` (backwards for a knee, forwards for an elbow).
    FigureFrame limb(const FigureFrame& joint, float swing, float out, float bend, bool knee, float upper,
                     float lower, float thick, const Color& top, const Color& bottom) {
        // The swing is applied before the outward turn. The limb hangs along -y, so a negative
        // turn about x brings its end forward.
        const FigureFrame hip = joint.then({{}, rotZ(out) * rotX(-swing)});
        // Boxes are centred on their frame, so half a length down makes the segment hang from the
        // joint.
        box(hip.then({{0, -upper / 2, 0}, {}}), {thick, upper, thick}, top);
        const FigureFrame mid = hip.then({{0, -upper, 0}, rotX(knee ? bend : -bend)});
        box(mid.then({{0, -lower / 2, 0}, {}}), {thick * 0.9f, lower, thick * 0.9f}, bottom);
        // The end of the lower segment, turned with it, so that a shoe or a held thing can be
        // attached there.
        return mid.then({{0, -lower, 0}, {}});
    }

private:
    std::vector<FigurePart>& out_;
};

// Legs hang from the hips, while torso, head and arms hang from the spine, so leaning or twisting
// leaves the legs where they are. Sizes are fractions of the height, and build widens the limbs
// and torso.
void personParts(const FigureLook& l, const FigurePose& p, PartBuilder& b, FigureFrame* hand) {
    const float h = l.height, w = l.build;
    const bool zombie = l.kind == FigureKind::Zombie;
    // With height 1 and no drop the hip is at 0.9; thigh and shin take 0.44 + 0.42 = 0.86, leaving
    // the ankle at 0.04 for the shoe to fill.
    const float hipY = 0.9f * h - p.hips;
    const FigureFrame hips{{0, hipY, 0}, {}};
    // Legs: thigh and shin in the trousers, a dark shoe at the end.
    const Color shoe = shade(l.pants, 0.45f);
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const FigureFrame foot =
            b.limb(hips.then({{side * 0.11f * h * w, 0, 0}, {}}), p.leg[i], side * 0.02f, p.knee[i], true,
                   0.44f * h, 0.42f * h, 0.17f * h * w, l.pants, l.pants);
        b.box(foot.then({{0, 0.02f * h, 0.05f * h}, {}}), {0.15f * h * w, 0.07f * h, 0.26f * h}, shoe);
    }
    // The upper body turns at the hips: lean, twist.
    const FigureFrame spine = hips.then({{}, rotY(-p.twist) * rotX(p.lean)});
    b.box(spine.then({{0, 0.29f * h, 0}, {}}), {0.44f * h * w, 0.62f * h, 0.26f * h * w}, l.shirt);
    const FigureFrame neck = spine.then({{0, 0.64f * h, 0}, rotX(p.headPitch)});
    b.add(Shape::Sphere, neck.then({{0, 0.15f * h, 0.01f * h}, {}}), Vec3{0.3f, 0.32f, 0.3f} * h, l.skin);
    if (zombie) {
        // Matted hair on the crown.
        b.box(neck.then({{0, 0.27f * h, -0.03f * h}, rotX(-0.3f)}), Vec3{0.24f, 0.08f, 0.2f} * h, l.detail);
    } else {
        b.box(neck.then({{0, 0.27f * h, -0.02f * h}, {}}), Vec3{0.27f, 0.08f, 0.25f} * h, l.detail);
        b.box(spine.then({{0, 0.34f * h, -0.19f * h * w}, {}}), {0.34f * h * w, 0.4f * h, 0.14f * h},
              shade(l.shirt, 0.55f));  // backpack
    }
    // Arms: sleeve, then the forearm in skin.
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        // The fixed 0.07 keeps the sleeve off the torso: at build 1 the shoulder is 0.29 out, the
        // sleeve's inner side 0.23 and the torso's side 0.22, all times the height.
        const FigureFrame shoulder = spine.then({{side * (0.22f * w + 0.07f) * h, 0.56f * h, 0}, {}});
        const FigureFrame end = b.limb(shoulder, p.arm[i], side * (p.armOut[i] + 0.06f), p.elbow[i], false,
                                       0.3f * h, 0.28f * h, 0.12f * h * w, l.shirt, l.skin);
        // Index 1 is the right arm, the one whose end held things follow.
        if (i == 1 && hand) *hand = end;
    }
}

// A dog reuses a person's colour slots: skin is the coat, shirt the legs, pants the ears and tail,
// detail the muzzle.
void dogParts(const FigureLook& l, const FigurePose& p, PartBuilder& b) {
    const float h = l.height, w = l.build;
    const Color coat = l.skin, legs = l.shirt, ears = l.pants, nose = l.detail;
    const FigureFrame body{{0, 0.5f * h - p.hips, 0}, rotX(p.lean)};
    b.box(body.then({{0, 0.06f * h, 0}, {}}), {0.38f * h * w, 0.36f * h, 0.92f * h}, coat);
    for (int i = 0; i < 4; ++i) {
        // Legs 0 and 1 are the front pair, 2 and 3 the hind pair, with even numbers on the -x
        // side; the pose's leg and knee arrays must use the same order.
        const float side = (i % 2 == 0) ? -1.0f : 1.0f, end = i < 2 ? 1.0f : -1.0f;
        // Front knees fold back, hocks forward.
        b.limb(body.then({{side * 0.13f * h * w, -0.02f * h, end * 0.33f * h}, {}}), p.leg[i], 0, p.knee[i],
               i < 2, 0.26f * h, 0.24f * h, 0.12f * h * w, legs, legs);
    }
    const FigureFrame head = body.then({{0, 0.3f * h, 0.5f * h}, rotX(p.headPitch)});
    b.box(head, {0.3f * h, 0.28f * h, 0.32f * h}, coat);
    b.box(head.then({{0, -0.05f * h, 0.22f * h}, {}}), {0.17f * h, 0.14f * h, 0.18f * h}, nose);
    for (float side : {-1.0f, 1.0f})
        b.box(head.then({{side * 0.1f * h, 0.18f * h, -0.05f * h}, rotZ(side * 0.25f)}),
              {0.08f * h, 0.15f * h, 0.08f * h}, ears);
    // The frame sits at the tail's root and the box reaches back from it, so the wag turns the
    // tail about its root and not its middle.
    const FigureFrame tail = body.then({{0, 0.18f * h, -0.46f * h}, rotY(p.tail) * rotX(-0.7f)});
    b.box(tail.then({{0, 0, -0.16f * h}, {}}), {0.07f * h, 0.07f * h, 0.34f * h}, ears);
}

}  // namespace

// Scale first, then rotation, then position; then() and inverse() rely on this order.
Vec3 FigureFrame::apply(const Vec3& p) const { return position + rotation * holdout::scale(scale, p); }

// Places a frame given in this one's coordinates. Scales multiply axis by axis, which is exact
// while this frame's scale is uniform.
FigureFrame FigureFrame::then(const FigureFrame& local) const {
    return {apply(local.position), rotation * local.rotation, holdout::scale(scale, local.scale)};
}

// No scale axis may be 0. For a uniform scale of 2 at (2, 0, 0) without rotation, the inverse has
// scale 0.5 and position (-1, 0, 0), and it takes (2, 0, 0) back to the origin.
FigureFrame FigureFrame::inverse() const {
    const Vec3 s{1 / scale.x, 1 / scale.y, 1 / scale.z};
    const Quat r = rotation.inverse();
    return {holdout::scale(s, r * (Vec3{} - position)), r, s};
}

FigureLook figureLook(const Figure& f) {
    FigureLook l{figureKind(f.kind), f.skin, f.shirt, f.pants, f.detail, f.height, f.build};
    if (l.kind == FigureKind::Zombie && f.look() > 0) {
        // Look 0 keeps the content's colours, so look 1 is the first entry; with four entries,
        // look 5 gives (5 - 1) % 4 = 0 and starts over.
        const ZombieLook& z = kZombieLooks[static_cast<size_t>(f.look() - 1) % std::size(kZombieLooks)];
        l.shirt = z.shirt, l.pants = z.pants, l.skin = shade(f.skin, z.skin);
        l.build *= z.build, l.height *= z.height;
    }
    return l;
}

// Appends to `out` without clearing it. rightHand may be null, and for a dog it is left as it was.
void figureParts(const FigureLook& look, const FigurePose& pose, std::vector<FigurePart>& out,
                 FigureFrame* rightHand) {
    PartBuilder b(out);
    if (look.kind == FigureKind::Dog)
        dogParts(look, pose, b);
    else
        personParts(look, pose, b, rightHand);
}

// Where the right hand sits in the reference pose that held things are placed against. It poses a
// whole figure from an otherwise default motion, so the result depends on the look alone and not
// on what the figure is doing now.
FigureFrame restHand(const FigureLook& look, bool aimed) {
    FigureMotion m;
    m.aiming = aimed;
    FigurePose p = poseFigure(look.kind, m);
    // Sets the arm by hand: straight down from the shoulder, with the elbow folded 0.6 radians
    // (about 34 degrees).
    if (!aimed) p.arm[1] = 0, p.elbow[1] = 0.6f, p.armOut[1] = 0;
    std::vector<FigurePart> parts;
    FigureFrame hand;
    figureParts(look, p, parts, &hand);
    return hand;
}

namespace {

FigureMotion motionOf(const Figure& f, const FigureLook& look, float objectScale, double now) {
    FigureMotion m;
    m.speed = f.speed();
    m.stride = f.stride();
    m.height = look.height * objectScale;
    m.seated = f.seated;
    m.time = static_cast<float>(now);
    // -1 stands for never hit. The subtraction is done in double before narrowing, so a short age
    // stays precise late in a long session.
    m.sinceHit = f.hitTime() < 0 ? -1 : static_cast<float>(now - f.hitTime());
    // One active object in the list is enough to aim; empty entries are skipped.
    for (const GameObject* g : f.aimWith)
        if (g && g->activeSelf()) m.aiming = true;
    if (const Animator* an = f.getComponent<Animator>(); an && an->isActiveAndEnabled()) {
        // A later layer's action (the bat's swing) goes over the base layer's.
        for (int layer = 0; layer < an->layerCount(); ++layer) {
            if (an->layerWeight(layer) <= 0) continue;
            const FigureAction a = figureAction(look.kind, an->currentStateName(layer), layer);
            // A layer without a known action must not wipe out the one found on a layer before it.
            if (a == FigureAction::None) continue;
            m.action = a;
            m.actionTime = an->stateTime(layer);
            m.actionLength = an->stateDuration(layer);
        }
    }
    return m;
}

// No spark is stored between frames: each position follows from the hit's age and seed, so the
// caller must pass the same seed for the whole life of a hit or the sparks would jump about.
void addSparks(const FigureFrame& root, float h, float age, uint32_t seed, const FigureContext& ctx,
               DrawList& out) {
    const float life = age / kSparkSeconds;
    const Vec3 centre = root.apply({0, 1.25f * h, 0.2f * h});
    for (int k = 0; k < 6; ++k) {
        const uint32_t r = hash32(seed + static_cast<uint32_t>(k) * 0x9E3779B9u);
        const float a = unitOfHash(r) * 2 * kPi, up = unitOfHash(hash32(r)) * 1.5f - 0.3f;
        const Vec3 dir = Vec3{std::cos(a), up, std::sin(a)}.normalized();
        const Vec3 p = centre + dir * (age * 5.0f);
        // Shrinks from 0.09 at the hit to 0.02 at the end, while the sparks travel 5 * 0.22 = 1.1
        // units.
        const float half = 0.07f * (1 - life) + 0.02f;
        pushSpot(out.glow, p, ctx.cameraRight * half, ctx.cameraUp * half, {1, 0.85f, 0.45f, 1 - life});
    }
}

void addDust(const FigureFrame& root, float h, float t, const FigureContext& ctx, DrawList& out) {
    // Puffs along the body where it lands, spreading and fading.
    const float life = std::clamp((t - 0.4f) / 1.0f, 0.0f, 1.0f);
    // Dust shows only between 0.4 and 1.4 seconds into the action. At 0.9 seconds life is 0.5,
    // which gives half the starting opacity and a radius of 0.525 times the height.
    if (life <= 0 || life >= 1) return;
    const Color dust{0.62f, 0.57f, 0.48f, 0.55f * (1 - life)};
    for (int k = 0; k < 5; ++k) {
        // Five puffs from -0.7 to 0.7 times the height, centred on the feet.
        const float along = (static_cast<float>(k) - 2) * 0.35f * h;
        const Vec3 base = root.position + root.rotation * Vec3{0, 0, -along};
        const float r = (0.25f + 0.55f * life) * h;
        const Vec3 c{base.x, base.y + 0.1f + 0.25f * life * h, base.z};
        pushSpot(out.effects, c, ctx.cameraRight * r, ctx.cameraUp * (r * 0.6f), dust);
    }
}

void addNumber(const FigureFrame& root, float h, const Figure& f, float age, const FigureContext& ctx,
               DrawList& out) {
    if (!ctx.font || age >= kNumberSeconds) return;
    const Vec3 anchor = root.position + Vec3{0, 2.1f * h + age * 1.2f, 0};
    float clip[4];
    ctx.viewProjection.transform(anchor, clip);
    // Skips a point behind the camera or almost at it, where the division below would mirror the
    // position or blow it up.
    if (clip[3] <= 0.1f) return;
    // Clip coordinates run from -1 to 1 across the screen, so 0 lands in the middle.
    const float x = (clip[0] / clip[3] * 0.5f + 0.5f) * ctx.screen.x;
    const float y = (clip[1] / clip[3] * 0.5f + 0.5f) * ctx.screen.y;
    // Text grows with the screen: 26 pixels at a height of 720, 39 at 1080, and never below 13.
    const float px = 26 * std::max(ctx.screen.y / 720.0f, 0.5f);
    const Color ink{1, 0.92f, 0.3f, 1 - age / kNumberSeconds};
    addText(out.hud, *ctx.font, "-" + std::to_string(f.lastDamage()), px, true, ink, "center", x - 4 * px,
            y - px, x + 4 * px, y + px);
}

}  // namespace

// Gives the figure to draw for an object, or null. Only the first component of exactly the Figure
// type counts, which is also what makes the static_cast valid.
const Figure* figureShownOn(const GameObject& o) {
    const Figure* f = nullptr;
    for (const auto& comp : o.components())
        if (&comp->type() == &Figure::staticType()) {
            f = static_cast<const Figure*>(comp.get());
            break;
        }
    if (!f || !f->enabled() || !f->shown()) return nullptr;
    bool meshes = false;
    for (const GameObject* r : f->replaces) {
        if (!r) continue;
        for (const auto& comp : r->components())
            if (&comp->type() == &MeshRenderer::staticType()) {
                // One enabled mesh among the replaced objects is enough to show the figure.
                if (comp->enabled()) return f;
                meshes = true;
            }
    }
    // Meshes that are all disabled mean the body is hidden, so the figure hides too; with no
    // meshes to go by, it is shown.
    return meshes ? nullptr : f;
}

// Takes the placed object into the figure's frame, applies the hand's move there and returns to
// the outer frame. With the figure at x = 5, the object at 5.3 and a move of 0.1, the result is
// 5.4; an empty move gives `placed` back.
FigureFrame carriedFrame(const FigureFrame& figure, const FigureFrame& handMove, const FigureFrame& placed) {
    return figure.then(handMove).then(figure.inverse().then(placed));
}

HeldMoves addFigure(const Figure& f, const FigureFrame& object, const FigureContext& ctx, DrawList& out) {
    const FigureLook look = figureLook(f);
    // Height is along y, so that axis alone sets the size, and a mirrored object still gets a
    // positive one.
    const float objectScale = std::fabs(object.scale.y);
    const FigureMotion m = motionOf(f, look, objectScale, ctx.now);
    const FigurePose pose = poseFigure(look.kind, m);
    const float h = look.height * objectScale;

    // The whole figure: where it stands, its bob, its fall about its feet.
    const Quat fall = pose.fallSide ? rotZ(pose.fall) : rotX(-pose.fall);
    // Nothing when upright and 0.14 of the height when flat, just over half the torso's depth of
    // 0.26 at build 1. It uses look.height and not h because `object` applies its own scale in
    // then().
    const float lying =
        std::sin(pose.fall) * 0.14f * look.height;  // lies on its back, not half in the ground
    const FigureFrame root = object.then({f.offset, {}}).then({{0, pose.bob + lying, 0}, fall});

    // Kept between calls to reuse its memory, one per thread. restHand() fills a vector of its
    // own, so it does not disturb this one.
    static thread_local std::vector<FigurePart> parts;
    parts.clear();
    FigureFrame hand;
    figureParts(look, pose, parts, &hand);

    const bool flash = m.sinceHit >= 0 && m.sinceHit < kFlashSeconds;
    for (const FigurePart& p : parts) {
        const FigureFrame w = root.then(p.frame);
        const Vec3 s = holdout::scale(w.scale, p.size);
        const Color c = flash ? lerp(p.color, Color::white(), 0.75f) : p.color;
        // The shape's number picks the list, so `opaque` needs one list for each Shape, in the
        // same order.
        out.opaque[static_cast<size_t>(p.shape)].push_back(
            {{w.position.x, w.position.y, w.position.z},
             {w.rotation.x, w.rotation.y, w.rotation.z, w.rotation.w},
             {s.x, s.y, s.z},
             {c.r, c.g, c.b, c.a}});
    }

    // A soft shadow under it, longer when it lies.
    const Vec3 feet = root.position;
    const float r = (look.kind == FigureKind::Dog ? 0.45f : 0.4f) * h * std::max(1.0f, look.build);
    // Upright the shadow is r long each way; lying flat it reaches 2.6 times that.
    const Vec3 along = object.rotation * Vec3{0, 0, r * (1 + std::sin(pose.fall) * 1.6f)};
    const Vec3 across = object.rotation * Vec3{r, 0, 0};
    // Measured from the object and not from the root, so bobbing does not lift the shadow; the
    // 0.02 keeps it clear of the floor.
    const float ground = object.position.y + 0.02f;
    pushSpot(out.shadows, {feet.x, ground, feet.z}, across, along, {0, 0, 0, 0.38f});

    // The hit time in milliseconds stays the same for one hit and differs for the next, as the
    // seed needs. Sparks follow the fallen root, while dust and number use the upright object
    // frame.
    if (m.sinceHit >= 0 && m.sinceHit < kSparkSeconds)
        addSparks(root, h, m.sinceHit, static_cast<uint32_t>(f.hitTime() * 1000.0), ctx, out);
    if (m.action == FigureAction::FallBack || m.action == FigureAction::FallSide ||
        m.action == FigureAction::Thrown)
        addDust(object, h, m.actionTime, ctx, out);
    if (ctx.damageNumbers && m.sinceHit >= 0 && f.lastDamage() > 0)
        addNumber(object, h, f, m.sinceHit, ctx, out);

    // The hand's move from where held things sit in content, in the object's frame.
    if (f.held.empty()) return {};
    // The same offset, bob and fall as in `root`, but without the object's own frame, which
    // carriedFrame() brings in. A change to one must be made to the other.
    const FigureFrame lift = FigureFrame{f.offset, {}}.then({{0, pose.bob + lying, 0}, fall}).then(hand);
    // Both hands are on the gun while aiming: the bat, if out, stays where the game has it.
    const FigureFrame carried = m.aiming ? FigureFrame{} : lift.then(restHand(look, false).inverse());
    // Undoing the rest hand and then applying the present one leaves just the difference, so a
    // hand at rest with no offset, bob or fall gives no move. The first move is measured from the
    // aiming rest pose, the second from the hanging arm.
    return {lift.then(restHand(look, true).inverse()), carried};
}

}  // namespace holdout::frontend
