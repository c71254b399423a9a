#pragma once
// An item in a loot box (or under a dog). Revealed, it is flung out by a physics push, hangs for a
// moment, then shrinks while it flies to whoever looted it: on arrival it adds its resource (told by
// its tag) to the store and goes back, hidden, to the place it was revealed from, so that it can be
// revealed again.

#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Rigidbody;

class ItemDrop : public Component {
    HOLDOUT_COMPONENT(ItemDrop)
public:
    LevelLoader levelLoader{this};
    // The item's own body, looked up when it is dropped.
    Rigidbody* rigidbody = nullptr;
    // Flying to the target.
    bool collect = false;
    // The looting player, or the dog that dug the item up.
    GameObject* target = nullptr;
    // Local position, local scale, parent and sibling index at the last activation.
    Vec3 fpos;
    Vec3 fscale;
    GameObject* parent = nullptr;
    int32_t sibling = 0;

    void OnEnable() override;
    void Update() override;

    // Flings the item out of its box towards the box's looting player.
    void drop();
    // The same, towards the dog the item lies under.
    void drop1();
    void addresource();
    // What an item brings to each of its keys, told by its tag (0 for a tag that brings nothing):
    // the number shown over it as it arrives.
    static int32_t gainOf(const GameObject& item);

    static constexpr float kPushForce = 200;
    static constexpr float kPushRadius = 100;
    static constexpr float kPushLift = 1;
    // Seconds of free flight before the item turns to its target.
    static constexpr float kHangSeconds = 1.3f;
    static constexpr float kShrinkRate = 5;
    static constexpr float kFlightRate = 10;
    static constexpr float kArrival = 0.2f;
    // Where on the target the item lands: a metre above its origin.
    static constexpr float kAimHeight = 1;

private:
    void collecon();
    void flyTo(GameObject* to);
    void fly();
    void arrive();
};

// The object of the dog that `item` lies under (or that carries it), or null. Defined with the dog
// (dogs/Dog.cpp), which digs items up: the dogs include loot/, not the other way.
GameObject* dogAbove(const GameObject& item);

}  // namespace holdout
