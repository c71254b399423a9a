#pragma once
// The icon atlas: every named icon of engine/ui/Icon drawn as a few user interface shapes (no
// pictures to load), so that it stays sharp at any size.

#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "frontend/SceneDraw.h"

namespace holdout::frontend {

// Appends the icon, square, filling the smaller side of the box of half size `half` at `centre`,
// turned by `angle` (radians, counter-clockwise), its colours multiplied by `tint`. Returns false
// (and draws nothing) for a name the atlas does not hold.
bool addIcon(std::vector<HudVertex>& hud, std::string_view name, Vec2 centre, Vec2 half, float angle,
             const Color& tint);

}  // namespace holdout::frontend
