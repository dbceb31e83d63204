/*
 * Checks how runs of styled text become positioned labels. Elements are pushed in order, and the
 * fragments, line count and size then reflect what has been pushed so far, without the test asking
 * for a layout. The fixture maps two font names to system files before each test and undoes it
 * afterwards, because the font map and font cache are global and would otherwise carry over into
 * the next test.
 */
#include <gtest/gtest.h>

#include <string>

#include "eng/base/AutoreleasePool.h"
#include "eng/platform/FileUtils.h"
#include "eng/text/Font.h"
#include "eng/text/FontMap.h"
#include "eng/text/Label.h"
#include "eng/text/RichText.h"

using eng::Color3B;
using eng::Label;
using eng::RichElementText;
using eng::RichText;

namespace {

const char* kBold = "fonts/NanumGothicExtraBold.ttf";
const char* kLatin = "fonts/PoetsenOne-Regular.ttf";

class RichTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().resetForTests();
        // Each entry is the font name used in the tests, a tab, the file to load for it and a
        // newline.
        eng::FontMap::instance().loadFromText(
            std::string(kBold) + "\t/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf\n" + kLatin +
            "\t/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf\n");
    }
    void TearDown() override {
        // The pool goes first, so that objects made by the test are let go before the font cache
        // and the map they relied on are emptied.
        m_pool.clear();
        eng::TtfFont::clearCache();
        eng::FontMap::instance().reset();
    }

    static RichElementText* text(const std::string& s, const Color3B& color, float size = 24.f,
                                 const char* font = kBold) {
        return RichElementText::create(0, color, 255, s, font, size);
    }

    eng::AutoreleasePool m_pool;
};

}  // namespace

TEST_F(RichTextTest, RunsFollowOneAnotherOnTheLine) {
    RichText* rich = RichText::create();
    rich->pushBackElement(text("Gold ", Color3B::BLACK));
    rich->pushBackElement(text("100", Color3B::RED));
    rich->pushBackElement(text(" now", Color3B::BLACK));

    const auto& parts = rich->getFragments();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->getString(), "Gold ");
    EXPECT_EQ(parts[1]->getString(), "100");
    EXPECT_EQ(parts[2]->getString(), " now");
    EXPECT_EQ(parts[1]->getTextColor(), eng::Color4B(255, 0, 0, 255));
    EXPECT_EQ(parts[2]->getTextColor(), eng::Color4B(0, 0, 0, 255));
    // Each run starts where the one before ends, on a shared baseline.
    EXPECT_FLOAT_EQ(parts[1]->getPositionX(), parts[0]->getPositionX() + parts[0]->getContentSize().width);
    EXPECT_FLOAT_EQ(parts[2]->getPositionX(), parts[1]->getPositionX() + parts[1]->getContentSize().width);
    EXPECT_FLOAT_EQ(parts[0]->getPositionY(), parts[2]->getPositionY());

    // A single label with the same text serves as the reference. The width gets a tolerance of 2
    // because three runs measured separately need not add up exactly to one run measured whole.
    Label* whole = Label::createWithTTF("Gold 100 now", kBold, 24.f);
    EXPECT_NEAR(rich->getContentSize().width, whole->getContentSize().width, 2.f);
    EXPECT_FLOAT_EQ(rich->getContentSize().height, whole->getContentSize().height);
    EXPECT_EQ(rich->getLineCount(), 1);
}

TEST_F(RichTextTest, WrapsAcrossRunsAndAtLineBreaks) {
    RichText* rich = RichText::create();
    rich->setWrapWidth(150.f);
    rich->pushBackElement(text("aaaa bbbb ", Color3B::BLACK));
    rich->pushBackElement(text("cccc dddd", Color3B::RED));
    EXPECT_GE(rich->getLineCount(), 2);
    // With a wrap width set, the content is as wide as that limit, not as wide as its longest
    // line.
    EXPECT_FLOAT_EQ(rich->getContentSize().width, 150.f);
    for (Label* part : rich->getFragments())
        EXPECT_LE(part->getPositionX() + part->getContentSize().width, 150.5f) << part->getString();
    // Lines stack downwards.
    const auto& parts = rich->getFragments();
    // Y grows upwards, so the first line has the larger value.
    EXPECT_GT(parts.front()->getPositionY(), parts.back()->getPositionY());

    RichText* broken = RichText::create();
    broken->pushBackElement(text("first", Color3B::BLACK));
    // No wrap width is set here, so the newline alone makes the second line. It is consumed by the
    // break: it leaves no fragment of its own and does not appear in the text of the next one.
    broken->pushBackElement(text("\nsecond", Color3B::BLACK));
    EXPECT_EQ(broken->getLineCount(), 2);
    ASSERT_EQ(broken->getFragments().size(), 2u);
    EXPECT_EQ(broken->getFragments()[1]->getString(), "second");
    EXPECT_FLOAT_EQ(broken->getFragments()[1]->getPositionX(), 0.f);
}

TEST_F(RichTextTest, MixedSizesShareTheBaselineOfTheTallest) {
    RichText* rich = RichText::create();
    rich->pushBackElement(text("Big", Color3B::BLACK, 40.f, kLatin));
    rich->pushBackElement(text("small", Color3B::BLACK, 16.f, kLatin));
    const auto& parts = rich->getFragments();
    ASSERT_EQ(parts.size(), 2u);
    // The baseline is measured within each label, so adding the label's position gives a height in
    // the parent's space, where the two runs can be compared.
    const float big = parts[0]->getPositionY() + parts[0]->getFirstBaseline();
    const float small = parts[1]->getPositionY() + parts[1]->getFirstBaseline();
    EXPECT_FLOAT_EQ(big, small);
    // The 16-point run fits inside the line of the 40-point run and adds nothing to its height.
    EXPECT_FLOAT_EQ(rich->getContentSize().height, parts[0]->getContentSize().height);
}

TEST_F(RichTextTest, FadesItsRunsWithItself) {
    RichText* rich = RichText::create();
    rich->pushBackElement(text("x", Color3B::WHITE));
    rich->setOpacity(100);
    // The run's own opacity of 255 is scaled by its parent's: 255 * 100 / 255 = 100.
    EXPECT_EQ(rich->getFragments()[0]->getDisplayedOpacity(), 100);
    // Runs added later take the faded look too.
    rich->pushBackElement(text("y", Color3B::WHITE));
    ASSERT_EQ(rich->getFragments().size(), 2u);
    EXPECT_EQ(rich->getFragments()[1]->getDisplayedOpacity(), 100);
    // The second push lays the text out again. Had the first label for "x" stayed behind, there
    // would be three children.
    EXPECT_EQ(rich->getChildrenCount(), 2u) << "the old pieces are gone";
}
