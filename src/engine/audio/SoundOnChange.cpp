#include "engine/audio/SoundOnChange.h"

#include "engine/audio/SoundService.h"

namespace holdout {

HOLDOUT_REGISTER(SoundOnChange) {
    describeEmitter(t);
    t.field("source", &SoundOnChange::source);
    t.field("component", &SoundOnChange::component);
    t.field("field", &SoundOnChange::field);
    t.field("clipOff", &SoundOnChange::clipOff);
    t.required("source");
    t.check([](SoundOnChange& s, ContentCheck& cc) {
        if (s.component.empty() || s.field.empty())
            cc.fail("field", "expected the component and the field to watch");
    });
}

void SoundOnChange::Update() {
    int on = value_.read(source, component, field) != 0 ? 1 : 0;
    if (heard_ >= 0 && on != heard_) {
        if (on)
            playClip();
        else if (!clipOff.empty())
            mixer().play(clipOff, PlayParams{.gain = gain, .pitch = pitch, .priority = priority});
    }
    heard_ = on;
}

}  // namespace holdout
