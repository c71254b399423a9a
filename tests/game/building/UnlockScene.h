#pragma once
// A small scene for the unlock-point tests: the player's body (tag "Player", a solid capsule on a
// kinematic body) with its Player component switched off, its sink display with six wood and five
// metal pieces, one of its reach volumes (a trigger tagged "Player"), and an unlock point with its
// volume, labels, gauge and two raised objects: one with the "appear" animation, one without.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/building/moneysink.h"
#include "game/player/AmmoPanels.h"
#include "game/player/Player.h"
#include "support/SimFixture.h"

namespace holdout::test {

inline const std::string kRaiseController = std::string(HOLDOUT_CONTENT_DIR) + "/anim/raise.json";

struct UnlockScene {
    static constexpr int kWoodPieces = 6;
    inline static const Vec3 kAway{0, 0, -30};
    inline static const Vec3 kPieceHome{0, 1.2f, -0.4f};
    inline static const Vec3 kPieceScale{0.3f, 0.3f, 0.3f};
    inline static const Vec3 kRaisedScale{2, 3, 2};

    SimFixture f;
    GameObject& playerObj = f.object("Player");
    Player& player = playerObj.addComponent<Player>();
    AmmoPanels ammo{f, player};
    moneysink& sink = playerObj.addComponent<moneysink>();
    GameObject& reachObj = f.object("Reach");
    GameObject& pointObj = f.object("Point");
    GameObject& canvas = f.object("Canvas", &pointObj);
    Image& fill = f.object("Fill", &canvas).addComponent<Image>();
    Text& price = f.object("Price", &canvas).addComponent<Text>();
    Text& price1 = f.object("Price1", &canvas).addComponent<Text>();
    GameObject& raised = f.object("Raised");
    GameObject& plain = f.object("Plain");

    UnlockScene() {
        playerObj.setTag("Player");
        playerObj.setPosition(kAway);
        playerObj.addComponent<Rigidbody>().isKinematic = true;
        auto& body = playerObj.addComponent<CapsuleCollider>();
        body.radius = 0.4f;
        body.height = 1.8f;
        body.center = {0, 0.9f, 0};
        player.setEnabled(false);
        for (int i = 0; i < kWoodPieces; ++i) sink.woods.push_back(&piece("Wood"));
        for (int i = 0; i < moneysink::kPieces; ++i) sink.metals.push_back(&piece("Metal"));

        reachObj.setTag("Player");
        reachObj.setPosition(kAway);
        reachObj.addComponent<Rigidbody>().isKinematic = true;
        auto& reach = reachObj.addComponent<SphereCollider>();
        reach.isTrigger = true;
        reach.radius = 0.5f;

        auto& volume = pointObj.addComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.size = {3, 2, 3};
        volume.center = {0, 1, 0};
        fill.fillMethod = "horizontal";
        fill.setFillAmount(0);

        raised.setLocalScale(kRaisedScale);
        raised.addComponent<Animator>().controller = kRaiseController;
    }

    template <class P>
    P& addPoint() {
        P& p = pointObj.addComponent<P>();
        p.fill = &fill;
        p.price = &price;
        p.appear = {&raised, &plain};
        return p;
    }

    GameObject& piece(const char* name) {
        GameObject& o = f.object(name, &playerObj);
        o.setLocalPosition(kPieceHome);
        o.setLocalScale(kPieceScale);
        o.setActive(false);
        return o;
    }

    void begin() {
        f.begin();
        f.step();
    }
    // The body walks in; the entry is reported at the next physics step.
    void enter() {
        playerObj.setPosition(Vec3::zero());
        f.step(2);
    }
    void leave() {
        playerObj.setPosition(kAway);
        f.step(2);
    }
    int64_t frame() { return f.scene().clock().frame; }
    bool anyPieceActive() {
        for (GameObject* p : sink.woods)
            if (p->activeSelf()) return true;
        for (GameObject* p : sink.metals)
            if (p->activeSelf()) return true;
        return false;
    }
};

}  // namespace holdout::test
