/*
 * Builds icons out of small tables of coloured shapes and appends them to the vertices of the user
 * interface. Each table describes one icon in a unit square, and kAtlas ties the tables to their
 * names. addIcon looks the name up, then scales, turns, moves and tints each piece and hands it to
 * addQuad. The tables are constant, so the only thing changed is the caller's vertex list.
 */
#include "frontend/Icons.h"

#include <cmath>
#include <span>

namespace holdout::frontend {

namespace {

// Radians in one degree: the tables give turns in degrees, while addIcon and addQuad work in
// radians.
constexpr float kDeg = 3.14159265358979f / 180;

// One shape of an icon, in the icon's own square of -1..1 each way (y up).
struct Piece {
    // Pieces are appended in table order, so details are listed after the shapes they lie on.
    HudKind kind;
    float x, y;    // centre
    float hx, hy;  // half size
    // Turns the piece about its own centre. The point of the shield is a square of half size 0.56
    // turned by 45 degrees, so its corners reach 0.56 * 1.414 = 0.79 from its centre, about the
    // half width of the rounded top.
    float turn;    // degrees, counter-clockwise
    Color color;
};

constexpr Color kBark{0.55f, 0.34f, 0.16f, 1}, kBarkLight{0.7f, 0.46f, 0.24f, 1},
    kCut{0.92f, 0.74f, 0.48f, 1};
constexpr Color kSteel{0.72f, 0.75f, 0.8f, 1}, kSteelDark{0.5f, 0.53f, 0.58f, 1};
constexpr Color kCan{0.86f, 0.16f, 0.1f, 1}, kCanDark{0.6f, 0.08f, 0.05f, 1}, kCap{0.2f, 0.2f, 0.22f, 1};
// Both are partly transparent, unlike the other colours.
constexpr Color kPane{0.55f, 0.85f, 0.95f, 0.85f}, kShine{1, 1, 1, 0.9f};
constexpr Color kWhite{0.97f, 0.97f, 0.97f, 1}, kRed{0.86f, 0.12f, 0.12f, 1};
constexpr Color kShield{0.32f, 0.52f, 0.85f, 1}, kShieldLight{0.6f, 0.76f, 0.98f, 1};
constexpr Color kBrass{0.88f, 0.68f, 0.26f, 1}, kCopper{0.78f, 0.44f, 0.24f, 1}, kRim{0.62f, 0.46f, 0.16f, 1};
constexpr Color kBone{0.93f, 0.91f, 0.83f, 1}, kHollow{0.12f, 0.1f, 0.09f, 1};

using HK = HudKind;

// Two logs, their cut ends to the right.
constexpr Piece kWood[] = {
    {HK::RoundRect, -0.05f, 0.3f, 0.92f, 0.3f, 8, kBarkLight},
    {HK::RoundRect, -0.05f, -0.32f, 0.92f, 0.3f, -8, kBark},
    {HK::Circle, 0.74f, 0.42f, 0.25f, 0.3f, 8, kCut},
    {HK::Circle, 0.74f, -0.44f, 0.25f, 0.3f, -8, kCut},
    {HK::Circle, 0.74f, 0.42f, 0.08f, 0.1f, 0, kBark},
    {HK::Circle, 0.74f, -0.44f, 0.08f, 0.1f, 0, kBark},
};
// A steel girder seen end on.
constexpr Piece kMetal[] = {
    {HK::RoundRect, 0, 0.68f, 0.95f, 0.24f, 0, kSteel},
    {HK::RoundRect, 0, -0.68f, 0.95f, 0.24f, 0, kSteel},
    {HK::Rect, 0, 0, 0.26f, 0.56f, 0, kSteelDark},
    {HK::Rect, 0, 0.78f, 0.8f, 0.05f, 0, kShine},
};
// A fuel can with its spout.
constexpr Piece kGasoline[] = {
    {HK::Rect, -0.58f, 0.8f, 0.26f, 0.12f, 35, kCap},
    {HK::RoundRect, 0.06f, -0.12f, 0.74f, 0.86f, 0, kCan},
    {HK::Rect, 0.06f, -0.22f, 0.55f, 0.08f, 42, kCanDark},
    {HK::Rect, 0.06f, -0.22f, 0.55f, 0.08f, -42, kCanDark},
    {HK::RoundRect, 0.3f, 0.56f, 0.3f, 0.1f, 0, kCanDark},
};
// A pane with two glints.
constexpr Piece kGlass[] = {
    {HK::RoundRect, 0, 0, 0.78f, 0.92f, 0, kPane},
    {HK::Rect, -0.18f, 0.28f, 0.46f, 0.07f, 50, kShine},
    {HK::Rect, 0.22f, -0.2f, 0.26f, 0.06f, 50, kShine},
};
// A white box with a red cross.
constexpr Piece kAid[] = {
    {HK::RoundRect, 0, 0, 0.92f, 0.84f, 0, kWhite},
    {HK::Rect, 0, 0, 0.56f, 0.17f, 0, kRed},
    {HK::Rect, 0, 0, 0.17f, 0.56f, 0, kRed},
};
// A shield: a rounded top over a point, with a stripe.
constexpr Piece kShieldPieces[] = {
    {HK::Rect, 0, -0.28f, 0.56f, 0.56f, 45, kShield},
    {HK::RoundRect, 0, 0.3f, 0.8f, 0.62f, 0, kShield},
    {HK::Rect, 0, 0.05f, 0.13f, 0.75f, 0, kShieldLight},
};
// Three cartridges.
constexpr Piece kAmmo[] = {
    {HK::RoundRect, -0.56f, 0.3f, 0.17f, 0.42f, 0, kCopper},
    {HK::Rect, -0.56f, -0.3f, 0.17f, 0.5f, 0, kBrass},
    {HK::Rect, -0.56f, -0.84f, 0.21f, 0.08f, 0, kRim},
    {HK::RoundRect, 0, 0.3f, 0.17f, 0.42f, 0, kCopper},
    {HK::Rect, 0, -0.3f, 0.17f, 0.5f, 0, kBrass},
    {HK::Rect, 0, -0.84f, 0.21f, 0.08f, 0, kRim},
    {HK::RoundRect, 0.56f, 0.3f, 0.17f, 0.42f, 0, kCopper},
    {HK::Rect, 0.56f, -0.3f, 0.17f, 0.5f, 0, kBrass},
    {HK::Rect, 0.56f, -0.84f, 0.21f, 0.08f, 0, kRim},
};
// A skull.
constexpr Piece kKills[] = {
    {HK::Circle, 0, 0.16f, 0.82f, 0.76f, 0, kBone},       {HK::RoundRect, 0, -0.6f, 0.46f, 0.32f, 0, kBone},
    {HK::Circle, -0.33f, 0.1f, 0.21f, 0.23f, 0, kHollow}, {HK::Circle, 0.33f, 0.1f, 0.21f, 0.23f, 0, kHollow},
    {HK::Arrow, 0, -0.24f, 0.09f, 0.1f, 0, kHollow},      {HK::Rect, -0.15f, -0.68f, 0.04f, 0.2f, 0, kHollow},
    {HK::Rect, 0.15f, -0.68f, 0.04f, 0.2f, 0, kHollow},
};

// Holds views only; the names are literals and the pieces are constants of this file, so both
// outlive every use.
struct Entry {
    std::string_view name;
    std::span<const Piece> pieces;
};
constexpr Entry kAtlas[] = {
    {"wood", kWood}, {"metal", kMetal},         {"gasoline", kGasoline}, {"glass", kGlass},
    {"aid", kAid},   {"shield", kShieldPieces}, {"ammo", kAmmo},         {"kills", kKills},
};

}  // namespace

// The name is looked up before the size is checked, so the result tells only whether the icon
// exists, not whether anything was drawn.
bool addIcon(std::vector<HudVertex>& hud, std::string_view name, Vec2 centre, Vec2 half, float angle,
             const Color& tint) {
    const Entry* entry = nullptr;
    for (const Entry& e : kAtlas)
        if (e.name == name) entry = &e;
    if (!entry) return false;
    // One scale for both axes keeps the icon square: a half size of 40 by 20 gives 20.
    const float s = std::min(half.x, half.y);
    // Written as a negation so that a NaN scale stops here too, along with zero and negative ones.
    if (!(s > 0)) return true;
    const float c = std::cos(angle), n = std::sin(angle);
    for (const Piece& p : entry->pieces) {
        // Turns the piece's centre about the icon's centre. With a scale of 20, a piece at (0.74,
        // 0.42) lands at (14.8, 8.4) from the centre, and at (-8.4, 14.8) after a quarter turn.
        const Vec2 at{centre.x + (p.x * c - p.y * n) * s, centre.y + (p.x * n + p.y * c) * s};
        const Color col{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
        // The piece turns by the icon's angle on top of its own, so that the icon turns as one
        // rigid picture.
        addQuad(hud, at, {p.hx * s, p.hy * s}, angle + p.turn * kDeg, col, p.kind);
    }
    return true;
}

}  // namespace holdout::frontend
