#pragma once
// The "+3" (or "+8", "+1") that rises and fades over an item as it arrives at whoever looted it, or at
// the dog that dug it up. It watches every ItemDrop of the scene: an item seen flying that is then put
// away hidden has arrived. It only reads the items.
//
// Content: on an object under a screen canvas; `popups` is a pool of hidden Texts, each showing one
// arrival (the oldest is taken again when all are showing). An Icon under a popup shows the item's kind.

#include <cstddef>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class ItemDrop;
class Text;

class gainPopups : public Component {
    HOLDOUT_COMPONENT(gainPopups)
public:
    std::vector<Text*> popups;
    // How long a popup shows, in seconds, and how far it rises meanwhile, in reference pixels.
    float seconds = 1;
    float rise = 80;
    // Arrivals close together stand this many reference pixels apart, so that each one reads.
    float stack = 30;
    // Popups start over the head of the one who looted, in metres over its origin.
    static constexpr float kOverHead = 2;

    void Update() override;

    // The icon name for an item's tag, or null for one without an icon.
    static const char* iconOf(const GameObject& item);

private:
    struct Watch {
        ItemDrop* item;
        bool flying;
    };
    struct Shown {
        const GameObject* over = nullptr;
        double since = -1;
        float lift = 0;  // reference pixels of stacking
    };
    void watchNewItems();
    void show(const ItemDrop& item);
    void move(size_t i);

    std::vector<Watch> watched_;
    size_t scanned_ = 0;
    std::vector<Shown> shown_;
};

}  // namespace holdout
