#pragma once
// A character drawn from parts: a person (head, torso, arms, legs), a zombie (a person with its arms
// reaching) or a dog (body, head, ears, tail, four legs). It stands in for the capsule look of the
// meshes it `replaces` (they stay in the content; the front end leaves them out while the figure
// shows) and is drawn at its object's pose, the animation controller's motion left to the figure.
//
// The figure only watches: every frame it measures how fast its object moves over the ground and
// advances its stride by the distance covered, and it notes when the watched health field falls
// (a hit, for the knock-back and the damage number). Nothing of the game reads it.
//
// Sizes: at height 1 a person stands 1.8 m and a dog 0.9 m at the shoulder, on its object's origin,
// facing its object's forward; `build` widens the body and limbs. While every mesh right on the
// replaced objects is switched off (the survivor in a seat), the figure is not drawn either.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

struct Field;

class Figure : public Component {
    HOLDOUT_COMPONENT(Figure)
public:
    std::string kind = "person";  // "person", "zombie" or "dog"
    // A person's skin, top, trousers and detail (hair); a dog's coat, legs, ears and tail, and muzzle.
    Color skin{0.95f, 0.8f, 0.65f, 1};
    Color shirt{0.2f, 0.5f, 1, 1};
    Color pants{0.2f, 0.22f, 0.3f, 1};
    Color detail{0.3f, 0.2f, 0.12f, 1};
    float height = 1;
    float build = 1;
    // How many looks a zombie may take; the look is chosen from the object's name and place among
    // its siblings, so it never draws on the game's random numbers.
    int32_t variants = 1;
    bool seated = false;                // sits (in a car, on a bike): hips and knees bent, no stride
    Vec3 offset;                        // where the figure stands in its object's frame, metres
    std::vector<GameObject*> replaces;  // objects whose meshes the figure stands in for
    bool seeThrough = false;            // those meshes are drawn faint instead (a car's windows)
    std::vector<GameObject*> held;      // carried in the right hand (the bat, the guns)
    std::vector<GameObject*> aimWith;   // one of these active: the figure aims
    // Shown only while this field of a component on `showWhen` is true (the driver in the car).
    GameObject* showWhen = nullptr;
    std::string showComponent, showField;
    // The health field on this object whose falls are hits ("Zombie" "HP").
    std::string hpComponent, hpField;

    void Start() override;
    void Update() override;

    // ---- what the drawing reads
    float speed() const { return speed_; }       // over the ground, metres per second, smoothed
    float stride() const { return stride_; }     // radians of the stride cycle, 0..2pi
    double hitTime() const { return hitTime_; }  // game time of the last hit, or -1
    int32_t lastDamage() const { return lastDamage_; }
    int32_t look() const { return look_; }  // 0 .. variants-1
    bool shown() const;                     // the `showWhen` condition holds

    // The stride of a figure of this kind and height moving at `speed`: metres per full cycle.
    static float strideLength(const std::string& kind, float height, float speed);

private:
    int32_t readHp() const;

    bool measured_ = false;
    Vec3 last_;
    float speed_ = 0;
    float stride_ = 0;
    double hitTime_ = -1;
    int32_t lastDamage_ = 0;
    int32_t hp_ = 0;
    int32_t look_ = 0;
    const Component* hpOwner_ = nullptr;
    const Field* hpField_ = nullptr;
    const Component* showOwner_ = nullptr;
    const Field* showField_ = nullptr;
};

}  // namespace holdout
