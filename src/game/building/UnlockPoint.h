#pragma once
// What the four unlock points have in common: a trigger volume where the player's body pays a
// quantity (wood, metal or kills) one unit per step, a price label per quantity and a fill gauge,
// flying pieces on the player's sink display, and at completion the objects the point stands for
// raised with their "appear" animation and the point itself switched off. Each point class keeps
// its own fields, keys and step times and calls these pieces in its own order.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/progress/LevelLoader.h"

namespace holdout {

class Collider;
class Image;
class Text;
class moneysink;

class UnlockPoint : public Component {
public:
    Image* fill = nullptr;
    LevelLoader levelLoader{this};
    Text* price = nullptr;
    // The object of the last body that paid in.
    GameObject* player = nullptr;
    std::vector<GameObject*> appear;

    enum class Material { Wood, Metal };

    // "12/30": the count against the need, as the price labels show it.
    static std::string counterText(int32_t count, int32_t need);
    // The sink display of a collider's object: on it or its nearest ancestor that carries one.
    static moneysink* sinkOf(const GameObject& o);
    static void stopStream(moneysink* sink, Material m);

protected:
    // Scene start: a point whose progress is stored shows what it raised (at the content's scale,
    // without animation) and switches itself off; otherwise what it raises stays hidden.
    void setUpDone(bool done);
    // A count starts at 0 with every scene: "0/30".
    static void resetCount(int32_t& counter, Text* label, int32_t need);
    // The player's body (tag "Player", solid) holding some of the quantity.
    static bool qualifies(const Collider& other, int32_t held);
    // A body that pays in leaves one of the loads it carries here.
    static void payLoad(const GameObject& body);
    void beginStream(moneysink* sink, Material m);
    void setGauge(int64_t count, int64_t need);
    void raise();
    bool completed() const;

    // One drain routine: counts the quantity into `counter` one unit per step, `wait` seconds
    // apart (the first step at once), up to what was held when it began. `complete` runs when the
    // need is reached and ends the routine; `exhausted` when the held amount runs out first.
    struct Drain {
        int32_t* counter;
        int32_t held;
        int32_t need;
        Text* label;
        double wait;
        std::function<void()> gauge;
        std::function<void()> complete;
        std::function<void()> exhausted;
    };
    Routine drain(Drain d);
};

}  // namespace holdout
