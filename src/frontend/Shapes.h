#pragma once
// The primitive meshes that mesh renderers name. Each fits the unit cube centred on its object, so an
// object's scale is the size of its shape in metres: a box of scale (2, 3, 1) is 2 wide, 3 tall and
// 1 deep; a capsule of scale (0.8, 1.8, 0.8) is 1.8 tall with round ends of radius 0.4; a plane is a
// 1 x 1 quad facing up through the centre.
//
// A capsule vertex also carries which round end it belongs to (-1 bottom, +1 top, 0 none): the vertex
// shader keeps the ends round and stretches only the straight part, whatever the scale.

#include <string_view>
#include <vector>

namespace holdout::frontend {

struct ShapeVertex {
    float px, py, pz;
    float nx, ny, nz;
    float end;  // capsule round end: -1, 0 or +1
};

enum class Shape { Box, Sphere, Capsule, Cylinder, Plane, Cone, Count };

// The shape a mesh renderer names; unknown names draw as a box.
Shape shapeFromName(std::string_view name);

// Triangles (three vertices each) of a shape, wound clockwise as seen from outside.
std::vector<ShapeVertex> buildShape(Shape shape);

}  // namespace holdout::frontend
