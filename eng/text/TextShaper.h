#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class TtfFont;
}

namespace eng::text {

// One glyph of a shaped text, in logical (reading) order.
struct ShapedGlyph {
    char32_t cp = 0;     // the first code point of the glyph's cluster ("\n" ends a paragraph)
    uint32_t index = 0;  // where that code point stands in the text
    uint32_t glyph = 0;  // glyph index in its face
    int face = 0;        // slot of the face in the font's chain
    uint8_t level = 0;   // embedding level: odd runs right to left
    bool rtlParagraph = false;
    bool attached = false;  // continues the cluster before it: never a place to wrap
    bool inWord = false;    // inside a word of a script without blanks: wrap here only if the word must
    bool drawn = true;      // false for paragraph ends
    float advance = 0.f;
    float xOffset = 0.f;
    float yOffset = 0.f;
};

// Shapes `text` with the faces of `font`: paragraphs (split at "\n") get their
// embedding levels from the Unicode bidirectional algorithm (the first strong
// letter sets a paragraph's direction), runs of one face, script and level are
// shaped with HarfBuzz, and the glyphs come back in logical order so that
// lines can be broken before they are put in visual order (`visualOrder`).
// Thai words are found with libthai's dictionary. A tab shapes as a blank;
// other control characters take no room.
// `wraps`: the text will be broken into lines to fit a width, so Thai words
// are looked up (the dictionary costs a few milliseconds the first time).
void shapeText(TtfFont& font, const std::u32string& text, bool wraps, std::vector<ShapedGlyph>& out);

// The embedding levels of every code point of `text` (paragraphs split at
// "\n"), and for each whether its paragraph runs right to left: for a text
// shaped in pieces (runs of several fonts) that is ordered as one.
void bidiLevels(const std::u32string& text, std::vector<uint8_t>& levels, std::vector<bool>& rtlParagraph);

}  // namespace eng::text
