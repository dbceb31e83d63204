#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/text/TextLayout.h"
#include "eng/text/Utf8.h"

using eng::text::breakLines;
using eng::text::LayoutItem;
using eng::text::LayoutLine;

namespace {

// Every code point 10 wide, no kerning.
std::vector<LayoutItem> items(const std::string& utf8) {
    std::u32string cps;
    eng::utf8::decode(utf8, cps);
    std::vector<LayoutItem> out;
    for (char32_t cp : cps)
        out.push_back({cp, cp == '\n' ? 0.f : 10.f, 0.f});
    return out;
}

// The lines as text, so a failure shows where the breaks fell.
std::vector<std::string> lines(const std::string& utf8, float width) {
    const auto in = items(utf8);
    std::vector<LayoutLine> out;
    breakLines(in, width, out);
    std::vector<std::string> text;
    for (const auto& line : out) {
        std::string s;
        for (uint32_t i = line.begin; i < line.end; ++i)
            eng::utf8::append(s, in[i].cp);
        text.push_back(s);
    }
    return text;
}

}  // namespace

TEST(TextLayoutTest, BreaksLines) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", 0.f, {""}},
        {"abc", 0.f, {"abc"}},
        {"ab\ncd", 0.f, {"ab", "cd"}},
        {"ab\n", 0.f, {"ab", ""}},
        {"\n\n", 0.f, {"", "", ""}},
        {"aa bb cc", 55.f, {"aa bb", "cc"}},
        // Blanks hang past the edge and do not start the next line.
        {"aa     bb", 30.f, {"aa", "bb"}},
        // A word wider than the box breaks inside, where it must.
        {"abcdefgh", 30.f, {"abc", "def", "gh"}},
        // Blanks after an explicit break are kept.
        {"ab\n  cd", 100.f, {"ab", "  cd"}},
        // The first glyph of a line always fits, however narrow the box.
        {"ab", 5.f, {"a", "b"}},
        // Scripts without spaces wrap between any two characters.
        {"日本語の文章", 35.f, {"日本語", "の文章"}},
        {"ภาษาไทย", 25.f, {"ภา", "ษา", "ไท", "ย"}},
        // Latin next to CJK wraps at the script change, not inside the word.
        {"ab日本", 25.f, {"ab", "日本"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines(c.text, c.width), c.expected) << '"' << c.text << '"';
}

TEST(TextLayoutTest, NeverStartsALineWithACombiningMark) {
    // "กิ" is a base letter and a vowel mark above it: they stay together.
    EXPECT_EQ(lines("กกิ", 15.f), (std::vector<std::string>{"ก", "กิ"}));
}

TEST(TextLayoutTest, WidthsCountKerningAndLeaveOutBlanksAtWraps) {
    std::vector<LayoutItem> in = {{'A', 10.f, 0.f}, {'V', 10.f, -3.f}, {' ', 5.f, 0.f}, {'x', 10.f, 2.f}};
    std::vector<LayoutLine> out;
    breakLines(in, 0.f, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].width, 34.f);

    // Wrapped after the blank: the blank belongs to neither line's width.
    breakLines(in, 25.f, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0].width, 17.f);
    EXPECT_EQ(out[0].end, 2u);
    EXPECT_EQ(out[1].begin, 3u);

    // A blank the text itself ends with is kept.
    in.pop_back();
    breakLines(in, 0.f, out);
    EXPECT_FLOAT_EQ(out[0].width, 22.f);

    // Kerning against the last glyph of the previous line is not paid on the new line.
    in = {{'a', 10.f, 0.f}, {'b', 10.f, -4.f}};
    breakLines(in, 10.f, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[1].width, 10.f);
}

TEST(TextUtf8Test, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"A", U"A"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xED\x95\x9C", U"\uD55C"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        // Overlong "/", a lone continuation byte, a surrogate, a cut-off sequence.
        {"\xC0\xAF", U"\uFFFD\uFFFD"},
        {"\x80"
         "a",
         U"\uFFFDa"},
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"a\xE6\x97", U"a\uFFFD\uFFFD"},
    };
    std::u32string out;
    for (const auto& c : cases) {
        eng::utf8::decode(c.bytes, out);
        EXPECT_EQ(out, c.expected);
        std::string back;
        for (char32_t cp : out)
            eng::utf8::append(back, cp);
        std::u32string again;
        eng::utf8::decode(back, again);
        EXPECT_EQ(again, out) << "round trip";
    }
}
