#include "eng/text/TextShaper.h"

#include <algorithm>

#include <fribidi.h>
#include <hb.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include "eng/text/Font.h"
#include "eng/text/FontFace.h"

namespace eng::text {

namespace {

// Layout runs on the main thread; the scratch is kept so that relaying out a
// changed label allocates nothing once it has grown.
struct Scratch {
    hb_buffer_t* buffer = hb_buffer_create();
    std::u32string paragraph;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<hb_script_t> scripts;
    std::vector<int> faces;
    std::vector<bool> inWord;
    std::wstring thai;
    std::vector<int> breaks;
    ThBrk* thaiWords = nullptr;  // the dictionary, read at the first Thai text
    ~Scratch() {
        hb_buffer_destroy(buffer);
        if (thaiWords) th_brk_delete(thaiWords);
    }
};

Scratch& scratch() {
    static thread_local Scratch s;
    return s;
}

// Below Hebrew every letter runs left to right, so a paragraph needs no analysis.
bool mayRunRightToLeft(const std::u32string& text) {
    for (const char32_t cp : text)
        if (cp >= 0x0590) return true;
    return false;
}

bool isNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// What the shaper sees in place of a code point: a tab is a blank and other
// control characters (which fonts draw as boxes) become a zero-width space.
char32_t shapedAs(char32_t cp) {
    if (cp == '\t') return U' ';
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return 0x200B;
    return cp;
}

// Embedding levels of one paragraph; false when it runs left to right as a whole.
bool paragraphLevels(Scratch& s, bool& rtl) {
    const auto n = static_cast<FriBidiStrIndex>(s.paragraph.size());
    s.levels.assign(s.paragraph.size(), 0);
    rtl = false;
    if (n == 0 || !mayRunRightToLeft(s.paragraph)) return false;
    s.types.resize(s.paragraph.size());
    s.brackets.resize(s.paragraph.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(s.paragraph.data());
    fribidi_get_bidi_types(chars, n, s.types.data());
    fribidi_get_bracket_types(chars, n, s.types.data(), s.brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(s.types.data(), s.brackets.data(), n, &base, s.levels.data()) ==
        0) {
        s.levels.assign(s.paragraph.size(), 0);
        return false;
    }
    rtl = FRIBIDI_IS_RTL(base);
    return true;
}

// Scripts and faces per code point: neutral characters (blanks, digits,
// punctuation, marks) join the run around them where its face has them, so a
// word is shaped as one piece.
void itemize(TtfFont& font, Scratch& s) {
    const size_t n = s.paragraph.size();
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    s.scripts.assign(n, HB_SCRIPT_COMMON);
    s.faces.assign(n, 0);
    hb_script_t current = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < n; ++i) {
        const hb_script_t script = hb_unicode_script(unicode, s.paragraph[i]);
        if (!isNeutralScript(script)) current = script;
        s.scripts[i] = current;
    }
    // Leading neutral characters take the script that follows them.
    for (size_t i = n; i-- > 0;) {
        if (!isNeutralScript(s.scripts[i])) current = s.scripts[i];
        if (isNeutralScript(s.scripts[i])) s.scripts[i] = current;
    }
    const auto& faces = font.faces();
    int face = -1;
    for (size_t i = 0; i < n; ++i) {
        const char32_t cp = s.paragraph[i];
        const bool neutral = isNeutralScript(hb_unicode_script(unicode, cp));
        if (!(neutral && face >= 0 && faces[static_cast<size_t>(face)]->glyphIndex(cp) != 0))
            face = font.faceSlotFor(cp);
        s.faces[i] = face;
    }
}

bool isThai(char32_t cp) { return cp >= 0x0E00 && cp <= 0x0E7F; }

// Which characters sit inside a Thai word (no place to wrap before them),
// from libthai's word breaks over each run of Thai letters.
void findThaiWords(Scratch& s) {
    const size_t n = s.paragraph.size();
    s.inWord.assign(n, false);
    size_t i = 0;
    while (i < n) {
        if (!isThai(s.paragraph[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && isThai(s.paragraph[end]))
            ++end;
        if (!s.thaiWords) s.thaiWords = th_brk_new(nullptr);
        if (s.thaiWords && end - i > 1) {
            s.thai.assign(s.paragraph.begin() + static_cast<std::ptrdiff_t>(i),
                          s.paragraph.begin() + static_cast<std::ptrdiff_t>(end));
            s.breaks.resize(s.thai.size());
            const int found =
                th_brk_wc_find_breaks(s.thaiWords, s.thai.c_str(), s.breaks.data(), s.breaks.size());
            for (size_t k = i + 1; k < end; ++k)
                s.inWord[k] = true;
            for (int b = 0; b < found; ++b)
                if (s.breaks[static_cast<size_t>(b)] > 0)
                    s.inWord[i + static_cast<size_t>(s.breaks[static_cast<size_t>(b)])] = false;
        }
        i = end;
    }
}

void shapeRun(TtfFont& font, Scratch& s, size_t begin, size_t end, bool rtlParagraph, uint32_t offset,
              std::vector<ShapedGlyph>& out) {
    hb_buffer_t* buffer = s.buffer;
    hb_buffer_clear_contents(buffer);
    // The whole paragraph goes in as context, so letters join across runs.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(s.paragraph.data()),
                        static_cast<int>(s.paragraph.size()), static_cast<unsigned>(begin),
                        static_cast<int>(end - begin));
    const uint8_t level = s.levels[begin];
    hb_buffer_set_direction(buffer, (level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, s.scripts[begin]);
    hb_buffer_guess_segment_properties(buffer);
    const int face = s.faces[begin];
    if (!font.faces()[static_cast<size_t>(face)]->shape(buffer, font.size())) return;

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    // Right-to-left runs come out in visual order; the layout wants reading order.
    const bool backward = (level & 1) != 0;
    uint32_t lastCluster = UINT32_MAX;
    for (unsigned k = 0; k < count; ++k) {
        const unsigned g = backward ? count - 1 - k : k;
        ShapedGlyph shaped;
        shaped.cp = s.paragraph[info[g].cluster];
        shaped.index = offset + info[g].cluster;
        shaped.glyph = info[g].codepoint;
        shaped.face = face;
        shaped.level = level;
        shaped.rtlParagraph = rtlParagraph;
        shaped.attached = info[g].cluster == lastCluster;
        shaped.inWord = s.inWord[info[g].cluster];
        shaped.advance = static_cast<float>(pos[g].x_advance) / 64.f;
        shaped.xOffset = static_cast<float>(pos[g].x_offset) / 64.f;
        shaped.yOffset = static_cast<float>(pos[g].y_offset) / 64.f;
        lastCluster = info[g].cluster;
        out.push_back(shaped);
    }
}

void shapeParagraph(TtfFont& font, Scratch& s, bool wraps, uint32_t offset, std::vector<ShapedGlyph>& out) {
    bool rtl = false;
    paragraphLevels(s, rtl);
    itemize(font, s);
    if (wraps)
        findThaiWords(s);
    else
        s.inWord.assign(s.paragraph.size(), false);
    size_t begin = 0;
    for (size_t i = 1; i <= s.paragraph.size(); ++i) {
        if (i < s.paragraph.size() && s.faces[i] == s.faces[begin] && s.scripts[i] == s.scripts[begin] &&
            s.levels[i] == s.levels[begin])
            continue;
        shapeRun(font, s, begin, i, rtl, offset, out);
        begin = i;
    }
}

}  // namespace

void shapeText(TtfFont& font, const std::u32string& text, bool wraps, std::vector<ShapedGlyph>& out) {
    out.clear();
    if (font.faces().empty()) return;
    Scratch& s = scratch();
    size_t start = 0;
    while (true) {
        const size_t stop = text.find(U'\n', start);
        const size_t end = stop == std::u32string::npos ? text.size() : stop;
        s.paragraph.clear();
        for (size_t i = start; i < end; ++i)
            s.paragraph.push_back(shapedAs(text[i]));
        shapeParagraph(font, s, wraps, static_cast<uint32_t>(start), out);
        if (stop == std::u32string::npos) return;
        ShapedGlyph lineEnd;
        lineEnd.cp = U'\n';
        lineEnd.index = static_cast<uint32_t>(stop);
        lineEnd.drawn = false;
        out.push_back(lineEnd);
        start = stop + 1;
    }
}

void bidiLevels(const std::u32string& text, std::vector<uint8_t>& levels, std::vector<bool>& rtlParagraph) {
    levels.clear();
    rtlParagraph.clear();
    Scratch& s = scratch();
    size_t start = 0;
    while (true) {
        const size_t stop = std::min(text.find(U'\n', start), text.size());
        s.paragraph.assign(text.begin() + static_cast<std::ptrdiff_t>(start),
                           text.begin() + static_cast<std::ptrdiff_t>(stop));
        bool rtl = false;
        paragraphLevels(s, rtl);
        levels.insert(levels.end(), s.levels.begin(), s.levels.end());
        rtlParagraph.insert(rtlParagraph.end(), s.paragraph.size(), rtl);
        if (stop == text.size()) return;
        levels.push_back(0);  // the "\n" itself
        rtlParagraph.push_back(rtl);
        start = stop + 1;
    }
}

}  // namespace eng::text
