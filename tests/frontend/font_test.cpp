// Label text: UTF-8 decoding, and line widths that follow the pixel size.
#ifdef HOLDOUT_HAVE_FRONTEND

#include "frontend/Font.h"

#include <gtest/gtest.h>

#include <vector>

namespace holdout::frontend {
namespace {

// Checks how label text becomes code points, and how those become widths and quads. Decoding never
// fails as a whole: a byte that fits no valid sequence yields the replacement character U+FFFD and
// decoding goes on after it. The measuring test needs real font files and is skipped where they
// are not installed.
TEST(FrontendFont, DecodesUtf8AndMarksWhatIsNot) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint32_t> expected;
    };
    // A sequence cut short gives one U+FFFD for each of its bytes. In the last case the literal is
    // split because b is a hex digit and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"ascii", "D12", {'D', '1', '2'}},
        {"two bytes", "caf\xc3\xa9", {'c', 'a', 'f', 0xE9}},
        {"three bytes", "\xe2\x86\x92", {0x2192}},
        {"four bytes", "\xf0\x9f\x92\x80", {0x1F480}},
        {"a stray continuation byte", "a\x80", {'a', 0xFFFD}},
        {"cut short at the end", "a\xe2\x86", {'a', 0xFFFD, 0xFFFD}},
        {"a lead byte followed by ascii",
         "\xc3"
         "b",
         {0xFFFD, 'b'}},
    };
    for (const auto& c : cases) EXPECT_EQ(Font::decodeUtf8(c.text), c.expected) << c.what;
}

TEST(FrontendFont, WidthsScaleWithSizeAndBoldIsWider) {
    Font font;
    if (!font.load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", nullptr))
        GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    const float w20 = font.measure("ZOMBIE WAVE 3", 20, false),
                w40 = font.measure("ZOMBIE WAVE 3", 40, false);
    EXPECT_GT(w20, 50);
    EXPECT_NEAR(w40, 2 * w20, 0.01f);
    EXPECT_GT(font.measure("ZOMBIE WAVE 3", 20, true), w20);
    std::vector<Font::Quad> quads;
    // The pen starts at x 100 on a baseline at y 50.
    font.layout("a b", 20, false, 100, 50, quads);
    ASSERT_EQ(quads.size(), 2u) << "a space has no quad";
    EXPECT_NEAR(quads[0].x0, 100, 4) << "starts at the pen, less the distance field's margin";
    EXPECT_LT(quads[0].y0, 50);  // the glyph box reaches below the baseline by its padding
    EXPECT_GT(quads[1].x0, quads[0].x1);
    EXPECT_NEAR(font.measure("", 20, false), 0, 1e-6f);
}

}  // namespace
}  // namespace holdout::frontend

#endif
