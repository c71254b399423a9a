/*
 * Turns two TrueType files into distance-field glyphs packed in one atlas, then measures and
 * places text with them. Loading runs the regular face and then the bold through the same packing
 * pen, so both share the texture. Measuring and layout decode the text, look up each glyph and its
 * kerning, and scale base-pixel metrics by pixelSize / kBaseSize. Until a load succeeds the atlas
 * is empty, and both then yield nothing.
 */
#include "frontend/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace holdout::frontend {

namespace {

// Printable ASCII and Latin-1, then a few marks the game's labels may use. The glyph table is indexed
// by position in this list; code points below 256 map straight to their index.
const uint32_t kExtra[] = {0x2013, 0x2014, 0x2022, 0x2026, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0xFFFD};
constexpr int kDirect = 256;
constexpr int kGlyphCount = kDirect + static_cast<int>(std::size(kExtra));
constexpr int kKernFirst = 32, kKernLast = 126, kKernSpan = kKernLast - kKernFirst + 1;
// Equal to kSpread, so the field has room to fall from the edge value to about 0 within the
// border.
constexpr int kPadding = 6;

// Position in the glyph table, or -1 for a code point it has no slot for; 0x2014 is entry 1 of
// kExtra, so it gives 257.
int glyphIndex(uint32_t cp) {
    if (cp < kDirect) return static_cast<int>(cp);
    for (size_t i = 0; i < std::size(kExtra); ++i)
        if (kExtra[i] == cp) return kDirect + static_cast<int>(i);
    return -1;
}

uint32_t glyphCodepoint(int index) {
    return index < kDirect ? static_cast<uint32_t>(index) : kExtra[index - kDirect];
}

}  // namespace

std::vector<uint32_t> Font::decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length; 0 marks a stray continuation byte or an impossible lead.
        // E2 80 94 has length 3 and builds up 0x2, 0x80, 0x2014.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skipping one byte only lets a good character right after a broken lead still be
            // read: E2 41 gives U+FFFD, then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// The pen and row height come in by reference and are left where the next face must go on packing.
bool Font::loadFace(Face& f, const std::string& path, int& penX, int& penY, int& rowH, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot read the font file (install fonts-dejavu-core)";
        return false;
    }
    // stb reads through `info` straight from these bytes, so they must stay unchanged until the
    // kerning below is done.
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (f.data.empty() ||
        !stbtt_InitFont(&info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0))) {
        if (error) *error = path + ": not a TrueType font";
        return false;
    }
    f.scale = stbtt_ScaleForMappingEmToPixels(&info, kBaseSize);
    f.glyphs.assign(kGlyphCount, Glyph{});
    // The edge is stored as about 179 and each pixel outward takes off 29.75, reaching 0 some 6
    // pixels out.
    const auto onEdge = static_cast<unsigned char>(kEdge * 255 + 0.5f);
    const float perPixel = kEdge * 255 / kSpread;
    for (int gi = 0; gi < kGlyphCount; ++gi) {
        uint32_t cp = glyphCodepoint(gi);
        if (cp < 32 || (cp >= 127 && cp < 160)) continue;
        int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Index 0 means the font lacks the character; its slot stays absent and glyph()
        // substitutes U+FFFD.
        if (index == 0) continue;
        Glyph& g = f.glyphs[static_cast<size_t>(gi)];
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
        g.advance = static_cast<float>(adv) * f.scale;
        g.present = true;
        int w = 0, h = 0, xo = 0, yo = 0;
        unsigned char* bmp =
            stbtt_GetGlyphSDF(&info, f.scale, index, kPadding, onEdge, perPixel, &w, &h, &xo, &yo);
        if (!bmp) continue;  // a blank glyph (space): advance only
        // Glyphs fill rows from left to right; a full row moves the pen down by its tallest glyph.
        if (penX + w > kAtlasSize) {
            penX = 0;
            penY += rowH;
            rowH = 0;
        }
        // With no height left the glyph is dropped, not the whole load, and it too draws as
        // U+FFFD.
        if (penY + h > kAtlasSize) {
            stbtt_FreeSDF(bmp, nullptr);
            g.present = false;
            continue;
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(&atlas_[static_cast<size_t>((penY + y) * kAtlasSize + penX)], bmp + y * w,
                        static_cast<size_t>(w));
        stbtt_FreeSDF(bmp, nullptr);
        const float inv = 1.0f / kAtlasSize;
        g.u0 = static_cast<float>(penX) * inv;
        g.v0 = static_cast<float>(penY) * inv;
        g.u1 = static_cast<float>(penX + w) * inv;
        g.v1 = static_cast<float>(penY + h) * inv;
        g.x0 = static_cast<float>(xo);
        g.x1 = static_cast<float>(xo + w);
        // stb measures y downwards from the baseline, hence the signs: yo = -35 and h = 41 give y1
        // = 35 and y0 = -6.
        g.y1 = static_cast<float>(-yo);
        g.y0 = static_cast<float>(-(yo + h));
        // The extra texel keeps neighbours apart, so filtered sampling does not mix them.
        penX += w + 1;
        rowH = std::max(rowH, h + 1);
    }
    f.kern.assign(static_cast<size_t>(kKernSpan * kKernSpan), 0);
    if (info.kern || info.gpos)
        for (int a = 0; a < kKernSpan; ++a)
            for (int b = 0; b < kKernSpan; ++b)
                f.kern[static_cast<size_t>(a * kKernSpan + b)] =
                    static_cast<float>(stbtt_GetCodepointKernAdvance(&info, a + kKernFirst, b + kKernFirst)) *
                    f.scale;
    return true;
}

bool Font::load(const std::string& regularPath, const std::string& boldPath, std::string* error) {
    atlas_.assign(static_cast<size_t>(kAtlasSize * kAtlasSize), 0);
    int penX = 0, penY = 0, rowH = 0;
    if (!loadFace(faces_[0], regularPath, penX, penY, rowH, error) ||
        !loadFace(faces_[1], boldPath, penX, penY, rowH, error)) {
        // Emptying the atlas makes loaded() false, even if the regular face had been read.
        atlas_.clear();
        return false;
    }
    // The quad's top includes the padding, which is taken off first: y1 = 35 gives (35 - 6) / 40 =
    // 0.725.
    if (const Glyph* h = glyph(faces_[0], 'H'); h && h->present) capHeight_ = (h->y1 - kPadding) / kBaseSize;
    return true;
}

// Falls back to the U+FFFD glyph, and to null when the face lacks that as well.
const Font::Glyph* Font::glyph(const Face& f, uint32_t cp) const {
    int i = glyphIndex(cp);
    if (i < 0 || !f.glyphs[static_cast<size_t>(i)].present) i = glyphIndex(0xFFFD);
    if (i < 0 || !f.glyphs[static_cast<size_t>(i)].present) return nullptr;
    return &f.glyphs[static_cast<size_t>(i)];
}

// The row is the left character, the column the right: 'A' then 'V' is 33 * 95 + 54 = 3189. The
// callers' initial `prev` of 0 is out of range, so a line's first character gets no kerning.
float Font::kerning(const Face& f, uint32_t a, uint32_t b) const {
    if (a < kKernFirst || a > kKernLast || b < kKernFirst || b > kKernLast || f.kern.empty()) return 0;
    return f.kern[(a - kKernFirst) * kKernSpan + (b - kKernFirst)];
}

float Font::measure(std::string_view text, float pixelSize, bool bold) const {
    if (!loaded()) return 0;
    const Face& f = faces_[bold ? 1 : 0];
    const float k = pixelSize / kBaseSize;
    float x = 0;
    uint32_t prev = 0;
    for (uint32_t cp : decodeUtf8(text)) {
        if (const Glyph* g = glyph(f, cp)) x += (g->advance + kerning(f, prev, cp)) * k;
        prev = cp;
    }
    return x;
}

// Appends to `out` without clearing it; `x` is a copy that serves as the pen.
void Font::layout(std::string_view text, float pixelSize, bool bold, float x, float baseline,
                  std::vector<Quad>& out) const {
    if (!loaded()) return;
    const Face& f = faces_[bold ? 1 : 0];
    const float k = pixelSize / kBaseSize;
    uint32_t prev = 0;
    for (uint32_t cp : decodeUtf8(text)) {
        const Glyph* g = glyph(f, cp);
        if (!g) continue;
        x += kerning(f, prev, cp) * k;
        // Blank glyphs such as the space have no atlas area and only move the pen. v1 goes with
        // the lower corner because v runs down while y runs up.
        if (g->u1 > g->u0)
            out.push_back({x + g->x0 * k, baseline + g->y0 * k, x + g->x1 * k, baseline + g->y1 * k, g->u0,
                           g->v1, g->u1, g->v0});
        x += g->advance * k;
        prev = cp;
    }
}

}  // namespace holdout::frontend
