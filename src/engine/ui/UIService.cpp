#include "engine/ui/UIService.h"

#include <algorithm>
#include <utility>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIElement.h"

namespace holdout {

namespace {

// Where an element is drawn: its canvas's sort order, then its place in the hierarchy
// (sibling indices from the root down), so that a later key lies on top.
std::pair<int, std::vector<int>> drawKey(const UIElement& e) {
    const Canvas* c = e.canvas();
    std::vector<int> place;
    for (const GameObject* o = &e.gameObject(); o; o = o->parent()) place.push_back(o->siblingIndex());
    std::reverse(place.begin(), place.end());
    return {c ? c->sortOrder : 0, std::move(place)};
}

bool takesInputAt(const UIElement& e, Vec2 p) { return e.raycastTarget && e.onScreen() && e.contains(p); }

}  // namespace

const std::vector<UIElement*>& UIService::elements() const {
    // Objects are never destroyed during a scene's life, so the list only grows.
    const auto& all = scene_.components();
    for (; scanned_ < all.size(); ++scanned_)
        if (auto* e = dynamic_cast<UIElement*>(all[scanned_])) elements_.push_back(e);
    return elements_;
}

bool UIService::hitTest(Vec2 p) const {
    const auto& list = elements();
    return std::any_of(list.begin(), list.end(), [&](const UIElement* e) { return takesInputAt(*e, p); });
}

bool UIService::isPointerOverUI(int pointerId) const {
    const Input& in = scene_.input();
    if (pointerId == Input::kMousePointerId) return hitTest(in.pointerPosition());
    for (int i = 0; i < in.touchCount(); ++i)
        if (in.touch(i).fingerId == pointerId) return hitTest(in.touch(i).position);
    return false;
}

UIElement* UIService::topmostAt(Vec2 p) const {
    UIElement* best = nullptr;
    std::pair<int, std::vector<int>> bestKey;
    for (UIElement* e : elements()) {
        if (!takesInputAt(*e, p)) continue;
        auto key = drawKey(*e);
        if (!best || key > bestKey) {
            best = e;
            bestKey = std::move(key);
        }
    }
    return best;
}

Button* UIService::buttonAt(Vec2 p) const {
    UIElement* top = topmostAt(p);
    if (!top) return nullptr;
    // A hit on a button's icon or label belongs to the button.
    Button* b = top->getComponentInParent<Button>();
    return b && b->interactable && b->onScreen() ? b : nullptr;
}

std::vector<UIElement*> UIService::elementsInDrawOrder() const {
    std::vector<std::pair<std::pair<int, std::vector<int>>, UIElement*>> keyed;
    for (UIElement* e : elements()) keyed.emplace_back(drawKey(*e), e);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<UIElement*> out;
    out.reserve(keyed.size());
    for (auto& [key, e] : keyed) out.push_back(e);
    return out;
}

void UIService::frameStep(float /*dt*/) {
    auto disarm = [this] {
        if (armed_) armed_->pressed_ = false;
        armed_ = nullptr;
    };
    if (armed_ && !(armed_->interactable && armed_->onScreen())) disarm();

    const Input& in = scene_.input();
    const Vec2 p = in.pointerPosition();
    // A release is handled before a press: when both show in one frame, the release ended the
    // earlier touch.
    if (in.pointerWentUp()) {
        Button* b = armed_ && buttonAt(p) == armed_ ? armed_ : nullptr;
        disarm();
        if (b) b->press();
    }
    if (in.pointerWentDown()) {
        disarm();
        armed_ = buttonAt(p);
        if (armed_) armed_->pressed_ = true;
    } else if (armed_) {
        // Sliding off the button lifts its pressed look; sliding back restores it.
        armed_->pressed_ = in.pointerHeld() && buttonAt(p) == armed_;
        if (!in.pointerHeld()) disarm();
    }
}

}  // namespace holdout
