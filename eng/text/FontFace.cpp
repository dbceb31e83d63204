/*
 * Loads font files through FreeType and answers for their glyphs: index, metrics, advance,
 * kerning, coverage image and, through HarfBuzz, shaped text. A FreeType face has one current
 * size, which all these methods share, so each one that depends on size goes through setSize
 * before it touches the face. Sizes travel as 26.6 fixed point, 64 units to the pixel, and results
 * other than shaped positions are turned back into whole pixels. A static cache owns the faces and
 * also remembers files that failed.
 */
#include "eng/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstring>
#include <map>

#include "eng/base/Log.h"

namespace eng {

namespace {

// Started on first use, and the result is kept even when it is null, so a failed start is logged
// once and not repeated.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            logError("FreeType did not start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

std::map<std::string, std::unique_ptr<FontFace>>& cache() {
    static std::map<std::string, std::unique_ptr<FontFace>> faces;
    return faces;
}

// Rounds to the nearest 1/64 pixel: 12.5 becomes 800.
FT_F26Dot6 toFixed(float pixelSize) { return static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.f)); }

// Copies a rendered FreeType bitmap (8-bit grey or 1-bit mono) into `out`.
bool copyBitmap(const FT_BitmapGlyph glyph, GlyphBitmap& out) {
    const FT_Bitmap& bm = glyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = glyph->left;
    out.top = glyph->top;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        // Rows are pitch bytes apart, which can be more than the width, so the source steps by
        // pitch while the copy is packed tightly.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * out.width;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(dst, row, static_cast<size_t>(out.width));
        } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            // Mono rows hold 8 pixels a byte, leftmost in the highest bit. Pixel 10 is in byte 1
            // under mask 0x80 >> 2 = 0x20, and a set bit becomes full coverage.
            for (int x = 0; x < out.width; ++x)
                dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
            // Other pixel modes are refused; by now out has its size filled in, and rasterize
            // clears it again.
            return false;
        }
    }
    return true;
}

}  // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    // The size last set on the face, in 1/64 pixel; -1 matches no valid request, so the first
    // setSize always reaches FreeType.
    FT_F26Dot6 size = -1;
    // One shaper per size, so that each keeps its own cache of advances;
    // each holds its own reference on `face`.
    std::map<FT_F26Dot6, hb_font_t*> shapers;
    // The shapers give back their references before the face's own is dropped. The null checks
    // matter because this also runs for a face that never opened.
    ~Impl() {
        for (auto& [pixels, shaper] : shapers)
            hb_font_destroy(shaper);
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
    }
};

// A null stored for an earlier failure is returned as found. An empty path, or a library that did
// not start, returns null without being remembered.
FontFace* FontFace::get(const std::string& path) {
    auto& faces = cache();
    if (auto it = faces.find(path); it != faces.end()) return it->second.get();
    FT_Library lib = library();
    if (!lib || path.empty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    // Loads the first face of the file. Fonts with fixed bitmap sizes only are refused, since
    // setSize asks for arbitrary sizes; on that path impl closes the opened face.
    if (FT_New_Face(lib, path.c_str(), 0, &impl->face) != 0 || !FT_IS_SCALABLE(impl->face)) {
        logError("font: cannot read %s", path.c_str());
        // Remember the failure so a missing font is not retried for every label.
        faces.emplace(path, nullptr);
        return nullptr;
    }
    // Lets glyphIndex look up Unicode code points directly.
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    auto* face = new FontFace(std::move(impl), path);
    faces.emplace(path, std::unique_ptr<FontFace>(face));
    return face;
}

// TtfFont objects keep plain pointers to these faces, so they must not be used after this call.
void FontFace::clearCache() { cache().clear(); }

FontFace::FontFace(std::unique_ptr<Impl> impl, std::string path)
    : m_impl(std::move(impl)), m_path(std::move(path)) {}

FontFace::~FontFace() = default;

// False for sizes that round to 0 or less, and when FreeType refuses; the recorded size changes
// only on success.
bool FontFace::setSize(float pixelSize) {
    const FT_F26Dot6 fixed = toFixed(pixelSize);
    if (fixed <= 0) return false;
    if (fixed == m_impl->size) return true;
    // At 72 dpi one point is one pixel, so the fixed value is the pixel size itself. The width of
    // 0 means the same as the height.
    if (FT_Set_Char_Size(m_impl->face, 0, fixed, 72, 72) != 0) return false;
    m_impl->size = fixed;
    return true;
}

uint32_t FontFace::glyphIndex(char32_t cp) const { return FT_Get_Char_Index(m_impl->face, cp); }

FaceLineMetrics FontFace::lineMetrics(float pixelSize) {
    FaceLineMetrics m;
    if (!setSize(pixelSize)) return m;
    const FT_Size_Metrics& sm = m_impl->face->size->metrics;
    // Rounding up keeps the extents from cutting into the glyphs: 813 / 64 = 12.7 becomes 13.
    // FreeType's descender is negative below the baseline, hence the sign change.
    m.ascender = std::ceil(static_cast<float>(sm.ascender) / 64.f);
    m.descender = std::ceil(static_cast<float>(-sm.descender) / 64.f);
    m.lineHeight = std::round(static_cast<float>(sm.height) / 64.f);
    // Some faces may give no usable height, so the two extents stand in for it.
    if (m.lineHeight <= 0.f) m.lineHeight = m.ascender + m.descender;
    return m;
}

// Uses the same load flags as rasterize, so the advance belongs to the hinted outline that is
// drawn. A glyph that fails to load takes no room.
float FontFace::advance(uint32_t glyph, float pixelSize) {
    if (!setSize(pixelSize) || FT_Load_Glyph(m_impl->face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return 0.f;
    return std::round(static_cast<float>(m_impl->face->glyph->advance.x) / 64.f);
}

float FontFace::kerning(uint32_t left, uint32_t right, float pixelSize) {
    if (!FT_HAS_KERNING(m_impl->face) || !setSize(pixelSize)) return 0.f;
    FT_Vector k{};
    if (FT_Get_Kerning(m_impl->face, left, right, FT_KERNING_DEFAULT, &k) != 0) return 0.f;
    return std::round(static_cast<float>(k.x) / 64.f);
}

bool FontFace::rasterize(uint32_t glyph, float pixelSize, int outline, GlyphBitmap& out) {
    out = GlyphBitmap{};
    if (!setSize(pixelSize) || FT_Load_Glyph(m_impl->face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return false;
    // Takes a copy out of the face's glyph slot, which the next load overwrites. From here the
    // copy must be freed on each path.
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(m_impl->face->glyph, &g) != 0) return false;
    if (outline > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Made at the first outline request and kept with the face for later glyphs.
        if (!m_impl->stroker && FT_Stroker_New(library(), &m_impl->stroker) != 0) m_impl->stroker = nullptr;
        if (m_impl->stroker) {
            // The radius is in the outline's 1/64 pixel units, so a width of 2 gives 128 and grows
            // the glyph by 2 pixels on each side.
            FT_Stroker_Set(m_impl->stroker, static_cast<FT_Fixed>(outline) * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The outside border encloses the glyph, so its fill is the glyph grown by the width.
            FT_Glyph_StrokeBorder(&g, m_impl->stroker, 0, 1);
        }
    }
    // On success the conversion frees the outline and puts the bitmap in g; on failure g is still
    // the outline. Either way one FT_Done_Glyph is enough, and the cast is reached only for a
    // bitmap.
    bool ok = FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0 &&
              copyBitmap(reinterpret_cast<FT_BitmapGlyph>(g), out);
    FT_Done_Glyph(g);
    if (!ok) out = GlyphBitmap{};
    return ok;
}

bool FontFace::shape(hb_buffer_t* buffer, float pixelSize) {
    // The shaper reads the face at its current size, so the size is set first.
    if (!setSize(pixelSize)) return false;
    // A reference to the map's slot, so the shaper created below is stored by the assignment. The
    // key is the rounded size, so requests that round alike share a shaper.
    hb_font_t*& shaper = m_impl->shapers[m_impl->size];
    if (!shaper) {
        shaper = hb_ft_font_create_referenced(m_impl->face);
        // Hinted advances, as the glyph images are hinted.
        hb_ft_font_set_load_flags(shaper, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
    }
    // The glyphs and positions replace the text in the caller's buffer.
    hb_shape(shaper, buffer, nullptr, 0);
    return true;
}

}  // namespace eng
