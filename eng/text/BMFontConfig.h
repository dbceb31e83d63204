#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

// One character of an AngelCode bitmap font, in pixels of its page.
struct BMFontChar {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;  // from the top of the line down to the image's top
    int xAdvance = 0;
    int page = 0;
};

// The text form of an AngelCode BMFont description (.fnt).
struct BMFontConfig {
    int lineHeight = 0;
    int base = 0;  // top of the line to the baseline
    int scaleW = 0;
    int scaleH = 0;
    std::vector<std::string> pageFiles;  // by page id, relative to the .fnt's folder
    std::unordered_map<char32_t, BMFontChar> chars;
    std::unordered_map<uint64_t, int> kernings;  // (first << 32 | second) -> amount

    int kerning(char32_t first, char32_t second) const;

    // Whatever a font holds stays inside these, so that glyph and layout sums
    // cannot overflow: pages up to 16384 pixels square, 256 pages, Unicode ids.
    static constexpr int kMaxPixels = 16384;
    static constexpr int kMaxPages = 256;
    static constexpr int kMaxCodePoint = 0x10FFFF;

    // Parses the description; null when it has no "common" line, no page or no
    // character, or when a number lies outside the bounds above (why, when
    // given, then says which). Unknown tags and keys are skipped.
    static std::unique_ptr<BMFontConfig> parse(std::string_view text, std::string* why = nullptr);
};

}  // namespace eng
