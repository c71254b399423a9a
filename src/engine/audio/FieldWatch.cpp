/*
 * Looks the component and field up by name once, on the first read that has a source, and answers
 * later reads from the two cached pointers.
 */
#include "engine/audio/FieldWatch.h"

#include <variant>

#include "engine/scene/GameObject.h"

namespace holdout {

float FieldWatch::read(const GameObject* source, const std::string& component, const std::string& field) {
    if (!looked_ && source) {
        // Set before the search, so a failed lookup is not repeated each frame; a null source
        // leaves the search open.
        looked_ = true;
        for (const auto& c : source->components())
            if (c->type().name == component) {
                component_ = c.get();
                field_ = c->type().field(field);
                break;
            }
    }
    if (!component_ || !field_) return 0;
    FieldValue v = field_->get(*component_);
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int32_t>(&v)) return float(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
    if (auto* vec = std::get_if<Vec3>(&v)) return vec->length();
    if (auto* o = std::get_if<GameObject*>(&v)) return *o ? 1.0f : 0.0f;
    return 0;
}

}  // namespace holdout
