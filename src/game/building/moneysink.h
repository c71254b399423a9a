#pragma once
// The flying-material display on the player's rig: while an unlock point drains the player's wood
// or metal, that material's pieces rise from the player and fly into the point, one after another,
// until the point stops the stream. Pure feedback: it never reads or changes a resource count.
// The unlock points drive it through its public fields (see UnlockPoint).

#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class moneysink : public Component {
    HOLDOUT_COMPONENT(moneysink)
public:
    // The wood and the metal streams run.
    bool Resourcego = false;
    bool Resourcego1 = false;
    // The first five pieces of each list fly; the rest are only sent home by the points.
    std::vector<GameObject*> woods;
    std::vector<GameObject*> metals;
    // Clock at which the current streams were started, in seconds.
    float time = 0;
    // The unlock point the pieces fly to.
    GameObject* goResourcepos = nullptr;
    // Home local positions of the wood and of the metal pieces, and the full scale of every piece.
    Vec3 fpos;
    Vec3 fpos1;
    Vec3 fscale;
    // Piece i is in its flight phase.
    bool wood0 = false, wood1 = false, wood2 = false, wood3 = false, wood4 = false;
    bool metal0 = false, metal1 = false, metal2 = false, metal3 = false, metal4 = false;

    void Start() override;
    void Update() override;

    static constexpr int kPieces = 5;
    // Piece i joins the stream i * kJoinSeconds after it starts.
    static constexpr double kJoinSeconds = 0.4;
    static constexpr float kShrinkRate = 1.5f;
    static constexpr float kRiseRate = 5;
    static constexpr float kRiseTop = 3;
    static constexpr float kFlightSpeed = 8;

private:
    void stream(std::vector<GameObject*>& pieces, bool* const (&flags)[kPieces], const Vec3& home);
    void stepPiece(GameObject& piece, bool& flight, const Vec3& home);
};

}  // namespace holdout
