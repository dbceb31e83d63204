/*
 * Breaks a flat list of measured items into lines and gives the screen order within a line,
 * keeping no state between calls. breakLines works in reading order and returns index ranges;
 * visualOrder then takes one range and permutes its indexes, leaving the items untouched. Wrapping
 * has to come first, because reordering applies to a finished line. The align functions are plain
 * arithmetic on the resulting sizes.
 */
#include "eng/text/TextLayout.h"

#include <algorithm>

namespace eng::text {

bool isBlank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

bool isCombiningMark(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x0483 && cp <= 0x0489) ||
           (cp >= 0x064B && cp <= 0x065F) || cp == 0x0670 || cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) ||
           (cp >= 0x0E47 && cp <= 0x0E4E) || (cp >= 0x3099 && cp <= 0x309A) || cp == 0x200D;
}

bool wrapsAnywhere(char32_t cp) {
    return (cp >= 0x0E00 && cp <= 0x0E7F) ||  // Thai
           (cp >= 0x2E80 && cp <= 0x303F) ||  // CJK radicals, symbols and punctuation
           (cp >= 0x3040 && cp <= 0x30FF) ||  // kana
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

namespace {

// Width of items [begin, end) laid on one line.
float runWidth(const std::vector<LayoutItem>& items, uint32_t begin, uint32_t end) {
    // The first item's kern is left out, as its neighbour is on another line: two advances of 10
    // with a kern of -1 on each make 19.
    float pen = 0.f;
    for (uint32_t i = begin; i < end; ++i)
        pen += (i > begin ? items[i].kern : 0.f) + items[i].advance;
    return pen;
}

// Blanks where a line wraps only separate the words; blanks the text ends a line with are its own.
void pushLine(const std::vector<LayoutItem>& items, uint32_t begin, uint32_t end, bool wrapped,
              std::vector<LayoutLine>& lines) {
    // May trim the line to nothing: blanks before a word that does not fit leave an empty line of
    // width 0.
    while (wrapped && end > begin && isBlank(items[end - 1].cp))
        --end;
    lines.push_back({begin, end, runWidth(items, begin, end)});
}

}  // namespace

void breakLines(const std::vector<LayoutItem>& items, float maxWidth, std::vector<LayoutLine>& lines) {
    lines.clear();
    const auto n = static_cast<uint32_t>(items.size());
    uint32_t start = 0;
    while (true) {
        // `wrapAt`: where the next line would start if this one wrapped at the last opportunity.
        uint32_t wrapAt = start;
        float pen = 0.f;
        uint32_t i = start;
        bool ended = false;
        for (; i < n; ++i) {
            const char32_t cp = items[i].cp;
            // The "\n" belongs to no line: this one ends before it and the next starts after it.
            if (cp == '\n') {
                pushLine(items, start, i, false, lines);
                start = i + 1;
                ended = true;
                break;
            }
            // Only a trial position; the pen takes it once the item is known to stay on this line.
            const float x = pen + (i > start ? items[i].kern : 0.f) + items[i].advance;
            if (isBlank(cp)) {
                pen = x;  // blanks may hang past the edge
                wrapAt = i + 1;
                continue;
            }
            const bool attached = items[i].attached || isCombiningMark(cp);
            // Allows a wrap before this item if it or its predecessor is of a script without
            // spaces. After a blank nothing is needed, since the blank has already set the same
            // place.
            if (i > start && !attached && !items[i].inWord &&
                (wrapsAnywhere(cp) || wrapsAnywhere(items[i - 1].cp)) && !isBlank(items[i - 1].cp))
                wrapAt = i;
            // A mark stays with its letter even when it overhangs.
            if (maxWidth > 0.f && x > maxWidth && i > start && !attached) {
                // Requiring i > start leaves at least one item on each line, so a glyph wider than
                // maxWidth cannot stall the loop. With advances of 10 and a limit of 35, "ab cd"
                // overflows at "c" and wraps there, leaving "ab" with width 20; "abcde" has no
                // opportunity and is cut before "d".
                const uint32_t next = wrapAt > start ? wrapAt : i;
                pushLine(items, start, next, true, lines);
                start = next;
                while (start < n && isBlank(items[start].cp))
                    ++start;
                ended = true;
                break;
            }
            pen = x;
        }
        if (!ended) {
            // An empty list also ends here with one empty line, so `items.back()` below always has
            // an item to read.
            pushLine(items, start, n, false, lines);
            return;
        }
        if (start >= n && items.back().cp != '\n') return;
        if (start >= n) {
            // A text ending in "\n" ends with an empty line.
            lines.push_back({n, n, 0.f});
            return;
        }
    }
}

void visualOrder(const std::vector<LayoutItem>& items, uint32_t begin, uint32_t end,
                 std::vector<uint32_t>& order) {
    order.clear();
    // With no odd level, lowestOdd stays at 0xFF, above the levels in ordinary use, and the
    // reversing loop does not run.
    uint8_t highest = 0, lowestOdd = 0xFF;
    for (uint32_t i = begin; i < end; ++i) {
        order.push_back(i);
        const uint8_t level = items[i].level;
        highest = std::max(highest, level);
        if (level & 1) lowestOdd = std::min(lowestOdd, level);
    }
    // Going from the highest level down turns nested runs back the right way. Levels 0 1 1 2 2
    // first give 0 1 2 4 3, then 0 3 4 2 1: the level 2 pair reads forward again, inside a
    // reversed run.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        auto it = order.begin();
        while (it != order.end()) {
            if (items[*it].level < level) {
                ++it;
                continue;
            }
            auto runEnd = it;
            while (runEnd != order.end() && items[*runEnd].level >= level)
                ++runEnd;
            std::reverse(it, runEnd);
            it = runEnd;
        }
    }
}

float alignLine(TextHAlignment align, float boxWidth, float lineWidth) {
    switch (align) {
        case TextHAlignment::CENTER:
            // A line wider than the box gets a negative start and sticks out equally on both
            // sides: 120 in 100 starts at -10.
            return (boxWidth - lineWidth) * 0.5f;
        case TextHAlignment::RIGHT:
            return boxWidth - lineWidth;
        default:
            return 0.f;
    }
}

float alignBlock(TextVAlignment align, float boxHeight, float textHeight) {
    switch (align) {
        case TextVAlignment::CENTER:
            return (boxHeight - textHeight) * 0.5f;
        case TextVAlignment::BOTTOM:
            return boxHeight - textHeight;
        default:
            return 0.f;
    }
}

}  // namespace eng::text
