#pragma once
// The exit volume of a walk-in building, below its buildingOpen: the player's body walking out
// through it grows the roofs back and shows the door; 3 s later the roofs are set exactly to full
// size, unless the player has gone back in.

#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class buildingOpen;

class BuildingClose : public Component {
    HOLDOUT_COMPONENT(BuildingClose)
public:
    // The player has left: the roofs grow back.
    bool close = false;
    std::vector<GameObject*> roofs;
    // Full roof scale, from the first piece of this list.
    Vec3 fscale;
    bool building = false;
    GameObject* door = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr float kSnapSeconds = 3;

private:
    void scaleup();

    buildingOpen* open_ = nullptr;
};

}  // namespace holdout
