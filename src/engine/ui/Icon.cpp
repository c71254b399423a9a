/*
 * Holds the fixed list of icon names and refuses content that names another icon.
 */
#include "engine/ui/Icon.h"

#include <algorithm>
#include <array>

namespace holdout {

namespace {
// The error text below repeats these names by hand, so a change here needs the same change there.
constexpr std::array<std::string_view, 8> kNames{"wood", "metal",  "gasoline", "glass",
                                                 "aid",  "shield", "ammo",     "kills"};
}  // namespace

HOLDOUT_REGISTER(Icon) {
    t.field("size", &UIElement::size);
    t.field("raycastTarget", &UIElement::raycastTarget);
    t.field("icon", &Icon::icon);
    t.field("tint", &Icon::tint);
    t.check([](Icon& i, ContentCheck& cc) {
        if (!Icon::known(i.icon))
            cc.fail("icon", "must be wood, metal, gasoline, glass, aid, shield, ammo or kills");
    });
}

std::span<const std::string_view> Icon::names() { return kNames; }

// The match is exact, case included.
bool Icon::known(std::string_view name) {
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

}  // namespace holdout
