/*
 * Keeps a screen label in step with an unlock point, once a frame and without storing any state
 * between frames. Update collects what is owed, drops what is paid, and projects the point to the
 * screen. Only then does layout size the background and fill the rows, and place looks for a free
 * spot; place reads the size layout has just set, so their order matters. The outcome of all these
 * steps is one flag that switches the drawn object on or off.
 */
#include "game/building/priceLabel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenPoint.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/building/ScaffoldPoint.h"
#include "game/building/UnlockDogHouse.h"
#include "game/building/UnlockNextCity.h"

namespace holdout {

namespace {

// An axis-aligned box in screen pixels, lo being the smaller corner. The comparisons are strict,
// so boxes that merely touch do not overlap.
struct Rect {
    Vec2 lo, hi;
    bool overlaps(const Rect& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
    void move(Vec2 d) {
        lo = {lo.x + d.x, lo.y + d.y};
        hi = {hi.x + d.x, hi.y + d.y};
    }
};

// Gives the first UI element among the object's components, or null. The load check refuses panels
// without one, which is why place uses the result untested.
const UIElement* elementOf(const GameObject& o) {
    for (const auto& c : o.components())
        if (const auto* e = dynamic_cast<const UIElement*>(c.get())) return e;
    return nullptr;
}

// The shortest move that takes `r` out of `p`, `gap` beyond its edge.
Vec2 pushOut(const Rect& r, const Rect& p, float gap) {
    // For overlapping boxes left and down are negative, right and up positive. With r from 10 to
    // 30, p from 20 to 60 and a gap of 4, left is -14 and right is 54, so dx is -14. Only the axis
    // with the smaller move is used.
    const float left = p.lo.x - gap - r.hi.x, right = p.hi.x + gap - r.lo.x;
    const float down = p.lo.y - gap - r.hi.y, up = p.hi.y + gap - r.lo.y;
    const float dx = -left < right ? left : right;
    const float dy = -down < up ? down : up;
    return std::fabs(dx) < std::fabs(dy) ? Vec2{dx, 0} : Vec2{0, dy};
}

// Overpayment counts as nothing owed: need 50, paid 60 gives 0, not -10.
int32_t owing(int32_t need, int32_t paid) { return std::max(need - paid, 0); }

}  // namespace

HOLDOUT_REGISTER(priceLabel) {
    t.field("point", &priceLabel::point);
    t.field("back", &priceLabel::back);
    t.field("rows", &priceLabel::rows);
    t.field("icons", &priceLabel::icons);
    t.field("counts", &priceLabel::counts);
    t.field("gauge", &priceLabel::gauge);
    t.field("panels", &priceLabel::panels);
    t.field("height", &priceLabel::height);
    t.required("point", "back", "rows", "icons", "counts", "panels");
    t.check([](priceLabel& l, ContentCheck& c) {
        if (l.rows.size() != 2 || l.icons.size() != 2 || l.counts.size() != 2)
            c.fail("rows", "needs two rows, with an icon and a count each");
        // With a null output owedBy only counts the kinds the point takes, so a point already paid
        // in full still passes.
        if (l.point && !owedBy(*l.point, nullptr))
            c.fail("point", "carries no unlock point that takes wood, metal or kills");
        for (size_t i = 0; i < l.panels.size(); ++i)
            if (l.panels[i] && !elementOf(*l.panels[i]))
                c.fail("panels", "entry " + std::to_string(i) + " is no user interface element");
    });
}

// Entries with a count of 0 are included; Update filters them out. The caller's array must have
// room for two.
int priceLabel::owedBy(const GameObject& point, Owed out[2]) {
    Owed o[2];
    int n = 0;
    for (const auto& c : point.components()) {
        if (const auto* s = dynamic_cast<const ScaffoldPoint*>(c.get())) {
            if (s->wood) o[n++] = {"wood", owing(s->woodneeded, s->moneynum)};
            if (s->metal) o[n++] = {"metal", owing(s->metalneeded, s->moneynum1)};
        } else if (const auto* d = dynamic_cast<const UnlockDogHouse*>(c.get())) {
            // Its metal is never counted: only the wood is owed.
            if (d->wood) o[n++] = {"wood", owing(d->woodneeded, d->moneynum)};
        } else if (const auto* k = dynamic_cast<const UnlockNextCity*>(c.get())) {
            if (k->Kill) o[n++] = {"kills", owing(k->killNeeded, k->killnum)};
        }
        // Stopping at the first component that asks for something keeps n within the two slots of
        // o.
        if (n) break;
    }
    if (out) std::copy(o, o + n, out);
    return n;
}

void priceLabel::Update() {
    // A quantity paid in full leaves its row.
    Owed all[2], owed[2];
    int n = 0;
    for (int i = 0, m = owedBy(*point, all); i < m; ++i)
        if (all[i].count > 0) owed[n++] = all[i];
    Vec3 at;
    // Evaluated left to right, so at.z is read only once the projection has succeeded.
    bool on = n > 0 && point->activeInHierarchy() &&
              screenPointOf(scene(), point->position() + Vec3(0, height, 0), &at) && at.z > 0;
    if (on) {
        layout(n, owed);
        on = place(at);
    }
    GameObject& body = back->gameObject();
    if (body.activeSelf() != on) body.setActive(on);
}

void priceLabel::layout(int rowCount, const Owed* owed) {
    // Two rows with a gauge give 16 + 72 + 14 = 102; one row without a gauge gives 16 + 36 = 52.
    const float h = 2 * kPadding + kRowHeight * static_cast<float>(rowCount) + (gauge ? kGaugeRoom : 0);
    if (back->size.y != h) back->size = {kWidth, h, 0};
    for (int i = 0; i < 2; ++i) {
        const bool shown = i < rowCount;
        if (rows[i]->activeSelf() != shown) rows[i]->setActive(shown);
        if (!shown) continue;
        // Rows are stacked downwards from the top, measured from the label's centre: at height 102
        // the first sits at 25 and the second at -11.
        const Vec3 at{0, h / 2 - kPadding - kRowHeight * (static_cast<float>(i) + 0.5f), 0};
        if (!approxEqual(rows[i]->localPosition(), at)) rows[i]->setLocalPosition(at);
        if (icons[i]->icon != owed[i].icon) icons[i]->icon = owed[i].icon;
        std::string count = std::to_string(owed[i].count);
        if (counts[i]->text != count) counts[i]->text = std::move(count);
    }
    if (gauge) {
        // Near the bottom edge: at height 102 this is -51 + 8 + 7 - 2 = -38.
        const Vec3 at{0, -h / 2 + kPadding + kGaugeRoom / 2 - 2, 0};
        if (!approxEqual(gauge->gameObject().localPosition(), at)) gauge->gameObject().setLocalPosition(at);
        for (const auto& c : point->components())
            if (const auto* p = dynamic_cast<const UnlockPoint*>(c.get()); p && p->fill)
                gauge->setValue(p->fill->fillAmount());
    }
}

bool priceLabel::place(const Vec3& anchor) {
    // A point on the screen keeps its whole label on it, so that the count reads at the edges too.
    const Vec2 screen = scene().screenSize();
    if (anchor.x < 0 || anchor.x > screen.x || anchor.y < 0 || anchor.y > screen.y) return false;
    const Canvas* canvas = back->canvas();
    // The size is in canvas units while the anchor and the panels are in pixels, so everything
    // taken from the label is multiplied by k.
    const float k = canvas ? canvas->scaleFactor() : 1;
    const Vec2 half{back->size.x * k / 2, back->size.y * k / 2};
    // The label stands on its anchor.
    Rect r{{anchor.x - half.x, anchor.y}, {anchor.x + half.x, anchor.y + 2 * half.y}};
    std::vector<Rect> keepOut;
    for (const GameObject* p : panels) {
        // A panel takes room while it shows: a line of text only while it has something to say.
        const UIElement* e = elementOf(*p);
        const auto* text = dynamic_cast<const Text*>(e);
        if (!e->isActiveAndEnabled() || (text && text->text.empty())) continue;
        Rect pr;
        e->screenRect(&pr.lo, &pr.hi);
        keepOut.push_back(pr);
    }
    const auto keepOnScreen = [&] {
        // On each axis the first term pushes in from the low edge and the second from the high
        // edge. A box starting at x = -20 moves by 20; one ending 20 past the right edge moves by
        // -20.
        r.move({std::max(-r.lo.x, 0.0f) + std::min(screen.x - r.hi.x, 0.0f),
                std::max(-r.lo.y, 0.0f) + std::min(screen.y - r.hi.y, 0.0f)});
    };
    keepOnScreen();
    // Pushed out of one panel it may land in another: a few rounds settle it, or there is no room.
    const float gap = kClearance * k;
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        // Each panel is tested against the box as already moved by the panels before it, so the
        // order of the list can affect where the label ends up.
        for (const Rect& p : keepOut)
            if (r.overlaps(p)) {
                r.move(pushOut(r, p, gap));
                keepOnScreen();
                moved = true;
            }
        if (!moved) break;
    }
    // Needed after the rounds, because keepOnScreen can push the box back into the panel it just
    // left, and the last round may end on a move.
    for (const Rect& p : keepOut)
        if (r.overlaps(p)) return false;
    GameObject& body = back->gameObject();
    // Only x and y come from the box; the object keeps its own depth.
    const Vec3 centre{(r.lo.x + r.hi.x) / 2, (r.lo.y + r.hi.y) / 2, body.position().z};
    if (!approxEqual(body.position(), centre)) body.setPosition(centre);
    return true;
}

}  // namespace holdout
