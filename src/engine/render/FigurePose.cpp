#include "engine/render/FigurePose.h"

#include <algorithm>
#include <cmath>

namespace holdout {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180;
// A knock-back lasts this long: thrown back, then upright again.
constexpr float kHitSeconds = 0.35f;
// A fall takes this long to reach the ground.
constexpr float kFallSeconds = 0.6f;

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float smooth(float x) {
    x = clamp01(x);
    return x * x * (3 - 2 * x);
}
// 0 until `a`, rising to 1 at `b`.
float ramp(float x, float a, float b) { return b > a ? smooth((x - a) / (b - a)) : (x >= b ? 1.0f : 0.0f); }

// Where in a looping state's pass the action is, 0..1.
float passOf(const FigureMotion& m) {
    const float len = std::max(m.actionLength, 0.05f);
    return std::fmod(std::max(m.actionTime, 0.0f), len) / len;
}

// The stride: legs and arms swing in opposition, wider and quicker as the pace rises; a run leans
// forward and bends the knees and elbows more.
void stride(FigureKind kind, const FigureMotion& m, FigurePose& p) {
    const float pace = m.speed / std::max(m.height, 0.1f);
    const float walk = clamp01(pace / 1.6f);                              // 0 standing .. 1 walking
    const float run = clamp01((pace - 2.5f) / (kFigureRunSpeed - 2.5f));  // 0 walking .. 1 running
    const float s = std::sin(m.stride), c = std::cos(m.stride);
    const float legAmp = walk * (22 + 23 * run) * kDeg;
    const float armAmp = walk * (18 + 32 * run) * kDeg;
    if (kind == FigureKind::Dog) {
        // Diagonal pairs together: front left with back right.
        const float amp = walk * (25 + 15 * run) * kDeg;
        p.leg[0] = amp * s, p.leg[3] = amp * s;
        p.leg[1] = -amp * s, p.leg[2] = -amp * s;
        for (int i = 0; i < 4; ++i) p.knee[i] = std::max(0.0f, (i < 2 ? 1 : -1) * p.leg[i]) * 0.8f;
        p.bob = walk * (0.03f + 0.05f * run) * std::fabs(c) * m.height;
        p.lean = run * 4 * kDeg;
        p.headPitch = -run * 8 * kDeg;
        return;
    }
    p.leg[0] = legAmp * s;
    p.leg[1] = -legAmp * s;
    // The knee folds while the leg swings through, most at a run.
    p.knee[0] = walk * (10 + 45 * run) * kDeg * clamp01(0.5f + 0.5f * -c);
    p.knee[1] = walk * (10 + 45 * run) * kDeg * clamp01(0.5f + 0.5f * c);
    p.arm[0] = -armAmp * s;
    p.arm[1] = armAmp * s;
    p.elbow[0] = p.elbow[1] = (8 + 62 * run) * kDeg * walk + 6 * kDeg;
    p.bob = walk * (0.025f + 0.05f * run) * std::fabs(c) * m.height;
    p.lean = (2 * walk + 12 * run) * kDeg;
    if (kind == FigureKind::Zombie) {
        // Arms held out in front, reaching; a shuffling, hunched gait.
        p.arm[0] = 80 * kDeg + 6 * kDeg * s;
        p.arm[1] = 80 * kDeg - 6 * kDeg * s;
        p.armOut[0] = p.armOut[1] = 6 * kDeg;
        p.elbow[0] = p.elbow[1] = 12 * kDeg;
        p.lean += 10 * kDeg;
        p.headPitch = 12 * kDeg;
    }
}

void breathe(const FigureMotion& m, FigurePose& p) {
    const float b = std::sin(m.time * 2.2f);
    p.bob += 0.008f * b * m.height;
    for (float& e : p.elbow) e += 2 * kDeg * b;
    p.tail = std::sin(m.time * (m.speed > 0.5f ? 14.0f : 7.0f)) * 25 * kDeg;
}

void strike(FigureKind kind, const FigureMotion& m, FigurePose& p) {
    const float u = passOf(m);
    if (kind == FigureKind::Dog) {
        // Crouch, lunge with the head low at the bite, back.
        const float lunge = ramp(u, 0.3f, 0.5f) * (1 - ramp(u, 0.55f, 0.9f));
        const float gather = ramp(u, 0.0f, 0.3f) * (1 - ramp(u, 0.3f, 0.45f));
        p.leg[0] = p.leg[1] = 35 * kDeg * lunge - 10 * kDeg * gather;
        p.leg[2] = p.leg[3] = -25 * kDeg * lunge + 15 * kDeg * gather;
        p.hips = 0.08f * gather * m.height;
        p.lean = 8 * kDeg * lunge - 6 * kDeg * gather;
        p.headPitch = 20 * kDeg * lunge - 15 * kDeg * gather;
        return;
    }
    // Both arms up over the head, then down onto the target at the blow (about 0.57 of a pass).
    const float up = ramp(u, 0.05f, 0.5f);
    const float down = ramp(u, 0.52f, 0.62f);
    const float arm = (80 + 85 * up - 120 * down) * kDeg;
    p.arm[0] = p.arm[1] = arm;
    p.elbow[0] = p.elbow[1] = (10 + 40 * up * (1 - down)) * kDeg;
    p.lean += (-10 * up + 28 * down) * kDeg * (1 - ramp(u, 0.75f, 1.0f));
    p.leg[0] = 14 * kDeg, p.leg[1] = -10 * kDeg;
}

// The survivor's bat: wound back over the right shoulder, swung across to the left at the blow
// (about 0.55 of a pass), followed through.
void swing(const FigureMotion& m, FigurePose& p) {
    const float u = passOf(m);
    const float wind = ramp(u, 0.0f, 0.4f), hit = ramp(u, 0.42f, 0.6f), back = ramp(u, 0.75f, 1.0f);
    p.twist = (-40 * wind + 95 * hit) * kDeg * (1 - back);
    p.arm[1] = (40 + 60 * wind - 30 * hit) * kDeg * (1 - back) + 40 * kDeg * back;
    p.armOut[1] = (45 * wind - 35 * hit) * kDeg * (1 - back);
    p.elbow[1] = (70 * wind * (1 - hit) + 15) * kDeg;
    p.arm[0] = std::max(p.arm[0], (30 + 40 * hit) * kDeg * (1 - back));
    p.elbow[0] = 40 * kDeg;
}

void loot(const FigureMotion& m, FigurePose& p) {
    const float u = std::clamp(m.actionTime / std::max(m.actionLength, 0.05f), 0.0f, 1.0f);
    const float reach = ramp(u, 0.0f, 0.45f) * (1 - ramp(u, 0.6f, 1.0f));
    p.lean = 30 * kDeg * reach;
    p.arm[0] = p.arm[1] = 70 * kDeg * reach;
    p.knee[0] = p.knee[1] = 25 * kDeg * reach;
    p.leg[0] = p.leg[1] = 15 * kDeg * reach;
    p.hips = 0.08f * reach * m.height;
}

void aim(FigurePose& p) {
    // Both hands on the gun, held out at chest height.
    p.arm[1] = 78 * kDeg;
    p.armOut[1] = 0;
    p.elbow[1] = 8 * kDeg;
    p.arm[0] = 70 * kDeg;
    p.armOut[0] = -18 * kDeg;  // across the body to the grip
    p.elbow[0] = 30 * kDeg;
    p.lean *= 0.5f;
}

void sit(FigurePose& p) {
    for (float& l : p.leg) l = 85 * kDeg;
    for (float& k : p.knee) k = 85 * kDeg;
    p.arm[0] = p.arm[1] = 50 * kDeg;
    p.elbow[0] = p.elbow[1] = 35 * kDeg;
    p.lean = 0, p.bob = 0, p.twist = 0;
}

void fall(const FigureMotion& m, FigurePose& p) {
    const float t = smooth(m.actionTime / kFallSeconds);
    p.fall = t * 88 * kDeg;
    p.fallSide = m.action == FigureAction::FallSide;
    // Limbs go slack as it drops: arms flung out, knees bent, no stride.
    for (int i = 0; i < 4; ++i) p.leg[i] *= 1 - t, p.knee[i] = (1 - t) * p.knee[i] + t * 20 * kDeg;
    for (int i = 0; i < 2; ++i) {
        p.arm[i] = (1 - t) * p.arm[i] + t * (m.action == FigureAction::Thrown ? 170 : 155) * kDeg;
        p.armOut[i] = (1 - t) * p.armOut[i] + t * 35 * kDeg;
        p.elbow[i] = (1 - t) * p.elbow[i] + t * 15 * kDeg;
    }
    p.lean *= 1 - t, p.twist *= 1 - t, p.bob *= 1 - t, p.hips = 0;
    p.headPitch = -t * 20 * kDeg;
    p.tail = 0;
}

void knockBack(FigureKind kind, const FigureMotion& m, FigurePose& p) {
    if (m.sinceHit < 0 || m.sinceHit >= kHitSeconds) return;
    const float k = std::sin(kPi * m.sinceHit / kHitSeconds);
    p.lean -= 22 * kDeg * k;
    p.headPitch -= 25 * kDeg * k;
    if (kind == FigureKind::Dog) return;
    for (int i = 0; i < 2; ++i) {
        p.arm[i] -= 35 * kDeg * k;
        p.armOut[i] += 25 * kDeg * k;
    }
}

}  // namespace

FigureKind figureKind(std::string_view kind) {
    if (kind == "zombie") return FigureKind::Zombie;
    if (kind == "dog") return FigureKind::Dog;
    return FigureKind::Person;
}

FigureAction figureAction(FigureKind kind, std::string_view state, int layer) {
    if (layer > 0) return state == "hit" ? FigureAction::Swing : FigureAction::None;
    if (state == "attack") return FigureAction::Strike;
    if (state == "die") return FigureAction::FallBack;
    if (state == "die1") return FigureAction::FallSide;
    if (state == "cardeath") return FigureAction::Thrown;
    if (state == "death") return kind == FigureKind::Dog ? FigureAction::FallSide : FigureAction::FallBack;
    if (state == "loot") return FigureAction::Loot;
    if (state == "scavenge") return FigureAction::Dig;
    if (state == "defend") return FigureAction::Crouch;
    return FigureAction::None;
}

FigurePose poseFigure(FigureKind kind, const FigureMotion& m) {
    FigurePose p;
    if (m.seated) {
        sit(p);
        breathe(m, p);
        if (m.aiming) aim(p);
        return p;
    }
    stride(kind, m, p);
    breathe(m, p);
    switch (m.action) {
        case FigureAction::Strike:
            strike(kind, m, p);
            break;
        case FigureAction::Swing:
            swing(m, p);
            break;
        case FigureAction::Loot:
            loot(m, p);
            break;
        case FigureAction::Dig:
            p.headPitch = 35 * kDeg;
            p.lean = 12 * kDeg;
            p.leg[0] = 30 * kDeg * std::sin(m.time * 18), p.leg[1] = -p.leg[0];
            break;
        case FigureAction::Crouch:
            p.hips = 0.1f * m.height;
            p.headPitch = -10 * kDeg;
            break;
        case FigureAction::FallBack:
        case FigureAction::FallSide:
        case FigureAction::Thrown:
            fall(m, p);
            return p;
        case FigureAction::None:
            break;
    }
    if (m.aiming && m.action == FigureAction::None) aim(p);
    knockBack(kind, m, p);
    return p;
}

}  // namespace holdout
