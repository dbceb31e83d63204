/*
 * Drives AWUISystem without launching the game, using three fake screens registered under states 1
 * to 3. Each fake writes its calls into g_calls, and comparing that log proves which screen was
 * called and in what order. The label test also needs the real font and table singletons, which
 * the fixture releases at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/actions/Actions.h"
#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"
#include "eng/text/Label.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWUIBase.h"
#include "ui/AWUISystem.h"

namespace {

// Outlives a single test, so the fixture empties it at the start and TakeCalls does so after each
// look.
std::vector<std::string> g_calls;

// Open and Close still run the base class, then log a word and the screen's id, as in "close:1".
class FakeScreen : public AWUIBase {
public:
    explicit FakeScreen(int id) : m_nId(id) {}
    void Open() override {
        AWUIBase::Open();
        Log("open");
    }
    void Close() override {
        AWUIBase::Close();
        Log("close");
    }
    void Update(float) override { Log("update"); }
    void UpdateFromPopUp(int n) override { Log("popup" + std::to_string(n)); }

private:
    void Log(const std::string& what) { g_calls.push_back(what + ":" + std::to_string(m_nId)); }
    int m_nId;
};

class UISystemScreensTest : public ::testing::Test {
protected:
    eng::testkit::Harness harness{{.assetRoot = VELLORA_TEST_ASSET_ROOT}};
    eng::Scene* scene = harness.runEmptyScene();
    AWUISystem* screens = AWUISystem::create_mgr();

    UISystemScreensTest() {
        g_calls.clear();
        scene->addChild(screens, 1);
        for (int n = 1; n <= 3; ++n) {
            auto* screen = new FakeScreen(n);
            screen->init(0);
            screens->m_mapUI[static_cast<UIState>(n)] = screen;
        }
    }
    ~UISystemScreensTest() override {
        screens->Clear();
        AWFontSystem::release();
        AWCSVSystem::release();
    }
    std::vector<std::string> TakeCalls() { return std::exchange(g_calls, {}); }
    // operator[] adds an entry for an unknown key, so n must be 1 to 3 and the map not yet
    // cleared.
    AWUIBase* Screen(int n) { return screens->m_mapUI[static_cast<UIState>(n)]; }
};

TEST_F(UISystemScreensTest, OneScreenIsShownAtATime) {
    EXPECT_EQ(screens->GetCurState(), UIState::None);
    EXPECT_EQ(screens->GetHandle(UIState::MainMenu),
              nullptr);  // nothing shown yet
    screens->Update(0.1f);
    EXPECT_TRUE(g_calls.empty());

    screens->Change(UIState::Splash);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"open:1"});
    EXPECT_EQ(Screen(1)->getParent(), screens);
    // Changing to the state already shown neither closes nor opens the screen.
    screens->Change(UIState::Splash);
    EXPECT_TRUE(g_calls.empty());

    screens->Change(UIState::MainMenu);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"close:1", "open:2"}));
    EXPECT_EQ(Screen(1)->getParent(), nullptr);
    EXPECT_EQ(Screen(2)->getParent(), screens);
    // Once a screen is shown, GetHandle with a state gives that state's screen even if it is not
    // the visible one; without an argument it gives the current one.
    EXPECT_EQ(screens->GetHandle(UIState::Game), Screen(3));
    EXPECT_EQ(screens->GetHandle(), Screen(2));

    screens->Update(0.1f);
    screens->UpdateFromPopUp(4);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"update:2", "popup4:2"}));

    // Clear closes the three screens in state order, including those not shown. The fixture's own
    // Clear then finds the map empty.
    screens->Clear();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"close:1", "close:2", "close:3"}));
    EXPECT_TRUE(screens->m_mapUI.empty());
}

TEST_F(UISystemScreensTest, PauseFreezesTheInGameTreeUntilResumed) {
    screens->Change(UIState::Game);
    eng::Node* child = eng::Node::create();
    Screen(3)->addChild(child);
    // After 0.25 s about 25 of the 100 points are done. The paused half second must add nothing,
    // and 1 s more covers the remaining 0.75 s.
    child->runAction(eng::MoveBy::create(1.f, {100.f, 0.f}));
    harness.advance(0.25);
    screens->SetPause(true);
    EXPECT_TRUE(screens->m_bPause);
    const float x = child->getPositionX();
    harness.advance(0.5);
    EXPECT_EQ(child->getPositionX(), x);
    screens->SetPause(false);
    harness.advance(1.0);
    EXPECT_FLOAT_EQ(child->getPositionX(), 100.f);
}

TEST_F(UISystemScreensTest, RegisteredScreenLabelsFollowALanguageChange) {
    AWCSVSystem::Instance()->Build();
    AWFontSystem* fonts = AWFontSystem::Instance();
    fonts->Chage(eLanguage_EN);
    AWUIBase* screen = Screen(2);
    screen->m_FontType = eLanguage_EN;
    eng::Node* companion = eng::Node::create();
    screen->addChild(companion);
    eng::Label* label = fonts->GetLabel("old", 30.f, 9.f, 4, {200, 100, 50}, 40, 0.f, eng::Size::ZERO,
                                        eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    // The fraction matters: the remade label is expected at 3, the whole part.
    label->setGlobalZOrder(3.7f);
    screen->addChild(label, 4);
    AWUIBase::st_fontinfo info;
    info.nIndex = 2;
    info.nTableType = static_cast<int>(eCSV_DataType::BasicText);
    info.fFontSize = 40.f;
    info.bMoveNode = true;
    info.pMoveNode = companion;
    // The new text overruns this limit, and label and companion both move left by the excess. A
    // width of 52.6, say, gives trunc(42.6) = 42, so the label lands at 30 - 42 = -12 and the
    // companion at 200 - 42 = 158.
    info.nLimitWidth = 10;
    info.fMoveNodeBaseX = 200.f;
    info.fLabelBaseX = 30.f;
    info.pLabel = label;
    screen->m_vecFontInfo.push_back(info);

    screens->Change(UIState::MainMenu);  // opening in the same language rebuilds nothing
    EXPECT_EQ(screen->m_vecFontInfo[0].pLabel, label);

    fonts->Chage(eLanguage_KR);
    // Changing to the current state does nothing, so the screen must be left for Game and opened
    // again before its labels are rebuilt.
    screens->Change(UIState::Game);
    screens->Change(UIState::MainMenu);
    // Read again from the info, since the rebuild replaces the pointer; the old one is from here
    // on only compared, never followed.
    eng::Label* remade = screen->m_vecFontInfo[0].pLabel;
    ASSERT_NE(remade, label);
    EXPECT_EQ(remade->getParent(), screen);
    EXPECT_EQ(remade->getFontName(), AWFontSystem::kNanumGothic);
    EXPECT_EQ(remade->getTextColor(), eng::Color4B(200, 100, 50, 255));
    EXPECT_EQ(remade->getLocalZOrder(), 4);
    EXPECT_EQ(remade->getGlobalZOrder(), 3.f);
    EXPECT_EQ(remade->getPositionY(), 9.f);
    const float excess = std::trunc(remade->getContentSize().width - 10.f);
    ASSERT_GT(excess, 0.f);
    EXPECT_EQ(remade->getPositionX(), 30.f - excess);
    EXPECT_EQ(companion->getPositionX(), 200.f - excess);
    // A second opening in the same language keeps the label.
    screens->Change(UIState::Game);
    screens->Change(UIState::MainMenu);
    EXPECT_EQ(screen->m_vecFontInfo[0].pLabel, remade);
}

}  // namespace
