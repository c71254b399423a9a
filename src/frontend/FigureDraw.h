#pragma once
// Figures (engine/render/Figure.h) as a handful of instanced shapes: a person's head, torso, arms and
// legs, a dog's body, head, ears, tail and legs, posed by poseFigure. Also what a figure shows of a
// hit: sparks and a white flash, dust where it falls, and (when switched on) the damage as a number
// rising over it.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/render/FigurePose.h"
#include "frontend/SceneDraw.h"
#include "frontend/Shapes.h"

namespace holdout {
class Figure;
class GameObject;
}  // namespace holdout

namespace holdout::frontend {

class Font;

// A pose in space: a place, a turn and a uniform-enough scale.
struct FigureFrame {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();

    Vec3 apply(const Vec3& p) const;
    FigureFrame then(const FigureFrame& local) const;  // this frame, then one inside it
    FigureFrame inverse() const;
};

struct FigureLook {
    FigureKind kind = FigureKind::Person;
    Color skin, shirt, pants, detail;
    float height = 1, build = 1;
};

// The look a figure draws with: its colours and size, a zombie's turned by its variant.
FigureLook figureLook(const Figure& figure);

struct FigurePart {
    Shape shape;
    FigureFrame frame;  // centre and turn in the figure's frame (origin at its feet, +z forward)
    Vec3 size;          // the shape's scale
    Color color;
};

// The pieces a figure is drawn from in this pose, in its own frame; `rightHand` (when given) gets the frame
// of the right hand, where held things go.
void figureParts(const FigureLook& look, const FigurePose& pose, std::vector<FigurePart>& out,
                 FigureFrame* rightHand = nullptr);

// The right hand's frame in the pose a held thing is placed for in content: held out in aim for
// what the figure aims with (a gun), low in front for anything else (the bat).
FigureFrame restHand(const FigureLook& look, bool aimed);

struct FigureContext {
    double now = 0;
    Mat4 viewProjection;
    Vec3 cameraRight, cameraUp;
    Vec2 screen;
    const Font* font = nullptr;
    bool damageNumbers = false;
};

// How held things move with the hand: the hand's move from each rest, in the figure's object's frame.
struct HeldMoves {
    FigureFrame aimed, carried;
};

// The figure on an object when it is drawn: switched on, its condition holding, and not every mesh
// right on the objects it replaces switched off (the survivor in a seat). Null otherwise.
const Figure* figureShownOn(const GameObject& object);

// Where a thing carried in a figure's hand is drawn: its frame `placed` (as the game places it) taken
// from under the figure's object `figure` through the hand's move.
FigureFrame carriedFrame(const FigureFrame& figure, const FigureFrame& handMove, const FigureFrame& placed);

// What one figure adds to the draw list, drawn at `object` (its object's pose, without the
// controller's motion).
HeldMoves addFigure(const Figure& figure, const FigureFrame& object, const FigureContext& ctx, DrawList& out);

}  // namespace holdout::frontend
