/*
 * Turns finished item flights into "+N" texts that rise and fade over whoever received the item.
 * Each frame it first picks up newly added items, then compares every item's flight flag with the
 * last frame's to catch arrivals, and last places all popups. Popups are reused from a fixed list,
 * and shown_ holds the state of the popup at the same index.
 */
#include "game/loot/gainPopups.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/ScreenPoint.h"
#include "engine/ui/Text.h"
#include "game/loot/ItemDrop.h"

namespace holdout {

namespace {
struct TagIcon {
    const char* tag;
    const char* icon;
};
// Tags here should match the gain table in ItemDrop.cpp: a tag that pays but is missing here shows
// its number without an icon.
constexpr TagIcon kIcons[] = {{"wood", "wood"},   {"metal", "metal"},      {"gasoline", "gasoline"},
                              {"glass", "glass"}, {"aid", "aid"},          {"shield", "shield"},
                              {"ammo", "ammo"},   {"assaultammo", "ammo"}, {"shotgunammo", "ammo"}};
}  // namespace

HOLDOUT_REGISTER(gainPopups) {
    t.field("popups", &gainPopups::popups);
    t.field("seconds", &gainPopups::seconds);
    t.field("rise", &gainPopups::rise);
    t.field("stack", &gainPopups::stack);
    t.required("popups");
    t.notNegative("rise", "stack");
    t.check([](gainPopups& g, ContentCheck& c) {
        if (!(g.seconds > 0)) c.fail("seconds", "must be above 0");
        if (g.popups.empty()) c.fail("popups", "needs at least one popup");
    });
}

const char* gainPopups::iconOf(const GameObject& item) {
    for (const TagIcon& t : kIcons)
        if (item.compareTag(t.tag)) return t.icon;
    return nullptr;
}

void gainPopups::Update() {
    watchNewItems();
    for (Watch& w : watched_) {
        const bool flying = w.item->collect;
        // The flight ends in the item's arrival: it is put back hidden where it came from.
        if (w.flying && !flying && !w.item->gameObject().activeSelf() && w.item->target) show(*w.item);
        w.flying = flying;
    }
    for (size_t i = 0; i < popups.size(); ++i) move(i);
}

// Objects are only ever added to a scene: the items made since the last look are at the end.
void gainPopups::watchNewItems() {
    const auto& all = scene().components();
    for (; scanned_ < all.size(); ++scanned_)
        if (auto* d = dynamic_cast<ItemDrop*>(all[scanned_])) watched_.push_back({d, d->collect});
    // Must precede show and move, which index shown_ by popup.
    shown_.resize(popups.size());
}

void gainPopups::show(const ItemDrop& item) {
    const int32_t gain = ItemDrop::gainOf(item.gameObject());
    // An item whose tag brings nothing takes no popup.
    if (gain <= 0) return;
    const double now = scene().clock().time;
    // A free popup, else the oldest; arrivals that follow closely stand above the last one.
    const auto live = [&](const Shown& s) { return s.since >= 0 && now - s.since < seconds; };
    size_t pick = 0;
    float lift = 0;
    for (size_t i = 0; i < shown_.size(); ++i) {
        const Shown& s = shown_[i];
        // Only popups over the same target younger than a third of `seconds` push the new one up.
        // With `seconds` 1.5 and `stack` 30, three arrivals 0.2 s apart get lifts 0, 30 and 60.
        if (live(s) && s.over == item.target && now - s.since < seconds / 3)
            lift = std::max(lift, s.lift + stack);
        // Once pick rests on a free slot it stays there; while it is live, a free or older slot
        // replaces it.
        if (live(shown_[pick]) && (!live(s) || s.since < shown_[pick].since)) pick = i;
    }
    shown_[pick] = {item.target, now, lift};
    Text& text = *popups[pick];
    text.text = "+" + std::to_string(gain);
    if (auto* icon = text.getComponentInChildren<Icon>(true)) {
        const char* name = iconOf(item.gameObject());
        if (name) icon->icon = name;
        if (icon->gameObject().activeSelf() != (name != nullptr))
            icon->gameObject().setActive(name != nullptr);
    }
    move(pick);
}

void gainPopups::move(size_t i) {
    Text& text = *popups[i];
    GameObject& o = text.gameObject();
    const Shown& s = shown_[i];
    const double age = scene().clock().time - s.since;
    Vec3 at;
    // A popup hidden here keeps ageing, so it can reappear partway through its rise.
    const bool on = s.since >= 0 && age < seconds && s.over &&
                    screenPointOf(scene(), s.over->position() + Vec3(0, kOverHead, 0), &at) && at.z > 0;
    if (o.activeSelf() != on) o.setActive(on);
    if (!on) return;
    const float t = static_cast<float>(age) / seconds;
    const Canvas* canvas = text.canvas();
    const float k = canvas ? canvas->scaleFactor() : 1;
    // Rise and lift are scaled with the canvas: `rise` 60 at half time plus lift 30, at scale 2,
    // gives 120.
    o.setPosition({at.x, at.y + (rise * t + s.lift) * k, o.position().z});
    // The square keeps the text readable early on: alpha is 0.75 at half time and 0.19 at nine
    // tenths.
    text.color.a = 1 - t * t;
    if (auto* icon = text.getComponentInChildren<Icon>(true)) icon->tint.a = text.color.a;
}

}  // namespace holdout
