#pragma once
// The price label of an unlock point, drawn on the screen over the point's place in the world: one
// row for each quantity the point still takes (wood, metal or kills), its icon and the count still
// owed, over a copy of the point's fill gauge. It stands on the point's place on the screen at a
// fixed size, wholly on the screen, keeps out of the HUD's panels (pushed beside them, or hidden when
// there is no room) and shows only while the point is active and its place is on the screen. It only
// reads the point.
//
// Content: on an object under a screen canvas that is drawn beneath the HUD's. `back` is an Image
// on the object that holds what is drawn (switched on and off); each row holds an icon and a count.

#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace holdout {

class Icon;
class Image;
class Slider;
class Text;

class priceLabel : public Component {
    HOLDOUT_COMPONENT(priceLabel)
public:
    GameObject* point = nullptr;
    Image* back = nullptr;
    std::vector<GameObject*> rows;
    std::vector<Icon*> icons;
    std::vector<Text*> counts;
    Slider* gauge = nullptr;
    // The HUD's panels the label keeps out of, while they show (a text only while it says something).
    std::vector<GameObject*> panels;
    // Where the label stands: this high over the point, in metres.
    float height = 2.2f;

    // Rows of reference pixels, and the room above and below them.
    static constexpr float kRowHeight = 36;
    static constexpr float kWidth = 150;
    static constexpr float kPadding = 8;
    static constexpr float kGaugeRoom = 14;
    // Pixels (at 720 lines) kept between the label and a panel.
    static constexpr float kClearance = 4;

    void Update() override;

    struct Owed {
        const char* icon;
        int32_t count;
    };
    // What the point still takes, at most two quantities; returns how many.
    static int owedBy(const GameObject& point, Owed out[2]);

private:
    void layout(int rowCount, const Owed* owed);
    // Places the label's centre for an anchor in pixels; false when no place keeps clear of the panels.
    bool place(const Vec3& anchor);
};

}  // namespace holdout
