/*
 * Checks the font singleton: comma grouping, colour-tag parsing, the fonts and text column that go
 * with each language, and how its factories set up labels. A test that needs an instance gets it
 * through Fonts(), which also selects a language, then compares the nodes it hands out with a
 * table of expected values. The string helpers are static and are tested without selecting a
 * language. The selected language lives in the singleton, so the fixture releases it around every
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/base/AutoreleasePool.h"
#include "eng/text/Label.h"
#include "eng/text/RichText.h"
#include "services/AWFontSystem.h"

namespace {

using eng::TextHAlignment;
using eng::TextVAlignment;

constexpr const char* kPoetsen = "fonts/PoetsenOne-Regular.ttf";
constexpr const char* kNanum = "fonts/NanumGothicExtraBold.ttf";
constexpr const char* kArial = "fonts/arial.ttf";
// The label factories report this name for system-font labels; the language test expects the
// SYSTEM_FONT type exactly where a label has it.
constexpr const char* kSystem = "Ariel";

class FontSystemTest : public ::testing::Test {
protected:
    // Releasing on both sides keeps a language chosen in one test from reaching the next, even
    // when the earlier test stopped at a failed assertion.
    void SetUp() override { AWFontSystem::release(); }
    void TearDown() override { AWFontSystem::release(); }

    // Takes a plain int so that the tables can list languages as numbers. Calling it again within
    // a test changes the language without a release in between.
    static AWFontSystem& Fonts(int language) {
        AWFontSystem* fonts = AWFontSystem::Instance();
        fonts->Chage(static_cast<eLanguageType>(language));
        return *fonts;
    }

    // The alignments and the 0.25 anchor differ from those in the factory table, so the last test
    // can read them back and see that they were passed on.
    static eng::Label* Label(AWFontSystem& fonts, const std::string& text) {
        return fonts.GetLabel(text, 10.f, 20.f, 7, eng::Color3B{1, 2, 3}, 24, 0.25f, eng::Size{100.f, 40.f},
                              TextHAlignment::CENTER, TextVAlignment::BOTTOM);
    }

    // A fixture member is destroyed only after TearDown, so the pool still exists while the
    // singleton is being released.
    eng::AutoreleasePool m_pool;
};

// Groups of three are counted from the right, and a leading minus stays out of the count:
// "-123456" becomes "-123,456", with no comma straight after the sign.
TEST_F(FontSystemTest, ConvertToComma) {
    const struct {
        const char* text;
        const char* expect;
    } cases[] = {
        {"", ""},
        {"7", "7"},
        {"999", "999"},
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"-5", "-5"},
        {"-123", "-123"},
        {"-1000", "-1,000"},
        {"-123456", "-123,456"},
        {"-", "-"},
        {"abcd", "a,bcd"},  // any character counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(AWFontSystem::ConvertToComma(c.text), c.expect) << c.text;
}

// A tag is four characters long, and tags work in pairs. The text between two tags takes its
// colour from the second one: in "<c3>x<c7>" the 7 decides, and as it is outside 1 to 4 the colour
// is 5. Text outside a pair, or after a tag that is never closed, gets 0. Empty stretches yield no
// segment.
TEST_F(FontSystemTest, MultiColourMarkup) {
    using Segments = std::vector<std::pair<int, std::string>>;
    const struct {
        const char* text;
        bool tagged;  // holds a tag with a digit 1 to 4
        // Colour number and text, in reading order, with the tags themselves removed.
        Segments segments;
    } cases[] = {
        {"Gold <c2>100<c2> now", true, {{0, "Gold "}, {2, "100"}, {0, " now"}}},
        {"<c1>A<c2>", true, {{2, "A"}}},  // the closing tag decides
        {"<c1>a<c1><c9>b", true, {{1, "a"}, {0, "b"}}},
        {"<c2>open", true, {{0, "open"}}},
        {"<c3>x<c7>", true, {{5, "x"}}},
        {"<c4><c4>", true, {}},
        {"<c9>x<c9>", false, {{5, "x"}}},
        {"plain", false, {{0, "plain"}}},
        {"<c1", false, {{0, "<c1"}}},  // too short to be a tag
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AWFontSystem::HasColorTag(c.text), c.tagged);
        Segments got;
        // Copied into pairs so that one comparison covers the number of segments, their order and
        // their contents.
        for (const stColorSegment& s : AWFontSystem::ParseMultiColor(c.text))
            got.emplace_back(s.color, s.text);
        EXPECT_EQ(got, c.segments);
    }
}

TEST_F(FontSystemTest, MultiColourLabelsColourOnlyTwoRed) {
    AWFontSystem& fonts = Fonts(0);
    eng::RichText* rich = fonts.CreateLabel_MultiColor(
        0, "Gold <c2>100<c2> <c1>now<c1>", "", 30.f, eng::Size{}, TextHAlignment::LEFT, TextVAlignment::TOP);
    ASSERT_NE(rich, nullptr);
    const auto& elements = rich->getElements();
    // The text splits into "Gold ", "100", " " and "now"; the single space between the two tagged
    // parts is an element of its own.
    ASSERT_EQ(elements.size(), 4u);
    // "now" carries colour 1 and is still black; of the colours used here only 2 turns red.
    const eng::Color3B expect[] = {eng::Color3B::BLACK, eng::Color3B::RED, eng::Color3B::BLACK,
                                   eng::Color3B::BLACK};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i]->getColor(), expect[i]) << i;
        EXPECT_EQ(elements[i]->getOpacity(), 255);
        EXPECT_FLOAT_EQ(elements[i]->getFontSize(), 30.f);
        // Rich text uses this font in language 0, although plain labels in that language use
        // kPoetsen.
        EXPECT_EQ(elements[i]->getFontName(), kNanum);
    }
    EXPECT_EQ(elements[1]->getText(), "100");

    // When HasColorTag is false the factory returns null instead of an uncoloured rich text, so a
    // caller needs another way to show the string. That includes "<c9>x<c9>", which the parser
    // does split.
    for (const char* untagged : {"plain", "<c9>x<c9>", ""})
        EXPECT_EQ(fonts.CreateLabel_MultiColor(0, untagged, "", 30.f, eng::Size{}, TextHAlignment::LEFT,
                                               TextVAlignment::TOP),
                  nullptr)
            << untagged;
}

// The label font and the rich-text font are chosen separately. Language 2, for example, has
// system-font labels but keeps kNanum for rich text, while 9, 13 and 14 use the system font for
// both.
TEST_F(FontSystemTest, LanguagesPickColumnAndFonts) {
    const struct {
        int language;
        const char* column;
        const char* labelFont;
        const char* richFont;
    } cases[] = {
        {0, "name_en", kPoetsen, kNanum},  {1, "name_kr", kNanum, kNanum},
        {2, "name_jp", kSystem, kNanum},   {3, "name_de", kPoetsen, kNanum},
        {4, "name_fr", kPoetsen, kNanum},  {5, "name_pt", kPoetsen, kNanum},
        {6, "name_es", kPoetsen, kNanum},  {7, "name_it", kPoetsen, kNanum},
        {8, "name_ru", kArial, kNanum},    {9, "name_th", kSystem, kSystem},
        {10, "name_in", kPoetsen, kNanum}, {11, "name_ms", kPoetsen, kNanum},
        {12, "name_tw", kSystem, kNanum},  {13, "name_cn", kSystem, kSystem},
        {14, "name_ar", kSystem, kSystem}, {15, "name_br", kPoetsen, kNanum},
        {16, "name_tr", kPoetsen, kNanum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        AWFontSystem& fonts = Fonts(c.language);
        EXPECT_EQ(fonts.GetLanguageType(), c.language);
        EXPECT_EQ(fonts.m_strColumn, c.column);
        EXPECT_EQ(fonts.GetFontString_Interior(), c.richFont);
        // The flag follows the rich-text font, not the label font, so it is true for language 8
        // even though its labels use kArial.
        EXPECT_EQ(fonts.IsNanumBold(), std::string(c.richFont) == kNanum);
        eng::Label* label = Label(fonts, "Vellora");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontName(), c.labelFont);
        EXPECT_EQ(label->getLabelType() == eng::Label::Type::SYSTEM_FONT,
                  std::string(c.labelFont) == kSystem);
        // The _en variant keeps kNanum in every language of the table, even in 9, 13 and 14, where
        // GetFontString_Interior gives kSystem.
        eng::RichText* rich = fonts.CreateLabel_MultiColor_en(0, "<c2>x<c2>", "", 20.f, eng::Size{},
                                                              TextHAlignment::LEFT, TextVAlignment::TOP);
        ASSERT_NE(rich, nullptr);
        EXPECT_EQ(rich->getElements().at(0)->getFontName(), kNanum);
    }
}

TEST_F(FontSystemTest, LanguageOutsideTheTableIsRefused) {
    // 17 is the first number past the last language, 16, and -1 lies below the first.
    for (int bad : {17, 40, -1}) {
        // Selects a valid language again in each round, so the checks below show that a refused
        // change leaves both the language and its column as they were.
        AWFontSystem& fonts = Fonts(1);
        fonts.Chage(static_cast<eLanguageType>(bad));
        EXPECT_EQ(fonts.GetLanguageType(), 1) << bad;
        EXPECT_EQ(fonts.m_strColumn, "name_kr") << bad;
        EXPECT_NE(Label(fonts, "x"), nullptr);
    }
    AWFontSystem::release();
    EXPECT_EQ(AWFontSystem::Instance()->m_strColumn, "") << "no column before the first change";
}

// All the factories get the same position, order, colour and size, so the rows differ only in text
// handling, font and outline.
TEST_F(FontSystemTest, FactoriesPlaceAndColourTheLabel) {
    AWFontSystem& fonts = Fonts(0);
    const eng::Color3B color{10, 20, 30};
    const eng::Size box{200.f, 0.f};
    const struct {
        const char* what;
        eng::Label* label;
        const char* text;
        const char* font;
        int outline;
    } cases[] = {
        {"number",
         fonts.GetText_Number("1234567", 5, 6, 3, color, 24, 0.f, box, TextHAlignment::LEFT,
                              TextVAlignment::TOP),
         "1,234,567", kPoetsen, 0},
        {"number without commas",
         fonts.GetText_Number_noComma("1234567", 5, 6, 3, color, 24, 0.f, box, TextHAlignment::LEFT,
                                      TextVAlignment::TOP),
         "1234567", kPoetsen, 0},
        {"outlined number",
         fonts.GetText_Number_Outline("-12345", 5, 6, 3, color, eng::Color4B{0, 0, 255, 255}, 24, 0.f, box,
                                      TextHAlignment::LEFT, TextVAlignment::TOP),
         "-12,345", kPoetsen, 2},
        {"nanum",
         fonts.GetText_NanumGothic("a", 5, 6, 3, color, 24, 0.f, box, TextHAlignment::LEFT,
                                   TextVAlignment::TOP),
         "a", kNanum, 0},
        {"arial",
         fonts.GetText_Arial("a", 5, 6, 3, color, 24, 0.f, box, TextHAlignment::LEFT, TextVAlignment::TOP),
         "a", kArial, 0},
        {"system",
         fonts.GetText_SysArial("a", 5, 6, 3, color, 24, 0.f, box, TextHAlignment::LEFT, TextVAlignment::TOP),
         "a", kSystem, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(c.label->getString(), c.text);
        EXPECT_EQ(c.label->getFontName(), c.font);
        EXPECT_EQ(c.label->getOutlineSize(), c.outline);
        // The factories take a colour without alpha, and the label ends up fully opaque.
        EXPECT_EQ(c.label->getTextColor(), (eng::Color4B{10, 20, 30, 255}));
        EXPECT_EQ(c.label->getPosition().x, 5.f);
        EXPECT_EQ(c.label->getPosition().y, 6.f);
        EXPECT_EQ(c.label->getLocalZOrder(), 3);
        // The horizontal anchor is the 0.f argument passed above; the vertical one is 0.5 without
        // being asked for, so y = 6 is the middle of the label's height.
        EXPECT_EQ(c.label->getAnchorPoint().x, 0.f);
        EXPECT_EQ(c.label->getAnchorPoint().y, 0.5f);
        EXPECT_FLOAT_EQ(c.label->getFontSize(), 24.f);
        EXPECT_EQ(c.label->getDimensions().width, 200.f);
    }

    eng::Label* label = Label(fonts, "x");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::BOTTOM);
    // Confirms that the horizontal anchor follows its argument and is not fixed at 0.
    EXPECT_EQ(label->getAnchorPoint().x, 0.25f);
}

}  // namespace
