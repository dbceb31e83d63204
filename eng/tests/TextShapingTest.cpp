#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <string>
#include <vector>

#include "eng/base/AutoreleasePool.h"
#include "eng/text/Font.h"
#include "eng/text/FontMap.h"
#include "eng/text/Label.h"
#include "eng/text/RichText.h"
#include "eng/text/TextLayout.h"
#include "eng/text/Utf8.h"

using eng::Label;
using eng::TextHAlignment;

namespace {

const std::string kArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const std::string kThai = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
const std::string kLatin = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr float kSize = 32.f;

// What HarfBuzz alone gives for a run of one font: glyphs in visual order with
// their positions in pixels, at the same hinted size as the labels.
struct Reference {
    struct Glyph {
        uint32_t index;
        float advance, xOffset, yOffset;
    };
    std::vector<Glyph> glyphs;
};

Reference ShapeWithHarfBuzz(const std::string& file, const std::string& utf8, hb_direction_t direction) {
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face face = nullptr;
    FT_New_Face(lib, file.c_str(), 0, &face);
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(kSize * 64), 72, 72);
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(font, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.c_str(), -1, 0, -1);
    hb_buffer_set_direction(buffer, direction);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    Reference ref;
    for (unsigned i = 0; i < n; ++i)
        ref.glyphs.push_back(
            {info[i].codepoint, pos[i].x_advance / 64.f, pos[i].x_offset / 64.f, pos[i].y_offset / 64.f});
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ref;
}

std::vector<uint32_t> GlyphIndexes(const Label* label) {
    std::vector<uint32_t> out;
    for (const auto& g : label->getPlacedGlyphs())
        out.push_back(g.glyph);
    return out;
}

std::vector<uint32_t> GlyphIndexes(const Reference& ref) {
    std::vector<uint32_t> out;
    for (const auto& g : ref.glyphs)
        out.push_back(g.index);
    return out;
}

class TextShapingTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FontMap::instance().loadFromText("latin\t" + kLatin + "\t" + kArabic + "\t" + kThai + "\n" +
                                              "arabic\t" + kArabic + "\n" + "thai\t" + kThai + "\n");
    }
    void TearDown() override {
        m_pool.clear();
        eng::TtfFont::clearCache();
        eng::FontMap::instance().reset();
    }
    eng::AutoreleasePool m_pool;
};

}  // namespace

TEST_F(TextShapingTest, ArabicJoinsItsLettersAndRunsRightToLeft) {
    const std::string word = "مسلم";  // meem, seen, lam, meem
    Label* label = Label::createWithTTF(word, "arabic", kSize);
    ASSERT_NE(label, nullptr);
    const Reference ref = ShapeWithHarfBuzz(kArabic, word, HB_DIRECTION_RTL);
    ASSERT_EQ(GlyphIndexes(label), GlyphIndexes(ref));

    // Joined: every letter of the word is drawn in another form than when it stands alone.
    const std::vector<std::string> letters = {"م", "س", "ل"};
    for (const std::string& letter : letters) {
        const uint32_t alone = ShapeWithHarfBuzz(kArabic, letter, HB_DIRECTION_RTL).glyphs.at(0).index;
        char32_t cp = 0;
        std::u32string cps;
        eng::utf8::decode(letter, cps);
        cp = cps.at(0);
        const auto& placed = label->getPlacedGlyphs();
        const auto it = std::find_if(placed.begin(), placed.end(),
                                     [cp](const Label::PlacedGlyph& g) { return g.cp == cp; });
        ASSERT_NE(it, placed.end()) << letter;
        EXPECT_NE(it->glyph, alone) << letter << " keeps its isolated form";
    }

    // Right to left: the first letter read is the rightmost; pens follow HarfBuzz's advances.
    const auto& placed = label->getPlacedGlyphs();
    EXPECT_EQ(placed.back().cp, U'\u0645');
    EXPECT_EQ(placed[placed.size() - 2].cp, U'\u0633');
    float pen = placed.front().x - ref.glyphs[0].xOffset;
    const float start = pen;
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_FLOAT_EQ(placed[i].x, pen + ref.glyphs[i].xOffset) << i;
        pen += ref.glyphs[i].advance;
    }
    EXPECT_FLOAT_EQ(label->getContentSize().width, pen - start);
}

TEST_F(TextShapingTest, ArabicWrapsInReadingOrderAndStartsAtTheRight) {
    // Two words in a box too narrow for both: the first word read is the first line.
    const std::string first = "مرحبا";
    const std::string second = "بالعالم";
    const float firstWidth = Label::createWithTTF(first, "arabic", kSize)->getContentSize().width;
    const float secondWidth = Label::createWithTTF(second, "arabic", kSize)->getContentSize().width;
    const float box = std::max(firstWidth, secondWidth) + 10.f;
    struct Case {
        TextHAlignment align;
        float firstLineStart;  // where the first line begins in the box
    };
    for (const Case& c : {Case{TextHAlignment::LEFT, box - firstWidth}, Case{TextHAlignment::RIGHT, 0.f},
                          Case{TextHAlignment::CENTER, (box - firstWidth) / 2.f}}) {
        Label* label =
            Label::createWithTTF(first + " " + second, "arabic", kSize, eng::Size(box, 0.f), c.align);
        ASSERT_EQ(label->getStringNumLines(), 2) << int(c.align);
        const float topBaseline = label->getFirstBaseline();
        float lineStart = 1e9f;
        for (const auto& g : label->getPlacedGlyphs()) {
            if (g.y != topBaseline) continue;
            EXPECT_NE(g.cp, U'\u0639') << "a letter of the second word sits on the first line";
            lineStart = std::min(lineStart, g.x);
        }
        EXPECT_NEAR(lineStart, c.firstLineStart, 1.5f) << int(c.align);
    }
}

TEST_F(TextShapingTest, ThaiPlacesItsMarksOverTheirLetter) {
    const std::string text = "ที่นี่";  // tho thahan, sara ii, mai ek; no nu, sara ii, mai ek
    Label* label = Label::createWithTTF(text, "thai", kSize);
    ASSERT_NE(label, nullptr);
    const Reference ref = ShapeWithHarfBuzz(kThai, text, HB_DIRECTION_LTR);
    ASSERT_EQ(GlyphIndexes(label), GlyphIndexes(ref));

    const auto& placed = label->getPlacedGlyphs();
    ASSERT_EQ(placed.size(), 6u);
    const auto bottom = [](const Label::PlacedGlyph& g) { return g.y + g.image->fill.y; };
    for (size_t i = 0; i < placed.size(); ++i) {
        if (i % 3 == 0) continue;
        // A mark takes no room and is drawn over the letter before it.
        const auto& base = placed[i - i % 3];
        const auto& mark = placed[i];
        EXPECT_FLOAT_EQ(ref.glyphs[i].advance, 0.f) << i;
        const float centre = mark.x + mark.image->fill.x + mark.image->fill.width / 2.f;
        EXPECT_GT(centre, base.x) << i;
        EXPECT_LT(centre, base.x + ref.glyphs[i - i % 3].advance) << i;
        EXPECT_GT(bottom(mark), bottom(base) + base.image->fill.height / 2.f)
            << i << " sits above its letter";
    }
    // The tone mark stacks above the vowel, not on the same spot.
    EXPECT_GT(bottom(placed[2]), bottom(placed[1]));
    EXPECT_FLOAT_EQ(label->getContentSize().width, ref.glyphs[0].advance + ref.glyphs[3].advance);

    // A narrow box wraps between the syllables, never before a mark.
    Label* wrapped = Label::createWithTTF(text, "thai", kSize, eng::Size(ref.glyphs[0].advance + 2.f, 0.f));
    EXPECT_EQ(wrapped->getStringNumLines(), 2);
}

TEST_F(TextShapingTest, ThaiWrapsBetweenWordsNotInsideThem) {
    // "ภาษาไทย" is two words, "ภาษา" and "ไทย", with no blank between them.
    const float first = Label::createWithTTF("ภาษา", "thai", kSize)->getContentSize().width;
    const float both = Label::createWithTTF("ภาษาไทย", "thai", kSize)->getContentSize().width;
    struct Case {
        float box;
        int lines;
        uint32_t firstLineLetters;
    };
    for (const Case& c : {Case{both + 2.f, 1, 7}, Case{first + 2.f, 2, 4}}) {
        SCOPED_TRACE(c.box);
        Label* label = Label::createWithTTF("ภาษาไทย", "thai", kSize, eng::Size(c.box, 0.f));
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        uint32_t onFirst = 0;
        for (const auto& g : label->getPlacedGlyphs())
            onFirst += g.y == label->getFirstBaseline() ? 1 : 0;
        EXPECT_EQ(onFirst, c.firstLineLetters);
    }
    // A word wider than the box still breaks inside, where it must.
    EXPECT_GT(
        Label::createWithTTF("ภาษาไทย", "thai", kSize, eng::Size(first / 2.f, 0.f))->getStringNumLines(), 2);
}

TEST_F(TextShapingTest, MixedDirectionsKeepEachRunInItsOwnOrder) {
    // An Arabic paragraph with a number and a Latin word inside keeps both left to right.
    const std::string text = "المرحلة 12 abc";
    Label* label = Label::createWithTTF(text, "latin", kSize);
    ASSERT_NE(label, nullptr);
    std::u32string visual;
    for (const auto& g : label->getPlacedGlyphs())
        visual.push_back(g.cp);
    const std::u32string expectedStart = U"abc";
    EXPECT_EQ(visual.substr(0, 3), expectedStart) << "the Latin word ends the line read right to left";
    const size_t one = visual.find(U'1');
    ASSERT_NE(one, std::u32string::npos);
    EXPECT_EQ(visual[one + 1], U'2');
    EXPECT_EQ(visual.back(), U'\u0627') << "the first letter read is the rightmost";

    // Latin stays as it was: one glyph per letter, left to right.
    Label* latin = Label::createWithTTF("Level 12", "latin", kSize);
    std::u32string latinOrder;
    for (const auto& g : latin->getPlacedGlyphs())
        latinOrder.push_back(g.cp);
    EXPECT_EQ(latinOrder, U"Level 12");
}

TEST(TextLayoutOrderTest, ReversesRunsByLevel) {
    struct Case {
        std::vector<uint8_t> levels;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 2}},
        {{1, 1, 1}, {2, 1, 0}},
        // Left-to-right text with a right-to-left word inside.
        {{0, 1, 1, 0}, {0, 2, 1, 3}},
        // A right-to-left paragraph with a number (level 2) inside keeps the number's order.
        {{1, 1, 2, 2, 1}, {4, 2, 3, 1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<eng::text::LayoutItem> items;
        for (uint8_t level : c.levels)
            items.push_back({U'x', 1.f, 0.f, false, false, level});
        std::vector<uint32_t> order;
        eng::text::visualOrder(items, 0, static_cast<uint32_t>(items.size()), order);
        EXPECT_EQ(order, c.expected);
    }
}

TEST_F(TextShapingTest, RichTextOrdersItsRunsRightToLeftInAnArabicParagraph) {
    // "مرحبا بك في" then a coloured "فيلورا" then "!": read right to left, the first run is the rightmost.
    eng::RichText* rich = eng::RichText::create();
    rich->pushBackElement(
        eng::RichElementText::create(0, eng::Color3B::BLACK, 255, "مرحبا بك في ", "arabic", kSize));
    rich->pushBackElement(eng::RichElementText::create(1, eng::Color3B::RED, 255, "فيلورا", "arabic", kSize));
    rich->pushBackElement(eng::RichElementText::create(2, eng::Color3B::BLACK, 255, "!", "arabic", kSize));
    const auto& pieces = rich->getFragments();
    ASSERT_EQ(pieces.size(), 3u);
    const auto xOf = [&](const std::string& text) {
        for (const Label* piece : pieces)
            if (piece->getString() == text) return piece->getPositionX();
        return -1.f;
    };
    EXPECT_GT(xOf("مرحبا بك في "), xOf("فيلورا"));
    EXPECT_GT(xOf("فيلورا"), xOf("!"));
    EXPECT_GE(xOf("!"), 0.f);
}
