#include "game/building/moneysink.h"

#include <string>

#include "engine/scene/GameObject.h"

namespace holdout {

HOLDOUT_REGISTER(moneysink) {
    t.field("Resourcego", &moneysink::Resourcego, false);
    t.field("Resourcego1", &moneysink::Resourcego1, false);
    t.field("woods", &moneysink::woods);
    t.field("metals", &moneysink::metals);
    t.field("time", &moneysink::time, false);
    t.field("goResourcepos", &moneysink::goResourcepos, false);
    t.field("fpos", &moneysink::fpos, false);
    t.field("fpos1", &moneysink::fpos1, false);
    t.field("fscale", &moneysink::fscale, false);
    t.field("wood0", &moneysink::wood0, false);
    t.field("wood1", &moneysink::wood1, false);
    t.field("wood2", &moneysink::wood2, false);
    t.field("wood3", &moneysink::wood3, false);
    t.field("wood4", &moneysink::wood4, false);
    t.field("metal0", &moneysink::metal0, false);
    t.field("metal1", &moneysink::metal1, false);
    t.field("metal2", &moneysink::metal2, false);
    t.field("metal3", &moneysink::metal3, false);
    t.field("metal4", &moneysink::metal4, false);
    t.required("woods", "metals");
    t.minEntries("woods", kPieces, "wood pieces");
    t.minEntries("metals", kPieces, "metal pieces");
}

void moneysink::Start() {
    fpos = woods[0]->localPosition();
    fscale = woods[0]->localScale();
    fpos1 = metals[0]->localPosition();
}

void moneysink::Update() {
    if (Resourcego) stream(woods, {&wood0, &wood1, &wood2, &wood3, &wood4}, fpos);
    if (Resourcego1) stream(metals, {&metal0, &metal1, &metal2, &metal3, &metal4}, fpos1);
}

// Piece i waits i * 0.4 s from the stream's start before it is touched at all.
void moneysink::stream(std::vector<GameObject*>& pieces, bool* const (&flags)[kPieces], const Vec3& home) {
    if (!goResourcepos) return;
    const double since = Component::time() - double(time);
    for (int i = 0; i < kPieces; ++i)
        if (i == 0 || since > i * kJoinSeconds) stepPiece(*pieces[static_cast<size_t>(i)], *flags[i], home);
}

void moneysink::stepPiece(GameObject& piece, bool& flight, const Vec3& home) {
    const float dt = deltaTime();
    const Vec3 target = goResourcepos->position();
    piece.setActive(true);
    piece.setLocalScale(lerp(piece.localScale(), Vec3::zero(), clamp01(dt * kShrinkRate)));
    Vec3 moved;
    if (flight) {
        moved = moveTowards(piece.position(), target, dt * kFlightSpeed);
        piece.setPosition(moved);
    } else {
        // Horizontally under the target, climbing by local height: the rise ends above 3 m local.
        const Vec3 top{target.x, piece.localPosition().y + 1, target.z};
        moved = lerp(piece.position(), top, clamp01(dt * kRiseRate));
        piece.setPosition(moved);
        if (piece.localPosition().y > kRiseTop) flight = true;
    }
    // The step's own result, not the position read back: under a moving parent the world position
    // read back can miss the target by a rounding and leave the piece hanging there.
    if (approxEqual(moved, target)) {
        piece.setLocalPosition(home);
        piece.setLocalScale(fscale);
        flight = false;
    }
}

}  // namespace holdout
