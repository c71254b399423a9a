/*
 * Watches an object and keeps the numbers its figure is drawn from. Registration exposes the
 * content fields and checks them. Start() picks the look and resolves the watched fields once, by
 * name, through findField(). Update() then turns movement into speed and stride, and a drop in
 * health into a hit. Since shown() and readHp() rely on the pointers Start() stores, a figure with
 * showWhen set counts as hidden until then.
 */
#include "engine/render/Figure.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/math/Hash.h"
#include "engine/scene/GameObject.h"

namespace holdout {

namespace {

constexpr float kTwoPi = 6.283185307f;
// Faster than anything walks, drives or is knocked back: a jump this fast is a teleport (a reset).
constexpr float kTeleportSpeed = 40;
// How quickly the measured speed follows the real one, per second.
constexpr float kSpeedFollow = 12;

// The field named `field` of the first component named `component` on `o` (and that component).
const Field* findField(const GameObject* o, const std::string& component, const std::string& field,
                       const Component** owner) {
    // The first component of that name decides, even if it lacks the field and a later one has it.
    for (const auto& c : o->components())
        if (c->type().name == component) {
            *owner = c.get();
            return c->type().field(field);
        }
    return nullptr;
}

}  // namespace

HOLDOUT_REGISTER(Figure) {
    t.field("kind", &Figure::kind);
    t.field("skin", &Figure::skin);
    t.field("shirt", &Figure::shirt);
    t.field("pants", &Figure::pants);
    t.field("detail", &Figure::detail);
    t.field("height", &Figure::height);
    t.field("build", &Figure::build);
    t.field("variants", &Figure::variants);
    t.field("seated", &Figure::seated);
    t.field("offset", &Figure::offset);
    t.field("replaces", &Figure::replaces);
    t.field("seeThrough", &Figure::seeThrough);
    t.field("held", &Figure::held);
    t.field("aimWith", &Figure::aimWith);
    t.field("showWhen", &Figure::showWhen);
    t.field("showComponent", &Figure::showComponent);
    t.field("showField", &Figure::showField);
    t.field("hpComponent", &Figure::hpComponent);
    t.field("hpField", &Figure::hpField);
    t.oneOf("kind", {"person", "zombie", "dog"});
    t.check([](Figure& f, ContentCheck& cc) {
        // Written as a negated comparison so that NaN fails too.
        if (!(f.height > 0)) cc.fail("height", "must be above 0");
        if (!(f.build > 0)) cc.fail("build", "must be above 0");
        if (f.variants < 1) cc.fail("variants", "must be at least 1");
        if (f.showWhen && f.showField.empty()) cc.fail("showField", "names the field that shows the figure");
        if (f.hpComponent.empty() != f.hpField.empty())
            cc.fail("hpField", "hpComponent and hpField go together");
        // A watched field that is not there would never show a hit or a driver: a misspelling.
        const Component* owner = nullptr;
        if (!f.hpField.empty() && !findField(&f.gameObject(), f.hpComponent, f.hpField, &owner))
            cc.fail("hpField", "no " + f.hpComponent + "." + f.hpField + " on this object");
        if (f.showWhen && !f.showField.empty() &&
            !findField(f.showWhen, f.showComponent, f.showField, &owner))
            cc.fail("showField", "no " + f.showComponent + "." + f.showField + " on " + f.showWhen->name());
    });
}

float Figure::strideLength(const std::string& kind, float height, float speed) {
    // Longer strides as the pace rises, so a run is not just a faster walk.
    const float base = kind == "dog" ? 0.9f : 1.1f;
    // A person of height 1 at speed 5 covers 1.1 + 0.6 = 1.7 m per cycle; from speed 8 upward it
    // stays at 2.06 m.
    return height * (base + 0.12f * std::min(speed, 8.0f));
}

void Figure::Start() {
    const GameObject& o = gameObject();
    // The sibling index is mixed in so that siblings sharing a name hash from different values.
    // The same name and place give the same look again.
    const uint32_t h = hash32(hashName(o.name()) + static_cast<uint32_t>(o.siblingIndex()) * 0x9E3779B9u);
    look_ = static_cast<int32_t>(h % static_cast<uint32_t>(std::max(variants, 1)));
    if (!hpComponent.empty()) hpField_ = findField(&o, hpComponent, hpField, &hpOwner_);
    if (showWhen) showField_ = findField(showWhen, showComponent, showField, &showOwner_);
    // Must follow the field lookup: before it readHp() gives 0, and a loss ahead of the first
    // Update() would go unnoticed.
    hp_ = readHp();
}

void Figure::Update() {
    const float dt = deltaTime();
    const Vec3 p = gameObject().position();
    // The first frame has no earlier position to measure from, and a zero dt would divide by zero.
    if (measured_ && dt > 0) {
        const float moved = std::hypot(p.x - last_.x, p.z - last_.z);
        const float now = moved / dt > kTeleportSpeed ? 0 : moved / dt;
        // Closes a fifth of the gap at 60 frames a second. The cap at 1 stops a long frame from
        // overshooting: a dt of 0.1 would otherwise give 1.2.
        speed_ += (now - speed_) * std::min(1.0f, dt * kSpeedFollow);
        // Easing only creeps towards zero, so a small remainder is cut off to bring the stride to
        // rest.
        if (speed_ < 0.05f) speed_ = 0;
        const float h = height * std::fabs(gameObject().lossyScale().y);
        // Distance over stride length is the share of a cycle: 0.1 m of a 1.7 m stride adds about
        // 0.37 radians.
        stride_ = std::fmod(stride_ + kTwoPi * speed_ * dt / strideLength(kind, h, speed_), kTwoPi);
    }
    measured_ = true;
    last_ = p;
    const int32_t hp = readHp();
    if (hp < hp_) {
        hitTime_ = time();
        lastDamage_ = hp_ - hp;
    }
    // Stored after a rise as well, so the next hit is measured from the healed value.
    hp_ = hp;
}

bool Figure::shown() const {
    if (!showWhen) return true;
    if (!showField_) return false;
    const FieldValue v = showField_->get(*showOwner_);
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

int32_t Figure::readHp() const {
    if (!hpField_) return 0;
    const FieldValue v = hpField_->get(*hpOwner_);
    if (const int32_t* i = std::get_if<int32_t>(&v)) return *i;
    // Rounded to the nearest whole number, so a fall from 10.4 to 10.1 is not a hit.
    if (const float* f = std::get_if<float>(&v)) return static_cast<int32_t>(std::lround(*f));
    return 0;
}

}  // namespace holdout
