#pragma once
// The primitive meshes that mesh renderers name, in the sizes content is written for: at scale 1 a
// box is a 1 m cube, a sphere 1 m across, a plane a 1 x 1 quad facing up, a cone 1 m across and 1 m
// tall, while a capsule and a cylinder are 1 m across and 2 m tall. All are centred on their object.
// A torus is a ring lying flat, 1 m across and 0.2 m thick (its tube 0.1 m round, a quarter of its
// radius); a wedge is a gable roof, 1 m wide across x at its foot with its ridge along z, 1 m tall;
// a pyramid stands on a 1 m square and is 1 m tall.
// So a zombie's body of scale (0.75, 0.85, 0.6) at height 0.85 is a capsule from the ground to 1.7 m,
// and a start mark of scale (3, 0.02, 3) is a disc 3 m across and 4 cm thick.
//
// A capsule vertex also carries which round end it belongs to (-1 bottom, +1 top, 0 none): the vertex
// shader keeps the ends round (radius: half the smaller of the x and z sizes) and stretches only the
// straight part, whatever the scale.

#include <string_view>
#include <vector>

namespace holdout::frontend {

struct ShapeVertex {
    float px, py, pz;
    float nx, ny, nz;
    float end;  // capsule round end: -1, 0 or +1
};

enum class Shape { Box, Sphere, Capsule, Cylinder, Plane, Cone, Torus, Wedge, Pyramid, Count };

// The shape a mesh renderer names; unknown names draw as a box.
Shape shapeFromName(std::string_view name);

// Triangles (three vertices each) of a shape, wound clockwise as seen from outside.
std::vector<ShapeVertex> buildShape(Shape shape);

}  // namespace holdout::frontend
