#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "eng/base/AutoreleasePool.h"
#include "eng/platform/FileUtils.h"
#include "eng/platform/TempDir.h"
#include "eng/render/GraphicsReset.h"
#include "eng/render/Renderer.h"
#include "eng/render/Texture2D.h"
#include "eng/testkit/AllocationCounter.h"
#include "eng/text/Font.h"
#include "eng/text/FontMap.h"
#include "eng/text/GlyphAtlas.h"
#include "eng/text/Label.h"

namespace fs = std::filesystem;
using eng::Label;

using eng::TextHAlignment;
using eng::TextVAlignment;

namespace {

const char* kTtf = "fonts/PoetsenOne-Regular.ttf";

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.ok());
        m_dir = m_folder.path();
        fs::create_directories(m_dir / "fonts");
        eng::FileUtils::instance().resetForTests();
        eng::FileUtils::instance().setSearchPaths({m_dir.string()});
        eng::FontMap::instance().loadFromText(
            std::string(kTtf) + "\t/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf\n");
        // A bitmap font whose glyphs are 10 wide boxes advancing 12, on 30-high lines.
        std::ofstream fnt(m_dir / "fonts/digits.fnt");
        fnt << "common lineHeight=30 base=24 scaleW=128 scaleH=64 pages=1\n"
               "page id=0 file=\"digits.png\"\n";
        for (int d = 0; d < 10; ++d)
            fnt << "char id=" << 48 + d << " x=" << d * 12 << " y=0 width=10 height=20 xoffset=1 yoffset=4 "
                << "xadvance=12 page=0\n";
        fnt << "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n";
    }
    void TearDown() override {
        m_pool.clear();
        eng::TtfFont::setGlyphImages(true);
        eng::TtfFont::clearCache();
        eng::BMFont::clearCache();
        eng::FontMap::instance().reset();
        eng::FileUtils::instance().resetForTests();
    }

    static float advanceOf(const std::string& text, float size) {
        eng::TtfFont* font = eng::TtfFont::get(kTtf, size);
        float pen = 0.f;
        char32_t prev = 0;
        for (char c : text) {
            if (prev) pen += font->kerning(prev, c);
            pen += font->glyph(c).advance;
            prev = c;
        }
        return pen;
    }

    // Left edge of the quads of one line (quads of a line share their baseline band).
    static float minX(const Label* label) {
        float x = 1e9f;
        for (const auto& q : label->getQuads())
            x = std::min(x, q.bl.vertices.x);
        return x;
    }

    eng::TempDir m_folder{"vellora-label"};
    fs::path m_dir;
    eng::AutoreleasePool m_pool;
};

}  // namespace

TEST_F(LabelTest, MeasuresFromFontMetrics) {
    Label* label = Label::createWithTTF("Hello", kTtf, 30.f);
    ASSERT_NE(label, nullptr);
    eng::TtfFont* font = eng::TtfFont::get(kTtf, 30.f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, advanceOf("Hello", 30.f));
    EXPECT_FLOAT_EQ(label->getContentSize().height, font->lineHeight());
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(label->getQuads().size(), 5u);

    Label* twoLines = Label::createWithTTF("Hello\nHello", kTtf, 30.f);
    EXPECT_FLOAT_EQ(twoLines->getContentSize().height, 2.f * font->lineHeight());
    EXPECT_EQ(twoLines->getStringNumLines(), 2);

    Label* empty = Label::createWithTTF("", kTtf, 30.f);
    EXPECT_FLOAT_EQ(empty->getContentSize().width, 0.f);
    EXPECT_FLOAT_EQ(empty->getContentSize().height, font->lineHeight());
}

// A count shown in play (score, moves, goals) changes its text every frame: once prepared, a
// label of either font kind does so without touching the heap.
TEST_F(LabelTest, APreparedCountChangesItsTextWithoutAllocating) {
    Label* outlined = Label::createWithTTF("", kTtf, 26.f);
    Label* bitmap = Label::createWithBMFont("fonts/digits.fnt", "0");
    ASSERT_NE(outlined, nullptr);
    ASSERT_NE(bitmap, nullptr);
    outlined->enableOutline(eng::Color4B(0, 0, 0, 178), 2);
    for (Label* label : {outlined, bitmap}) {
        label->prepareForTexts("0123456789", 12);
        const uint64_t before = eng::testkit::allocations();
        // Each text laid out and its quads made, as a draw does.
        for (const char* text : {"7", "120", "45", "99999999", "0", "123456789012"}) {
            label->setString(text);
            EXPECT_FALSE(label->getQuads().empty());
        }
        EXPECT_EQ(eng::testkit::allocations() - before, 0u) << label->getFontName();
        EXPECT_EQ(label->getString(), "123456789012");
    }
}

TEST_F(LabelTest, WrapsInsideTheBoxAndKeepsItsWidth) {
    Label* label = Label::createWithTTF("one two three four five six", kTtf, 24.f, eng::Size(120.f, 0.f),
                                        TextHAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 120.f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, label->getStringNumLines() * label->getLineHeight());
    for (const auto& q : label->getQuads()) {
        EXPECT_GE(q.bl.vertices.x, -2.f);
        EXPECT_LE(q.br.vertices.x, 122.f);
    }

    // A fixed height keeps its size; the text sits at the top, middle or bottom of it.
    struct Case {
        TextVAlignment align;
        float expectedBaseline;
    };
    Label* probe = Label::createWithTTF("x", kTtf, 24.f);
    const float lineHeight = probe->getLineHeight();
    const float fromTop = lineHeight - probe->getFirstBaseline();
    for (const Case& c : {Case{TextVAlignment::TOP, 200.f - fromTop},
                          Case{TextVAlignment::CENTER, 100.f + lineHeight / 2.f - fromTop},
                          Case{TextVAlignment::BOTTOM, lineHeight - fromTop}}) {
        Label* boxed =
            Label::createWithTTF("x", kTtf, 24.f, eng::Size(300.f, 200.f), TextHAlignment::LEFT, c.align);
        EXPECT_EQ(boxed->getContentSize(), eng::Size(300.f, 200.f));
        EXPECT_FLOAT_EQ(boxed->getFirstBaseline(), c.expectedBaseline);
    }
}

TEST_F(LabelTest, AlignsEachLineInItsBox) {
    const float wide = advanceOf("MMMM", 20.f);
    const float narrow = advanceOf("i", 20.f);
    struct Case {
        TextHAlignment align;
        float lineStart;  // of the narrow second line
    };
    for (const Case& c :
         {Case{TextHAlignment::LEFT, 0.f}, Case{TextHAlignment::CENTER, (wide - narrow) / 2.f},
          Case{TextHAlignment::RIGHT, wide - narrow}}) {
        Label* label = Label::createWithTTF("MMMM\ni", kTtf, 20.f, eng::Size::ZERO, c.align);
        ASSERT_EQ(label->getQuads().size(), 5u);
        const auto& i = label->getQuads().back();
        const float bearing = eng::TtfFont::get(kTtf, 20.f)->glyph('i').fill.x;
        EXPECT_NEAR(i.bl.vertices.x - bearing, c.lineStart, 0.01f) << int(c.align);
    }
}

// The text's own rectangle in a box wider than its lines: where a check of a layout sees the
// words, not the box they could fill.
TEST_F(LabelTest, TheTextRectCoversTheLinesNotTheBox) {
    const float wide = advanceOf("MMMM", 20.f);
    struct Case {
        TextHAlignment align;
        float left;
    };
    for (const Case& c : {Case{TextHAlignment::LEFT, 0.f}, Case{TextHAlignment::CENTER, (300.f - wide) / 2.f},
                          Case{TextHAlignment::RIGHT, 300.f - wide}}) {
        Label* label = Label::createWithTTF("MMMM\ni", kTtf, 20.f, eng::Size(300.f, 100.f), c.align,
                                            TextVAlignment::BOTTOM);
        const eng::Rect rect = label->getTextRect();
        EXPECT_NEAR(rect.getMinX(), c.left, 0.01f) << int(c.align);
        EXPECT_NEAR(rect.size.width, wide, 0.01f);
        EXPECT_NEAR(rect.getMinY(), 0.f, 0.01f);
        EXPECT_NEAR(rect.size.height, 2.f * label->getLineHeight(), 0.01f);
    }
    // An outline widens it as it widens the content.
    Label* outlined = Label::createWithTTF("Go", kTtf, 28.f);
    outlined->enableOutline(eng::Color4B(10, 20, 30, 255), 2);
    EXPECT_EQ(outlined->getTextRect().size, outlined->getContentSize());
    EXPECT_EQ(outlined->getTextRect().origin, eng::Vec2::ZERO);
}

TEST_F(LabelTest, OutlineGrowsTheContentAndDrawsBehindTheText) {
    Label* label = Label::createWithTTF("Go", kTtf, 28.f);
    const eng::Size plain = label->getContentSize();
    label->enableOutline(eng::Color4B(10, 20, 30, 255), 2);
    EXPECT_EQ(label->getContentSize(), eng::Size(plain.width + 4.f, plain.height + 4.f));
    ASSERT_EQ(label->getQuads().size(), 4u);
    // Outline quads come first and are wider than the letters they surround.
    const auto& outlineG = label->getQuads()[0];
    const auto& fillG = label->getQuads()[2];
    EXPECT_LT(outlineG.bl.vertices.x, fillG.bl.vertices.x);
    EXPECT_GT(outlineG.br.vertices.x, fillG.br.vertices.x);

    label->disableOutline();
    EXPECT_EQ(label->getContentSize(), plain);
    EXPECT_EQ(label->getQuads().size(), 2u);
}

TEST_F(LabelTest, SetStringRelayoutsOnlyOnChange) {
    Label* label = Label::createWithTTF("1", kTtf, 24.f);
    const float one = label->getContentSize().width;
    label->setString("1000");
    EXPECT_GT(label->getContentSize().width, one * 3.f);
    EXPECT_EQ(label->getString(), "1000");
    const auto* quads = label->getQuads().data();
    label->setString("1000");
    EXPECT_EQ(label->getQuads().data(), quads);
    // The same text always measures the same.
    EXPECT_EQ(Label::createWithTTF("1000", kTtf, 24.f)->getContentSize(), label->getContentSize());
}

TEST_F(LabelTest, WithoutGlyphImagesTextMeasuresTheSameAndGetsItsImagesWhenTurnedOn) {
    // A size no other test uses, so that every glyph is new to the font.
    constexpr float kSize = 27.f;
    eng::TtfFont::setGlyphImages(false);
    Label* headless = Label::createWithTTF("Go 120", kTtf, kSize);
    headless->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    EXPECT_TRUE(headless->getQuads().empty());
    eng::TtfFont::setGlyphImages(true);
    Label* drawn = Label::createWithTTF("Go 120", kTtf, kSize);
    drawn->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    EXPECT_EQ(headless->getContentSize(), drawn->getContentSize());
    // The glyphs met while images were off are drawn now: outline and fill of the five letters.
    EXPECT_EQ(drawn->getQuads().size(), 10u);
    headless->setString("120 Go");
    EXPECT_EQ(headless->getQuads().size(), 10u);
}

// A change of text is laid out when something reads the label (its size, bounds or transform)
// and its glyphs are drawn into the atlas when the label is first drawn, never before.
TEST_F(LabelTest, LaysOutWhenReadAndMakesGlyphImagesWhenFirstDrawn) {
    eng::TtfFont::clearCache();
    eng::GlyphAtlas::shared().clear();
    Label* label = Label::createWithTTF("", kTtf, 24.f);
    label->enableOutline(eng::Color4B(0, 0, 0, 178), 2);
    label->setPosition(100.f, 100.f);
    for (const char* text : {"1", "12", "1,234", "12,345"})
        label->setString(text);
    const eng::Size expected = Label::createWithTTF("12,345", kTtf, 24.f)->getContentSize();
    EXPECT_EQ(label->getContentSize().width, expected.width + 4.f);
    // The anchor (the middle) follows the new size at once.
    EXPECT_FLOAT_EQ(label->getBoundingBox().getMidX(), 100.f);
    label->setString("1");
    EXPECT_LT(label->getBoundingBox().size.width, expected.width / 2.f);
    EXPECT_FLOAT_EQ(label->getBoundingBox().getMidX(), 100.f);

    // A size set from outside holds until the text changes again.
    label->setString("12");
    label->setContentSize({50.f, 60.f});
    EXPECT_EQ(label->getContentSize(), eng::Size(50.f, 60.f));
    label->setString("12,345");
    EXPECT_EQ(label->getContentSize().width, expected.width + 4.f);

    label->visit(nullptr, eng::Mat4::IDENTITY, 0);
    EXPECT_EQ(eng::GlyphAtlas::shared().pageCount(), 0) << "measured and visited headless: no images";
    eng::Renderer renderer;
    renderer.setRecordingEnabled(true);
    renderer.beginFrame();
    label->visit(&renderer, eng::Mat4::IDENTITY, 0);
    renderer.render();
    EXPECT_EQ(eng::GlyphAtlas::shared().pageCount(), 1);
    EXPECT_EQ(renderer.getDrawnBatches(), 1u);
    EXPECT_EQ(label->getQuads().size(), 12u) << "outline and fill of six glyphs";
}

TEST_F(LabelTest, SystemFontsResolveThroughTheMap) {
    eng::FontMap::instance().loadFromText("Ariel\t/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf\n");
    Label* label = Label::createWithSystemFont("한국어", "Ariel", 24.f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::Type::SYSTEM_FONT);
    EXPECT_EQ(label->getQuads().size(), 3u);
    EXPECT_GT(label->getContentSize().width, 40.f);
}

TEST_F(LabelTest, BitmapFontsLayOutFromTheirDescription) {
    Label* label = Label::createWithBMFont("fonts/digits.fnt", "12 3");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), eng::Size(12.f * 3 + 6.f, 30.f));
    ASSERT_EQ(label->getQuads().size(), 3u);
    // The first glyph: xoffset 1, 4 below the line's top, 20 high; texture rect (12, 0, 10, 20).
    const auto& q = label->getQuads()[0];
    EXPECT_FLOAT_EQ(q.tl.vertices.x, 1.f);
    EXPECT_FLOAT_EQ(q.tl.vertices.y, 26.f);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 6.f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 12.f / 128.f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 20.f / 64.f);

    // Characters the font lacks are skipped; the line width limit wraps.
    label->setString("1x2");
    EXPECT_EQ(label->getQuads().size(), 2u);
    Label* wrapped = Label::createWithBMFont("fonts/digits.fnt", "11 22 33", TextHAlignment::LEFT, 40);
    EXPECT_EQ(wrapped->getStringNumLines(), 3);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().height, 90.f);

    EXPECT_EQ(Label::createWithBMFont("fonts/missing.fnt", "1"), nullptr);
}

TEST_F(LabelTest, DrawsOneQuadCommandPerGlyphPage) {
    eng::Renderer renderer;
    renderer.setRecordingEnabled(true);
    Label* label = Label::createWithTTF("Score", kTtf, 24.f);
    label->enableOutline(eng::Color4B(0, 0, 0, 178), 2);
    label->setTextColor(eng::Color4B(255, 222, 0, 255));
    label->setColor(eng::Color3B(255, 0, 255));
    label->setOpacity(128);
    label->setGlobalZOrder(3.f);
    label->setPosition(100.f, 100.f);

    renderer.beginFrame();
    label->visit(&renderer, eng::Mat4::IDENTITY, 0);
    renderer.render();
    ASSERT_EQ(renderer.getDrawRecords().size(), 2u);
    const auto& outline = renderer.getDrawRecords()[0];
    const auto& fill = renderer.getDrawRecords()[1];
    EXPECT_EQ(outline.kind, eng::RenderCommand::Type::Quad);
    EXPECT_EQ(outline.name, "Score");
    EXPECT_EQ(outline.texture.rfind("glyph atlas ", 0), 0u) << outline.texture;
    EXPECT_FLOAT_EQ(outline.globalZOrder, 3.f);
    EXPECT_EQ(outline.color, eng::Color4B(0, 0, 0, 89));
    // Text colour times node colour; alpha times opacity.
    EXPECT_EQ(fill.color, eng::Color4B(255, 0, 0, 128));
    const eng::Size size = label->getContentSize();
    EXPECT_NEAR(outline.bounds.getMidX(), 100.f, size.width / 2.f);
    EXPECT_GE(outline.bounds.getMinX(), 100.f - size.width / 2.f - 1.f);
    EXPECT_LE(outline.bounds.getMaxX(), 100.f + size.width / 2.f + 1.f);
    // Both passes batch into one draw: same atlas, program and blend.
    EXPECT_EQ(renderer.getDrawnBatches(), 1u);

    // Nothing to draw without a renderer.
    label->visit(nullptr, eng::Mat4::IDENTITY, 0);

    // A graphics reset (the GL context changes) lets the glyph textures go; they come back when drawn.
    eng::Texture2D* before = eng::GlyphAtlas::shared().pageTexture(0);
    before->retain();
    eng::resetGraphicsResources();
    renderer.beginFrame();
    label->visit(&renderer, eng::Mat4::IDENTITY, 0);
    renderer.render();
    EXPECT_NE(eng::GlyphAtlas::shared().pageTexture(0), before);
    EXPECT_EQ(renderer.getDrawRecords().size(), 2u);
    before->release();
}
