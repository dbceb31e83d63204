/*
 * Checks text rendering from font names down to glyph images. A FontMap turns a name into an
 * ordered chain of font files, a TtfFont picks for each character the first face in that chain
 * that has it, and glyphs report their advance and their place on a page. The last tests cover
 * BMFontConfig, which parses bitmap font descriptions and refuses unusable ones. The map, the font
 * cache and the file lookup are shared state, so the fixture clears all three around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "eng/platform/FileUtils.h"
#include "eng/platform/TempDir.h"
#include "eng/text/BMFontConfig.h"
#include "eng/text/Font.h"
#include "eng/text/FontFace.h"
#include "eng/text/FontMap.h"
#include "eng/text/Utf8.h"

namespace fs = std::filesystem;
using eng::FontMap;
using eng::TtfFont;

namespace {

// These are the paths of installed system fonts, so the tests need those packages on the machine.
// This one is also the font the tests expect as the last resort.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kNanum = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
const std::string kLiberation = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.ok());
        m_dir = m_folder.path();
        fs::create_directories(m_dir / "fonts");
        eng::FileUtils::instance().resetForTests();
        // The temporary folder becomes the only asset root, so no font map is found unless a test
        // writes one.
        eng::FileUtils::instance().setSearchPaths({m_dir.string()});
        FontMap::instance().reset();
        // Cached fonts were built from an earlier map's chains and would be returned for the same
        // name, so the cache is emptied along with the map.
        TtfFont::clearCache();
    }
    void TearDown() override {
        FontMap::instance().reset();
        TtfFont::clearCache();
        eng::FileUtils::instance().resetForTests();
    }
    eng::TempDir m_folder{"vellora-font"};
    fs::path m_dir;
};

}  // namespace

TEST_F(FontTest, MapReadsNamesFilesAndFallbacks) {
    FontMap::instance().loadFromText(
        "# comment\n"
        "\n"
        "fonts/a.ttf\t" +
        kLiberation + "\t" + kNanum +
        "\r\n"
        "fonts/a.ttf\t" +
        kNanum +
        "\n"  // a second line for a name is ignored
        "Ariel\t" +
        kNanum +
        "\n"
        "broken-line-without-file\n");
    // Fields are separated by tabs and the carriage return before the newline is dropped; left on,
    // it would become part of the last file name. The last resort is appended though no line names
    // it.
    EXPECT_EQ(FontMap::instance().chain("fonts/a.ttf"),
              (std::vector<std::string>{kLiberation, kNanum, FontMap::kLastResort}));
    EXPECT_EQ(FontMap::instance().chain("Ariel"), (std::vector<std::string>{kNanum, FontMap::kLastResort}));
    // Unknown names fall through to the last resort.
    EXPECT_EQ(FontMap::instance().chain("Comic"), (std::vector<std::string>{FontMap::kLastResort}));
    // A name with no file adds no entry, so it is treated like an unknown name.
    EXPECT_EQ(FontMap::instance().chain("broken-line-without-file"),
              (std::vector<std::string>{FontMap::kLastResort}));
}

TEST_F(FontTest, MapComesFromTheAssetsAndUnmappedAssetsStandForThemselves) {
    // No loadFromText here: the map is read from the asset folder when chain() first needs it.
    std::ofstream(m_dir / "fonts/fontmap.txt") << "Ariel\t" << kNanum << "\n";
    fs::copy_file(kLiberation, m_dir / "fonts/own.ttf");
    EXPECT_EQ(FontMap::instance().chain("Ariel").front(), kNanum);
    // The name is not in the map but is found as an asset, so its resolved path heads the chain.
    EXPECT_EQ(FontMap::instance().chain("fonts/own.ttf").front(), (m_dir / "fonts/own.ttf").string());

    // Another asset root brings its own map.
    fs::create_directories(m_dir / "other/fonts");
    std::ofstream(m_dir / "other/fonts/fontmap.txt") << "Ariel\t" << kLiberation << "\n";
    eng::FileUtils::instance().setSearchPaths({(m_dir / "other").string()});
    // Changing the search paths is enough to have the map read again; the test does not call
    // reset().
    EXPECT_EQ(FontMap::instance().chain("Ariel").front(), kLiberation);
}

TEST_F(FontTest, MissingMapFallsBackToDejaVu) {
    // Neither a map nor a file of this name exists, and the caller still gets a usable font.
    TtfFont* font = TtfFont::get("fonts/PoetsenOne-Regular.ttf", 24.f);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->faceFor('A')->path(), kDejaVu);
    // The line height covers ascenders, descenders and spacing, so it exceeds the nominal size of
    // 24.
    EXPECT_GT(font->lineHeight(), 24.f);
    EXPECT_GT(font->ascender(), 0.f);
}

TEST_F(FontTest, EachCodePointTakesTheFirstFaceThatHasIt) {
    // The order in the line is the priority: the second font is asked only for characters the
    // first lacks.
    FontMap::instance().loadFromText("fonts/x.ttf\t" + kLiberation + "\t" + kNanum + "\n");
    TtfFont* font = TtfFont::get("fonts/x.ttf", 20.f);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->faceFor('A')->path(), kLiberation);
    EXPECT_EQ(font->faceFor(U'\uD55C')->path(), kNanum);       // Hangul
    EXPECT_EQ(font->faceFor(U'\u0416')->path(), kLiberation);  // Cyrillic
    EXPECT_EQ(font->faceFor(U'\u0531')->path(), kDejaVu);      // Armenian: only the last resort has it
    // In no face at all: the primary face draws its missing-glyph box.
    EXPECT_EQ(font->faceFor(U'\U0001F9FF')->path(), kLiberation);
    // The missing-glyph box is a real image, so it has a page. A page of -1 would mean that
    // nothing is drawn.
    EXPECT_GE(font->glyph(U'\U0001F9FF').fill.page, 0);
}

TEST_F(FontTest, GlyphsHaveImagesAdvancesAndOutlines) {
    FontMap::instance().loadFromText("f\t" + kLiberation + "\n");
    TtfFont* plain = TtfFont::get("f", 32.f);
    // The third argument is the outline width in pixels. It is part of a font's identity, so this
    // is a different object from the plain font of the same name and size.
    TtfFont* outlined = TtfFont::get("f", 32.f, 3);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_NE(plain, outlined);
    EXPECT_EQ(TtfFont::get("f", 32.f), plain) << "fonts are shared";

    const eng::FontGlyph& h = plain->glyph('H');
    EXPECT_GT(h.advance, 0.f);
    EXPECT_GE(h.fill.page, 0);
    // A page of -1 marks an image that does not exist: the plain font has no outline to draw.
    EXPECT_EQ(h.outline.page, -1);
    EXPECT_GT(h.fill.height, 20.f);

    const eng::FontGlyph& ho = outlined->glyph('H');
    ASSERT_GE(ho.outline.page, 0);
    EXPECT_EQ(ho.advance, h.advance) << "an outline does not change the spacing";
    // An outline of 3 adds 3 on each side, so the image is 6 wider and starts 3 further left. The
    // slack allows for rounding to whole pixels.
    EXPECT_NEAR(ho.outline.width, ho.fill.width + 6.f, 1.5f);
    EXPECT_NEAR(ho.outline.x, ho.fill.x - 3.f, 1.f);

    // A space takes room and draws nothing; control characters neither.
    EXPECT_GT(plain->glyph(' ').advance, 0.f);
    EXPECT_EQ(plain->glyph(' ').fill.page, -1);
    // A tab moves the pen as far as one space, while a carriage return does not move it at all.
    EXPECT_EQ(plain->glyph('\t').advance, plain->glyph(' ').advance);
    EXPECT_EQ(plain->glyph('\r').advance, 0.f);
    EXPECT_EQ(plain->glyph('\r').fill.page, -1);
}

TEST_F(FontTest, UnreadableFontsGiveNoFont) {
    std::ofstream(m_dir / "fonts/bad.ttf") << "not a font";
    FontMap::instance().loadFromText("bad\t" + (m_dir / "fonts/bad.ttf").string() + "\n");
    // The face itself is refused. The font below still exists because its chain goes on to the
    // last resort.
    EXPECT_EQ(eng::FontFace::get((m_dir / "fonts/bad.ttf").string()), nullptr);
    // The last resort still gives the name a font.
    ASSERT_NE(TtfFont::get("bad", 12.f), nullptr);
    EXPECT_EQ(TtfFont::get("bad", 12.f)->faceFor('a')->path(), kDejaVu);
    // A size of zero gives no font, even for a name that has just resolved.
    EXPECT_EQ(TtfFont::get("bad", 0.f), nullptr);
}

TEST_F(FontTest, AllSeventeenLanguagesFindGlyphs) {
    // The chain the asset pack gives the system font: Latin, Korean, CJK, Thai, Arabic.
    FontMap::instance().loadFromText("Ariel\t" + kLiberation + "\t" + kNanum +
                                     "\t/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
                                     "\t/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"
                                     "\t/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf\n");
    TtfFont* font = TtfFont::get("Ariel", 24.f);
    ASSERT_NE(font, nullptr);
    const char* samples[] = {
        "Play",      "플레이",      "プレイ開始", "Spielen Größe", "Jouer à côté", "Jogar ação",
        "Jugar año", "Giocare più", "Играть",     "เล่นเกม",        "Main",         "Bermain",
        "開始遊戲",  "开始游戏",    "العب",       "Jogar coração", "Oyna ğüşı",
    };
    std::u32string cps;
    for (const char* sample : samples) {
        eng::utf8::decode(sample, cps);
        for (char32_t cp : cps) {
            // A space has no image, so its page is -1 and the check below would fail on it.
            if (cp == ' ') continue;
            // Glyph index 0 is a font's missing-glyph box. This check is the one that catches a
            // gap in the chain: for an unknown character the primary face supplies its box, which
            // has an image and would pass the page check.
            EXPECT_NE(font->faceFor(cp)->glyphIndex(cp), 0u) << sample << " U+" << std::hex << uint32_t(cp);
            EXPECT_GE(font->glyph(cp).fill.page, 0) << sample;
        }
    }
}

TEST(FontBMFontTest, ParsesTheTextFormat) {
    // The sample mixes both line endings, pads fields with runs of spaces and has a space inside
    // the quoted file name. A parser that split blindly on spaces would cut the name to "score".
    const char* fnt =
        "info face=\"Score\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
        "common lineHeight=40 base=31 scaleW=256 scaleH=128 pages=1 packed=0\r\n"
        "page id=0 file=\"score font.png\"\r\n"
        "chars count=3\r\n"
        "char id=48   x=2     y=3     width=20    height=28    xoffset=1     yoffset=4     xadvance=22    "
        "page=0  chnl=15\r\n"
        "char id=49 x=24 y=3 width=12 height=28 xoffset=3 yoffset=4 xadvance=18 page=0 chnl=15\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n"
        "kernings count=1\n"
        "kerning first=49 second=48 amount=-2\n";
    auto config = eng::BMFontConfig::parse(fnt);
    // Asserted rather than expected, because the lines below read through the pointer.
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->lineHeight, 40);
    EXPECT_EQ(config->base, 31);
    EXPECT_EQ(config->scaleW, 256);
    ASSERT_EQ(config->pageFiles.size(), 1u);
    EXPECT_EQ(config->pageFiles[0], "score font.png");
    ASSERT_EQ(config->chars.size(), 3u);
    // Characters are keyed by code point, so the entry with id 48 is found under '0'.
    const auto& zero = config->chars.at('0');
    EXPECT_EQ(zero.x, 2);
    EXPECT_EQ(zero.y, 3);
    EXPECT_EQ(zero.width, 20);
    EXPECT_EQ(zero.yOffset, 4);
    EXPECT_EQ(zero.xAdvance, 22);
    // Kerning belongs to an ordered pair: 49 then 48 is "10" and gets -2, while "01" has no entry
    // and gets 0.
    EXPECT_EQ(config->kerning('1', '0'), -2);
    EXPECT_EQ(config->kerning('0', '1'), 0);
}

TEST(FontBMFontTest, RejectsDescriptionsItCannotDraw) {
    // The commented cases each lack, or spoil, one thing that drawing needs. Parsing has to return
    // null for them rather than a half-filled config.
    const char* cases[] = {
        "",
        "not a font at all",
        "common lineHeight=40 base=31\nchar id=48 x=0 y=0 width=1 height=1 xadvance=1\n",       // no page
        "page id=0 file=\"a.png\"\nchar id=48 x=0 y=0 width=1 height=1 xadvance=1\n",           // no common
        "common lineHeight=40 base=31\npage id=0 file=\"a.png\"\n",                             // no chars
        "common lineHeight=0 base=0\npage id=0 file=\"a.png\"\nchar id=48 width=1 height=1\n",  // no height
        "common lineHeight=40\npage id=999999 file=\"a.png\"\nchar id=48 width=1 height=1\n",   // absurd page
                                                                                                // id
    };
    for (const char* text : cases)
        EXPECT_EQ(eng::BMFontConfig::parse(text), nullptr) << text;
}

// Glyph placement adds offsets to sizes in int: values beyond any real page are refused, and named.
TEST(FontBMFontTest, RefusesNumbersBeyondAnyRealPage) {
    const std::string head = "common lineHeight=40 base=31\npage id=0 file=\"a.png\"\n";
    // A valid character, so a refusal can only be due to the line added after it.
    const std::string glyph = "char id=48 x=0 y=0 width=10 height=10 xadvance=10\n";
    struct Case {
        std::string line;
        const char* why;  // empty: accepted
    };
    // The values probe the edges: -16385 is one below the lowest offset and 1114112 one past the
    // highest code point. The twenty-digit number does not fit 64 bits, yet must be reported as
    // written and not wrapped into range. The last row sits exactly on the limits, which are still
    // allowed.
    const Case cases[] = {
        {"char id=49 x=0 y=0 width=10 height=10 yoffset=2147483647\n", "line 4: char yoffset=2147483647"},
        {"char id=49 yoffset=99999999999999999999\n", "char yoffset=99999999999999999999 is outside"},
        {"char id=49 yoffset=-16385\n", "is outside -16384 to 16384"},
        {"char id=49 width=-1\n", "char width=-1 is outside 0 to 16384"},
        {"char id=1114112 width=1\n", "char id=1114112 is outside 0 to 1114111"},
        {"kerning first=48 second=48 amount=70000\n", "kerning amount=70000"},
        {"page id=300 file=\"b.png\"\n", "page id=300 is outside 0 to 255"},
        {"char id=49 x=16384 y=0 width=16384 height=16384 xoffset=-16384 yoffset=16384 xadvance=-16384\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string why;
        // The reason is passed back through the second argument, which the tests above leave out.
        const auto config = eng::BMFontConfig::parse(head + glyph + c.line, &why);
        if (*c.why == '\0') {
            EXPECT_NE(config, nullptr) << why;
            continue;
        }
        EXPECT_EQ(config, nullptr);
        // Searches for a part of the message, so the rows need not spell out all of its wording.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::string why;
    // Leaves out head and with it the page line. The fault lies in the description as a whole, so
    // the message names no line.
    EXPECT_EQ(eng::BMFontConfig::parse("common lineHeight=40\n" + glyph, &why), nullptr);
    EXPECT_EQ(why, "no page 0");
}
