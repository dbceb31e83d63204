/*
 * Rasterises a chosen set of a font's characters into coloured RGBA images, packs them on one PNG
 * page and writes the text table that locates them. writeBitmapFont runs it all: charSet picks the
 * codes, render gives the coverage of the body and of the outlined shape, and the two are blended
 * pixel by pixel. Glyphs and packed rectangles are matched by index from packing to the table, so
 * neither list may be reordered alone. FreeType is shut down before packing starts, so whatever is
 * needed from the face has to be copied out before then.
 */
#include "tools/assetgen/BitmapFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/assetgen/Image.h"
#include "tools/assetgen/Packer.h"
#include "tools/assetgen/Paint.h"

namespace assetgen {

namespace {

struct Glyph {
    unsigned code = 0;
    Image image;
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

// Any name other than "ascii" gives the 19 counter characters, a misspelt one included.
std::vector<unsigned> charSet(const std::string& name) {
    std::vector<unsigned> out;
    if (name == "ascii") {
        for (unsigned c = 32; c < 127; ++c)
            out.push_back(c);
    } else {
        for (char c : std::string(" 0123456789+-,.x%:/"))
            out.push_back(static_cast<unsigned char>(c));
    }
    return out;
}

// Coverage bitmap of a glyph (filled or stroked) with its placement.
struct Coverage {
    // In pixels: `left` runs from the pen to the first column, `top` from the baseline up to the
    // first row. `a` holds w * h bytes with no row padding.
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> a;
};

// Works on a copy of `src`, so the caller can render one glyph twice and still owns it. A null
// stroker gives the filled shape, otherwise the shape grown outward, body included.
bool render(FT_Glyph src, FT_Stroker stroker, Coverage& out) {
    FT_Glyph g = nullptr;
    if (FT_Glyph_Copy(src, &g) != 0) return false;
    // With the last argument 1 FreeType frees the old `g` when it replaces it; on failure `g` is
    // still the copy and has to be released here.
    if (stroker && FT_Glyph_StrokeBorder(&g, stroker, 0, 1) != 0) {
        FT_Done_Glyph(g);
        return false;
    }
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(g);
        return false;
    }
    const FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(g);
    out.left = bg->left;
    out.top = bg->top;
    out.w = static_cast<int>(bg->bitmap.width);
    out.h = static_cast<int>(bg->bitmap.rows);
    out.a.assign(static_cast<size_t>(out.w) * out.h, 0);
    // FreeType's rows lie `pitch` bytes apart, which can be more than the width, so they are
    // copied one by one.
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.a[static_cast<size_t>(y) * out.w + x] = bg->bitmap.buffer[y * bg->bitmap.pitch + x];
    FT_Done_Glyph(g);
    return true;
}

}  // namespace

bool writeBitmapFont(const ManifestEntry& e, const std::string& ttfPath, const std::string& outRoot,
                     std::string& error) {
    namespace fs = std::filesystem;
    const int size = static_cast<int>(e.num("size", 40));
    const int stroke = static_cast<int>(e.num("outline_width", 0));
    Rgb fill, fill2, outline;
    if (!parseColor(e.arg("fill", "pure"), fill) ||
        !parseColor(e.arg("fill2", e.arg("fill", "pure")), fill2) ||
        !parseColor(e.arg("outline", "black"), outline)) {
        error = "bad colour";
        return false;
    }
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        error = "FreeType failed to start";
        return false;
    }
    // Captures by reference, so it sees the face and stroker made later. The library goes last
    // because both were made from it.
    auto cleanup = [&] {
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
    };
    if (FT_New_Face(lib, ttfPath.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, size) != 0) {
        error = "cannot open font " + ttfPath;
        cleanup();
        return false;
    }
    if (stroke > 0) {
        FT_Stroker_New(lib, &stroker);
        // The radius is in 1/64 pixel: an outline of 3 gives 192.
        FT_Stroker_Set(stroker, stroke * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6) + 2 * stroke;
    const int base = ascender + stroke;

    std::vector<Glyph> glyphs;
    for (unsigned code : charSet(e.arg("chars", "digits"))) {
        // Index 0 means the font lacks the character, which is skipped without an error. Embedded
        // bitmaps are refused because the stroker needs outlines.
        if (FT_Get_Char_Index(face, code) == 0 || FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) != 0) continue;
        FT_Glyph g = nullptr;
        if (FT_Get_Glyph(face->glyph, &g) != 0) continue;
        Coverage body, rim;
        const bool ok = render(g, nullptr, body) && (!stroker || render(g, stroker, rim));
        FT_Done_Glyph(g);
        if (!ok) continue;
        const Coverage& box = stroker ? rim : body;
        Glyph out;
        out.code = code;
        // The slot still holds this character, and its advance is in 1/64 pixel, unlike the 16.16
        // advance of an FT_Glyph.
        out.xadvance = static_cast<int>(face->glyph->advance.x >> 6) + stroke;
        out.xoffset = box.left;
        // Turns a height above the baseline into a distance below the line's top: base 40 and top
        // 33 give 7.
        out.yoffset = base - box.top;
        // A space has no pixels but still needs an entry for its advance, so it gets a 1x1 image.
        out.image.resize(std::max(box.w, 1), std::max(box.h, 1));
        for (int y = 0; y < box.h; ++y)
            for (int x = 0; x < box.w; ++x) {
                const double ao = stroker ? rim.a[static_cast<size_t>(y) * rim.w + x] / 255.0 : 0;
                // From outline box to body pixels: with box.left -1 and body.left 2, column 3 of
                // the box is column 0 of the body.
                const int bx = x + box.left - body.left, by = y - box.top + body.top;
                const double af = (bx >= 0 && by >= 0 && bx < body.w && by < body.h)
                                      ? body.a[static_cast<size_t>(by) * body.w + bx] / 255.0
                                      : 0;
                // The gradient spans each glyph's own box, outline included; a one-row box stays
                // at 0 instead of dividing by zero.
                const double t = box.h > 1 ? static_cast<double>(y) / (box.h - 1) : 0;
                const Rgb f = fill.mix(fill2, t);
                // Fill over outline: af 0.25 and ao 0.5 give 0.25 + 0.5 * 0.75 = 0.625. Colours
                // are divided by this below, so the page holds straight, not premultiplied, alpha.
                const double a = af + ao * (1 - af);
                uint8_t* p = out.image.at(x, y);
                if (a <= 0) continue;
                auto ch = [&](double fc, double oc) {
                    return static_cast<uint8_t>(std::lround((fc * af + oc * ao * (1 - af)) / a * 255));
                };
                p[0] = ch(f.r, outline.r);
                p[1] = ch(f.g, outline.g);
                p[2] = ch(f.b, outline.b);
                p[3] = static_cast<uint8_t>(std::lround(a * 255));
            }
        glyphs.push_back(std::move(out));
    }
    const std::string family = face->family_name ? face->family_name : "font";
    cleanup();
    if (glyphs.empty()) {
        error = ttfPath + " has none of the characters";
        return false;
    }

    // One spare pixel on each side keeps texture filtering from picking up a neighbour.
    std::vector<PackRect> rects;
    for (const auto& g : glyphs)
        rects.push_back({g.image.width + 2, g.image.height + 2});
    int W = 0, H = 0;
    if (!packRects(rects, 2048, W, H)) {
        error = "glyphs do not fit one page";
        return false;
    }
    Image page;
    page.resize(W, H);
    for (size_t i = 0; i < glyphs.size(); ++i)
        blitExtruded(glyphs[i].image, page, rects[i].x + 1, rects[i].y + 1, 0);

    const fs::path fnt = fs::path(outRoot) / e.name;
    std::error_code ec;
    fs::create_directories(fnt.parent_path(), ec);
    const std::string pageName = fnt.stem().string() + ".png";
    if (!writePng((fnt.parent_path() / pageName).string(), page, error)) return false;
    std::ostringstream o;
    o << "info face=\"" << family << "\" size=" << size << " bold=0 italic=0 charset=\"\" unicode=1"
      << " stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=" << stroke << "\n"
      << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << W << " scaleH=" << H
      << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n"
      << "page id=0 file=\"" << pageName << "\"\n"
      << "chars count=" << glyphs.size() << "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        // The same + 1 as in the blit above: the table points past the spare pixel.
        o << "char id=" << g.code << " x=" << rects[i].x + 1 << " y=" << rects[i].y + 1
          << " width=" << g.image.width << " height=" << g.image.height << " xoffset=" << g.xoffset
          << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    o << "kernings count=0\n";
    std::ofstream f(fnt, std::ios::binary | std::ios::trunc);
    f << o.str();
    if (!f) {
        error = fnt.string() + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace assetgen
