/*
 * Registers a label's fields and refuses content with an unknown alignment or a font size not
 * above 0.
 */
#include "engine/ui/Text.h"

namespace holdout {

HOLDOUT_REGISTER(Text) {
    t.field("size", &UIElement::size);
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("align", &Text::align);
    t.field("bold", &Text::bold);
    t.check([](Text& x, ContentCheck& cc) {
        if (x.align != "left" && x.align != "center" && x.align != "right")
            cc.fail("align", "must be left, center or right");
        // Written as a negation so that NaN fails too.
        if (!(x.fontSize > 0)) cc.fail("fontSize", "must be above 0");
    });
}

}  // namespace holdout
