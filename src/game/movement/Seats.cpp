// The player's seats in the car and on the bike, defined here beside the vehicles (declared with the
// player's record, player/Player.h). A vehicle the player walks into boards the player through its
// seat operation (Vehicle::board); seated, the body is not drawn, the camera rig follows the vehicle
// and the leave control shows; leaving puts the player beside the vehicle, back on foot.

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/movement/bike.h"
#include "game/movement/cameramovement.h"
#include "game/movement/car.h"
#include "game/player/Player.h"

namespace holdout {

namespace {

// Leaving a vehicle puts the player this far to its left.
constexpr float kLeaveDistance = 2.5f;

// Every animated body mesh, those on inactive objects too: a part shown later must follow the seat.
void showBody(GameObject& player, bool on) {
    std::vector<MeshRenderer*> meshes;
    player.getComponentsInChildren(meshes, true);
    for (MeshRenderer* m : meshes)
        if (m->skinned) m->setEnabled(on);
}

// On foot the capsule collides and the body is simulated; seated it is out of the simulation.
void setOnFoot(GameObject& player, bool on) {
    std::vector<CapsuleCollider*> capsules;
    player.getComponents(capsules);
    for (CapsuleCollider* c : capsules)
        if (!c->isTrigger) {
            c->setEnabled(on);
            break;
        }
    if (auto* body = player.getComponent<Rigidbody>()) body->setKinematic(!on);
}

}  // namespace

// The joystick pushes the vehicle's body and drains the vehicle's own gauge.
void Player::describeSeats(TypeBuilder<Player>& t) {
    t.carries<holdout::car>("car");
    t.carries<holdout::bike>("bike");
    t.carries<Rigidbody>("car", "bike");
}

void Player::takeCameraRig() {
    if (GameObject* cam = scene().mainCamera()) rig_ = cam->getComponent<cameramovement>();
    if (rig_) rig_->target1 = bike;
}

void Player::caron() { takeSeat(cardrive, car); }

void Player::bikeon() { takeSeat(bikedrive, bike); }

void Player::close() {
    if (closevcl) closevcl->setActive(false);
    showBody(gameObject(), true);
    if (cardrive) {
        // A seat flag set by hand with no car to leave from: the player stays where it is.
        if (car) gameObject().setPosition(car->position() - car->right() * kLeaveDistance);
        cardrive = false;
    } else if (bike) {
        gameObject().setPosition(bike->position() - bike->right() * kLeaveDistance);
        bikedrive = false;
        bike->child(0)->setActive(false);
    }
    setOnFoot(gameObject(), true);
}

void Player::takeSeat(bool& seat, GameObject* vehicle) {
    showBody(gameObject(), false);
    seat = true;
    if (rig_) rig_->target1 = vehicle;
    if (closevcl) closevcl->setActive(true);
    setOnFoot(gameObject(), false);
}

}  // namespace holdout
