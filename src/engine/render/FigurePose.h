#pragma once
// The pose of a figure (engine/render/Figure.h) at one moment, worked out from what it does: how
// fast it moves and where its stride is, what its animation controller plays, and how long ago it
// was hit. A pure function, so that the drawing and the tests see the same pose.
//
// Angles are radians. A limb's swing is positive forwards (a leg swung forward, an arm raised in
// front), a knee's or an elbow's bend is positive as the joint folds, `lean` tips the body forward
// at the hips. `fall` turns the whole figure over about its feet, 0 standing, pi/2 lying on the
// ground, backwards or onto its side as `fallSide` says.

#include <string_view>

namespace holdout {

enum class FigureKind { Person, Zombie, Dog };

// What the controller's state means for the figure's limbs.
enum class FigureAction {
    None,
    Strike,    // a zombie's blow, a dog's bite
    Swing,     // the survivor's bat
    Loot,      // the survivor's swing at a crate
    Dig,       // a dog digging
    Crouch,    // a dog standing guard
    FallBack,  // dies onto its back
    FallSide,  // dies onto its side
    Thrown,    // run over by a vehicle
};

FigureKind figureKind(std::string_view kind);
// The action of a controller state by its name ("attack", "die", "hit", ...); `layer` is the
// controller layer the state plays on (the strike layer's "hit" is the bat's swing).
FigureAction figureAction(FigureKind kind, std::string_view state, int layer);

struct FigureMotion {
    float speed = 0;   // metres per second over the ground
    float stride = 0;  // radians of the stride cycle
    float height = 1;  // the figure's size, as Figure::height times its object's scale
    FigureAction action = FigureAction::None;
    float actionTime = 0;    // seconds into the action's state
    float actionLength = 1;  // seconds per pass of that state
    bool aiming = false;
    bool seated = false;
    float sinceHit = -1;  // seconds since the last hit; below 0: never hit
    float time = 0;       // game time, for breathing and the tail
};

struct FigurePose {
    float bob = 0;  // metres, up
    float lean = 0;
    float fall = 0;
    bool fallSide = false;
    float hips = 0;  // metres the hips sink (a crouch, a seat)
    float headPitch = 0;
    // A person's left and right leg and arm; a dog's legs are front left, front right, back left,
    // back right.
    float leg[4] = {0, 0, 0, 0};
    float knee[4] = {0, 0, 0, 0};
    float arm[2] = {0, 0};
    float armOut[2] = {0, 0};  // raised sideways, away from the body
    float elbow[2] = {0, 0};
    float twist = 0;  // the upper body turned about its spine (a swing), positive to the left
    float tail = 0;   // a dog's tail, side to side
};

// Walking below this speed, running above it (metres per second at height 1).
constexpr float kFigureRunSpeed = 4.5f;

FigurePose poseFigure(FigureKind kind, const FigureMotion& m);

}  // namespace holdout
