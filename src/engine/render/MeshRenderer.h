#pragma once
// A drawn primitive. The object's world pose places it; its scale sizes it (a unit shape).
// `enabled` is the drawing switch; `color` is the material, which the game may replace
// (a zombie's white hit flash). `skinned` marks an animated body mesh.

#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace holdout {

class MeshRenderer final : public Component {
    HOLDOUT_COMPONENT(MeshRenderer)
public:
    // "box", "sphere", "capsule", "cylinder", "plane" (a 1 x 1 quad facing up), "cone", "torus" (a flat
    // ring), "wedge" (a gable roof), "pyramid"
    std::string shape = "box";
    Color color = Color::white();
    bool skinned = false;  // an animated body mesh
    bool castShadow = true;

    const Color& material() const { return color; }
    void setMaterial(const Color& c) { color = c; }
};

}  // namespace holdout
