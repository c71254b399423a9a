#pragma once
// The entry volume of a walk-in building, on the building's object: the player's body walking in
// opens the building. Its roof pieces shrink away while the player is inside and its door is
// hidden; the exit volume below it (BuildingClose) closes it again.

#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class BuildingClose;

class buildingOpen : public Component {
    HOLDOUT_COMPONENT(buildingOpen)
public:
    // The player is inside: the roofs shrink.
    bool open = false;
    std::vector<GameObject*> roofs;
    // Full roof scale, from the first roof piece.
    Vec3 fscale;
    // The building has a door to hide and show.
    bool building = false;
    GameObject* door = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr float kRoofRate = 5;

private:
    BuildingClose* close_ = nullptr;
};

// Every roof piece closes the fraction rate * dt of what is left towards `target`, never overshooting.
void scaleRoofs(std::vector<GameObject*>& roofs, const Vec3& target, float fraction);

}  // namespace holdout
