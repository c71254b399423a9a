#pragma once
// The tutorial's guide line: a two-point line from the player to the guide point of the current
// stage, lifted a little above both. An unfinished tutorial starts again from stage 0 with every
// scene; the line also makes the small scene changes of stages 1, 3 and 4, and at stage 6 allows
// scavenging and switches its own object off. After the tutorial it is gone from the start, and so
// is the tutorial's bat.
//
// Content: a LineRenderer with two points on the same object; `points` indexed by stage (entry 1 is
// never drawn to: the line is hidden at stage 1), with point 3 the object that stage 3 switches on
// and a LootBox on point 4 or below it.

#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class LineRenderer;

class linerendTut : public Component {
    HOLDOUT_COMPONENT(linerendTut)
public:
    LevelLoader levelLoader{this};
    GameObject* player = nullptr;
    std::vector<GameObject*> points;
    LineRenderer* lineRenderer = nullptr;
    GameObject* bat = nullptr;
    // The stage-4 box has been marked.
    bool one = false;

    void Start() override;
    void Update() override;

    static constexpr int kStages = 6;
    static constexpr float kLift = 0.2f;

private:
    void draw(int stage);
    void markBox();
};

}  // namespace holdout
