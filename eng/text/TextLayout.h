#pragma once
#include <cstdint>
#include <vector>

#include "eng/text/TextAlignment.h"

namespace eng::text {

// One code point (or shaped glyph) of a text to be laid out, with its pen
// advance and the kerning against the item before it (ignored at the start of
// a line).
struct LayoutItem {
    char32_t cp = 0;
    float advance = 0.f;
    float kern = 0.f;
    bool attached = false;  // part of the cluster before it: never a place to wrap
    bool inWord = false;    // inside a word of a script without blanks: wrap here only if the word must
    uint8_t level = 0;      // bidirectional embedding level: odd runs right to left
};

// Items [begin, end) form the line. Where a line wraps, the blanks at the
// wrap are left out of `end` and `width`, so alignment centres the words.
struct LayoutLine {
    uint32_t begin = 0;
    uint32_t end = 0;
    float width = 0.f;
};

bool isBlank(char32_t cp);
// Marks that attach to the code point before them; never a place to wrap.
bool isCombiningMark(char32_t cp);
// Scripts written without spaces between words (CJK, kana, Thai): a line may
// wrap between any two of their characters.
bool wrapsAnywhere(char32_t cp);

// Breaks `items` into lines: at every "\n", and, when maxWidth > 0, so that no
// line is wider than maxWidth — after blanks where possible, between characters
// of the scripts above, and inside a word only when the word alone is too wide.
// Always gives at least one line.
void breakLines(const std::vector<LayoutItem>& items, float maxWidth, std::vector<LayoutLine>& lines);

// The visual left-to-right order of the items [begin, end) of one line, by
// their levels: every run at a level or higher, from the highest level down to
// the lowest odd one, is reversed. `order` receives indexes into `items`.
void visualOrder(const std::vector<LayoutItem>& items, uint32_t begin, uint32_t end,
                 std::vector<uint32_t>& order);

// Where a line of `lineWidth` starts inside a box of `boxWidth`.
float alignLine(TextHAlignment align, float boxWidth, float lineWidth);
// Distance from the top of a box of `boxHeight` to the top of `textHeight` of text.
float alignBlock(TextVAlignment align, float boxHeight, float textHeight);

}  // namespace eng::text
