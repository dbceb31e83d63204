/*
 * Checks how a popup opens, sounds and keeps its labels right when the language changes. A bare
 * popup in an empty scene is opened and time is advanced by hand, so the pop-in can be caught
 * halfway. For the labels, a test registers each one with the data needed to build it again,
 * switches the language in the font system and calls Update_Font, then fetches the label anew by
 * its index. The last test measures a word first and fits one label to rooms sized from that
 * measure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"
#include "eng/text/Label.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWPopupBase.h"

namespace {

// Counts the OnOpen calls, so a test can see both when the hook runs and that it runs once.
class TestPopup : public AWPopupBase {
public:
    explicit TestPopup(PopupType type) : AWPopupBase(type) {}
    void OnOpen() override { ++m_nOnOpen; }
    int m_nOnOpen = 0;
};

class PopupBaseTest : public ::testing::Test {
protected:
    eng::testkit::Harness harness{{.assetRoot = VELLORA_TEST_ASSET_ROOT}};
    eng::Scene* scene = harness.runEmptyScene();
    TestPopup* popup = new TestPopup(PopupType::Daily);

    PopupBaseTest() {
        // English is the starting point, so the later switches to Korean and German are real
        // changes that make Update_Font rebuild.
        AWFontSystem::Instance()->Chage(eLanguage_EN);
        // Effects are switched on because the opening sound is checked through the harness's audio
        // log.
        AWSoundManager::Instance()->SetEffectState(true);
        popup->init(0);
        // From here the scene holds the popup and the test keeps a bare pointer, which it must not
        // delete.
        popup->autorelease();
        scene->addChild(popup);
    }
    // The singletons outlive a fixture unless released, and would hand their language and tables
    // to the next test. This body runs before the members are destroyed, so the harness still
    // stands.
    ~PopupBaseTest() override {
        AWFontSystem::release();
        AWSoundManager::release();
        AWCSVSystem::release();
    }
};

TEST_F(PopupBaseTest, OpeningPopsInAndThenCallsOnOpen) {
    popup->Open(0);
    EXPECT_TRUE(popup->isVisible());
    // The popup is visible at once but has no width yet; the pop-in grows it from zero.
    EXPECT_EQ(popup->getScaleX(), 0.f);
    // The scale passes 1 and peaks at the overshoot near 0.196 s. By 0.316 s it has settled at
    // exactly 1, and only then does OnOpen run.
    harness.advance(0.196);
    EXPECT_NEAR(popup->getScaleX(), AWPopupBase::kPopInOvershoot, 0.02f);
    EXPECT_EQ(popup->m_nOnOpen, 0);
    harness.advance(0.12);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
    EXPECT_EQ(popup->m_nOnOpen, 1);
    ASSERT_FALSE(harness.audioLog().empty());
    EXPECT_NE(harness.audioLog().back().find("play 0 " VELLORA_TEST_ASSET_ROOT "/Sound/reward.ogg"),
              std::string::npos);
}

TEST_F(PopupBaseTest, WithoutThePopInThePopupShowsAtFullSizeAndSkipsOnOpen) {
    popup->m_bOpenAction = false;
    // An odd scale, to show that Open leaves the scale alone when the pop-in is off and does not
    // set it to 1.
    popup->setScale(0.5f);
    popup->Open(0);
    EXPECT_EQ(popup->getScaleX(), 0.5f);
    harness.advance(1.0);
    // OnOpen hangs on the end of the pop-in, so a popup that opens without it cannot count on that
    // hook for its setup.
    EXPECT_EQ(popup->m_nOnOpen, 0);
    popup->Close();
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PopupBaseTest, OpeningSoundsByType) {
    for (int n = kPopupTypeFirst; n <= kPopupTypeLast; ++n) {
        const auto type = static_cast<PopupType>(n);
        const char* name = AWPopupBase::OpenSoundName(type);
        // The numbers are PopupType values. Types 25 to 29 and 35 open silently, and a type not
        // named here gets the common sound, so a new type needs an entry only if it differs.
        const std::string expected = (n == 1 || n == 34)               ? "reward"
                                     : n == 4                          ? "game_result"
                                     : n == 5                          ? "gameover"
                                     : n == 17                         ? "clear"
                                     : (n >= 25 && n <= 29) || n == 35 ? ""
                                                                       : "popup";
        // A null name is read as an empty one, since a silent type may have no name at all.
        EXPECT_EQ(name ? std::string(name) : std::string(), expected) << n;
    }
    EXPECT_EQ(AWPopupBase::OpenSoundName(PopupType::None), nullptr);
}

TEST_F(PopupBaseTest, RegisteredLabelsFollowALanguageChange) {
    // The remade labels take their text from these tables, so they are built before the first
    // update.
    AWCSVSystem::Instance()->Build();
    AWFontSystem* fonts = AWFontSystem::Instance();
    const auto basicText = static_cast<int>(eCSV_DataType::BasicText);

    auto make = [&](float x, bool fixedFont) {
        eng::Label* label = fonts->GetLabel("old", x, 40.f, 5, {10, 20, 30}, 24, 0.f, eng::Size::ZERO,
                                            eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
        popup->addChild(label, 5);
        AWPopupBase::st_fontinfo info;
        info.nIndex = 2;
        info.nTableType = basicText;
        info.fFontSize = 24.f;
        info.bOutline = true;
        info.OutlineColor = {1, 2, 3, 255};
        info.fOutlineSize = 2.f;
        // A fixed font keeps its typeface in every language, while the other label gets the one
        // that belongs to the language.
        info.bFixedFont = fixedFont;
        info.pLabel = label;
        popup->m_ListFontInfo.Add(info);
        return label;
    };
    eng::Label* byLanguage = make(15.f, false);
    make(60.f, true);

    // Built in the current language: nothing is remade.
    popup->Update_Font();
    // The same pointer shows that an update without a language change costs no rebuild.
    EXPECT_EQ(popup->GetFont_ListLabel(0), byLanguage);

    fonts->Chage(eLanguage_KR);
    popup->Update_Font();
    // Fetched again by index: a rebuild puts a new label in the list, so a pointer taken before
    // Update_Font no longer stands for the entry.
    eng::Label* remade = popup->GetFont_ListLabel(0);
    ASSERT_NE(remade, byLanguage);
    EXPECT_EQ(remade->getParent(), popup);
    EXPECT_EQ(remade->getFontName(), AWFontSystem::kNanumGothic);
    EXPECT_EQ(remade->getString(), AWCSVSystem::Instance()->getValue(eCSV_DataType::BasicText, 2, "name_kr"));
    // Position, order and colour are carried over from the old label, while text and outline come
    // from the registered entry.
    EXPECT_EQ(remade->getPosition(), eng::Vec2(15.f, 40.f));
    EXPECT_EQ(remade->getLocalZOrder(), 5);
    EXPECT_EQ(remade->getTextColor(), eng::Color4B(10, 20, 30, 255));
    EXPECT_EQ(remade->getOutlineSize(), 2);
    EXPECT_EQ(remade->getGlobalZOrder(), kGlobalZ_Popup);
    EXPECT_EQ(popup->GetFont_ListLabel(1)->getFontName(), AWFontSystem::kPoetsenOne);
    // Two labels before and two after: the new ones replace the old and are not added beside them.
    EXPECT_EQ(popup->getChildrenCount(), 2u);
    // An index past the end gives null and does not reach outside the list.
    EXPECT_EQ(popup->GetFont_ListLabel(5), nullptr);
}

TEST_F(PopupBaseTest, WideLabelsAreFittedOrMovedWithTheirCompanion) {
    AWCSVSystem::Instance()->Build();
    AWFontSystem* fonts = AWFontSystem::Instance();
    eng::Node* companion = eng::Node::create();
    popup->addChild(companion);
    companion->setPosition(100.f, 7.f);
    for (int i = 0; i < 2; ++i) {
        eng::Label* label = fonts->GetLabel("x", 0.f, 0.f, 0, eng::Color3B::WHITE, 40, 0.f, eng::Size::ZERO,
                                            eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
        popup->addChild(label);
        AWPopupBase::st_fontinfo info;
        info.nIndex = 2;
        info.nTableType = static_cast<int>(eCSV_DataType::BasicText);
        info.fFontSize = 40.f;
        info.pLabel = label;
        if (i == 0) {
            info.bFitWidth = true;
            info.fMaxWidth = 20.f;
        } else {
            // This label keeps its size and moves left by what it has over nLimitWidth, taking the
            // companion along. The two base values are the places they would have without any
            // excess.
            info.bMoveNode = true;
            info.pMoveNode = companion;
            info.nLimitWidth = 20;
            info.fMoveNodeBaseX = 100.f;
            info.fLabelBaseX = 50.f;
        }
        popup->m_ListFontInfo.Add(info);
    }
    fonts->Chage(eLanguage_DE);
    popup->Update_Font();

    eng::Label* fitted = popup->GetFont_ListLabel(0);
    const float width = fitted->getContentSize().width;
    // Makes sure the German text really is too wide; otherwise the scale check would prove
    // nothing.
    ASSERT_GT(width, 20.f);
    EXPECT_FLOAT_EQ(fitted->getScaleX(), 20.f / width);

    eng::Label* moved = popup->GetFont_ListLabel(1);
    // The excess is cut to a whole number. A width of 63.7 gives 43, which puts the label at 50 -
    // 43 = 7 and the companion at 100 - 43 = 57.
    const float excess = std::trunc(moved->getContentSize().width - 20.f);
    // Counted from fLabelBaseX, not from the 0 the label was created at, so repeated updates do
    // not add up.
    EXPECT_FLOAT_EQ(moved->getPositionX(), 50.f - excess);
    EXPECT_FLOAT_EQ(companion->getPositionX(), 100.f - excess);
    EXPECT_FLOAT_EQ(companion->getPositionY(), 7.f);
}

// A text too long for its room wraps where every word fits, and shrinks otherwise; the box is
// decided again at each fit, as a language change brings a text of another length.
TEST_F(PopupBaseTest, AFittedLabelWrapsWhereItsWordsFitAndShrinksWhereTheyDoNot) {
    AWFontSystem* fonts = AWFontSystem::Instance();
    eng::Label* probe = fonts->GetLabel("Weiter", 0.f, 0.f, 0, eng::Color3B::WHITE, 28, 0.5f, eng::Size::ZERO,
                                        eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    ASSERT_NE(probe, nullptr);
    // The rooms below are multiples of this measured word and line, so the cases do not depend on
    // the font's exact sizes.
    const float word = probe->getContentSize().width;
    const float line = probe->getContentSize().height;
    struct Case {
        const char* name;
        std::string text;
        float maxWidth, maxHeight;
        bool wrap;
        bool wraps;  // ends in a box of maxWidth
        bool shrinks;
    };
    // A room of 1.5 words takes one word a line, so three words make three lines, which is too
    // many for a height of two. A room of 0.8 words cannot hold even one, so that text stays on
    // one line and shrinks. A height of 0 sets no limit.
    const Case cases[] = {
        {"fits as it is", "Weiter", word + 1.f, 0.f, true, false, false},
        {"one word too wide shrinks, never breaks", "Weiter", word / 2.f, 0.f, true, false, true},
        {"words wrap at the room", "Weiter Weiter Weiter", word * 1.5f, 0.f, true, true, false},
        {"lines too many for the height shrink", "Weiter Weiter Weiter", word * 1.5f, 2.f * line, true, true,
         true},
        {"a word wider than the room keeps it from wrapping", "Weiter Weiter", word * 0.8f, 0.f, true, false,
         true},
        {"without wrap it shrinks", "Weiter Weiter", word * 1.5f, 0.f, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->setString(c.text);
        // Left from an earlier fit: the fit decides the box again.
        probe->setDimensions(c.wrap ? 999.f : 0.f, 0.f);
        AWFitLabel(probe, c.maxWidth, c.maxHeight, c.wrap);
        // A box width of 0 means the label has no box, so its text runs on in one line.
        EXPECT_EQ(probe->getDimensions().width, c.wraps ? c.maxWidth : 0.f);
        // One label serves all the cases: the third follows one that shrank, so it passes only if
        // the fit also brings the scale back to 1.
        EXPECT_EQ(probe->getScaleX() < 1.f, c.shrinks);
        EXPECT_LE(probe->getContentSize().width * probe->getScaleX(), c.maxWidth + 0.01f);
        const float height = c.maxHeight > 0.f ? c.maxHeight : 1e9f;
        EXPECT_LE(probe->getContentSize().height * probe->getScaleY(), height + 0.01f);
        // Wrapping works through the box alone and must not write line breaks into the text.
        EXPECT_EQ(probe->getString(), c.text);
    }
}

}  // namespace
