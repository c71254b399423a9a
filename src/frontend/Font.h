#pragma once
// DejaVu Sans (regular and bold) as signed-distance glyphs in one atlas, so text stays sharp at any
// size from one small texture, and the layout of a line of text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace holdout::frontend {

class Font {
public:
    struct Glyph {
        bool present = false;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v down, as stored)
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen, in base pixels, y up
        float advance = 0;                     // base pixels
    };
    // A glyph quad placed by layout(): pixel corners (y up) and atlas coordinates.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };

    static constexpr float kBaseSize = 40;  // pixel height the glyphs are made at
    static constexpr int kAtlasSize = 1024;
    // Distance field: the edge lies at this value, and it falls by kEdge / kSpread per base pixel.
    static constexpr float kEdge = 0.7f;
    static constexpr float kSpread = 6;

    // Reads both font files; on failure names the file.
    bool load(const std::string& regularPath, const std::string& boldPath, std::string* error);
    bool loaded() const { return !atlas_.empty(); }

    const std::vector<uint8_t>& atlas() const { return atlas_; }

    // Width in pixels of a line of UTF-8 text at a pixel size (the font's em height).
    float measure(std::string_view text, float pixelSize, bool bold) const;
    // Glyph quads of one line, starting with the pen at (x, baseline).
    void layout(std::string_view text, float pixelSize, bool bold, float x, float baseline,
                std::vector<Quad>& out) const;
    // Height of capital letters above the baseline, as a fraction of the pixel size.
    float capHeight() const { return capHeight_; }

    // Decodes UTF-8 into code points; bytes that are not valid UTF-8 read as U+FFFD.
    static std::vector<uint32_t> decodeUtf8(std::string_view text);

private:
    struct Face {
        std::vector<unsigned char> data;
        std::vector<Glyph> glyphs;  // by code point index (see Font.cpp)
        float scale = 0;            // stb scale for kBaseSize
        std::vector<float> kern;    // pair table of the printable ASCII range
    };
    const Glyph* glyph(const Face& f, uint32_t cp) const;
    float kerning(const Face& f, uint32_t a, uint32_t b) const;
    bool loadFace(Face& f, const std::string& path, int& penX, int& penY, int& rowH, std::string* error);

    Face faces_[2];
    std::vector<uint8_t> atlas_;
    float capHeight_ = 0.73f;
};

}  // namespace holdout::frontend
