#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hb_buffer_t;

namespace eng {

// Vertical metrics of a face at one size, in whole pixels.
struct FaceLineMetrics {
    float ascender = 0.f;   // baseline to the top of the line
    float descender = 0.f;  // baseline to the bottom, as a positive distance
    float lineHeight = 0.f;
};

// An 8-bit coverage image of one glyph, placed relative to the pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;                 // pen to the bitmap's left edge
    int top = 0;                  // baseline to the bitmap's top edge (y up)
    std::vector<uint8_t> pixels;  // width * height, rows top to bottom
};

// One FreeType face loaded from a font file. Faces are shared and live until
// `FontFace::clearCache` (fonts are few, and labels keep pointers to them).
class FontFace {
public:
    // The face of `path` (a full file path), loaded once; null when FreeType cannot read it.
    static FontFace* get(const std::string& path);
    static void clearCache();

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return m_path; }
    // 0 when the face has no glyph for the code point.
    uint32_t glyphIndex(char32_t cp) const;

    FaceLineMetrics lineMetrics(float pixelSize);
    // Hinted advance in whole pixels.
    float advance(uint32_t glyph, float pixelSize);
    float kerning(uint32_t left, uint32_t right, float pixelSize);
    // Renders the glyph, or its outside border widened by `outline` pixels when
    // outline > 0. False (and an empty bitmap) for glyphs that cannot be drawn.
    bool rasterize(uint32_t glyph, float pixelSize, int outline, GlyphBitmap& out);
    // Shapes the buffer's text with the face's own tables (joining, ligatures,
    // mark placement, kerning) at the hinted metrics of `pixelSize`; positions
    // come back in 1/64 pixel. False when the size cannot be set.
    bool shape(hb_buffer_t* buffer, float pixelSize);

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl, std::string path);
    bool setSize(float pixelSize);

    std::unique_ptr<Impl> m_impl;
    std::string m_path;
};

}  // namespace eng
