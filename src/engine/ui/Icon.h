#pragma once
// A named picture of the game's things (wood, metal, the supplies, kills), drawn by the front end from
// simple shapes in its icon atlas. Content names the icon; a name the atlas does not hold is refused
// at load. `tint` multiplies the icon's own colours (a greyed-out or faded look).

#include <span>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/ui/UIElement.h"

namespace holdout {

class Icon : public UIElement {
    HOLDOUT_COMPONENT(Icon)
public:
    std::string icon = "wood";
    Color tint = Color::white();

    // Every icon name the atlas draws.
    static std::span<const std::string_view> names();
    static bool known(std::string_view name);
};

}  // namespace holdout
