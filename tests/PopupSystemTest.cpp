/*
 * Drives the popup manager with fake popups and checks what it calls on them, in which order and
 * when. The manager builds the fakes from a table of factory functions, and each fake writes the
 * calls it receives into one global list. A test opens or closes popups, steps the harness clock
 * past a delay or fade, then takes the list and compares it with the expected text. The list
 * outlives a test, so it has to be emptied before the manager starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "eng/core/Scene.h"
#include "eng/render/Sprite.h"
#include "eng/testkit/Harness.h"
#include "fixtures/ui/PopupLines.h"
#include "popups/lobby/AWPopupFlyGold.h"
#include "ui/AWPopupBase.h"
#include "ui/AWPopupSystem.h"

namespace {

// Global because the factory functions take no arguments, so a fake cannot be handed a log of its
// own.
std::vector<std::string> g_calls;

// FlagsOf fills this by position, so the order of the fields matters: four bools, then the layer.
struct Flags {
    bool stack, keepLower, popIn, dim;
    int layer;
};

// The layout flags of the popup table for the types these tests use.
Flags FlagsOf(PopupType type) {
    // The values give the stacking tests their cases: InClear falls to the default at layer 0,
    // InStop and InShop share layer 1, and Shop lies above them at 2. FlyGold is also at layer 1
    // but keeps lower layers visible.
    switch (type) {
        case PopupType::InStop:
        case PopupType::InShop:
            return {true, false, true, true, 1};
        case PopupType::Shop:
            return {true, false, true, true, 2};
        case PopupType::FlyGold:
            return {true, true, false, false, 1};
        case PopupType::InMission:
            return {false, false, false, true, 0};
        default:
            return {false, false, true, true, 0};
    }
}

class FakePopup : public AWPopupBase {
public:
    explicit FakePopup(PopupType type) : AWPopupBase(type) {}

    using AWPopupBase::init;

    // The flags are written after the base set-up, so they replace anything it put there. The
    // manager reads them when it opens the popup, which is how one class can stand for eight
    // types.
    bool init(int n) override {
        if (!AWPopupBase::init(n)) return false;
        const Flags f = FlagsOf(m_PopupType);
        m_bPopupStack = f.stack;
        m_PopupLayer = f.layer;
        m_bShowLowerLayer = f.keepLower;
        m_bOpenAction = f.popIn;
        m_bAlphaBG = f.dim;
        return m_PopupType != PopupType::MoreGame;  // one class whose set-up fails
    }
    // The base runs first and the entry is added after it, so an entry logged from inside the base
    // call would come earlier in the list.
    void Open(int param) override {
        AWPopupBase::Open(param);
        Log("open", std::to_string(param));
    }
    void OnOpen() override { Log("onopen"); }
    void Close() override {
        AWPopupBase::Close();
        Log("close");
    }
    void Close_After() override { Log("after"); }
    void OnTouchBegin_Intercept() override { Log("intercept"); }
    void OnUpdate() override { Log("update"); }
    void OnFadeEnd_BgAlpha() override { Log("fadeend"); }

private:
    // Opening Daily with 7 gives "open:1(7)", and closing it gives "close:1", without brackets.
    // The number is the enum's value, so renumbering PopupType breaks the expected strings.
    void Log(const char* what, const std::string& extra = "") {
        std::string entry = std::string(what) + ":" + std::to_string(static_cast<int>(m_PopupType));
        if (!extra.empty()) entry += "(" + extra + ")";
        g_calls.push_back(entry);
    }
};

// A table row holds a plain function pointer, which cannot carry a type along, so each type gets
// its own instance of this template. init is not called here; that is left to the manager.
template <PopupType Type>
AWPopupBase* MakeFake() {
    return new FakePopup(Type);
}

// Exit and BomulBox have no row on purpose, while MoreGame has one whose init fails. These are the
// two ways in which a type ends up without a popup.
const AWPopupFactoryRow kFakeRows[] = {
    {PopupType::Daily, &MakeFake<PopupType::Daily>},
    {PopupType::InClear, &MakeFake<PopupType::InClear>},
    {PopupType::InShop, &MakeFake<PopupType::InShop>},
    {PopupType::InStop, &MakeFake<PopupType::InStop>},
    {PopupType::InMission, &MakeFake<PopupType::InMission>},
    {PopupType::Shop, &MakeFake<PopupType::Shop>},
    {PopupType::MoreGame, &MakeFake<PopupType::MoreGame>},
    {PopupType::FlyGold, &MakeFake<PopupType::FlyGold>},
};

class PopupSystemTest : public ::testing::Test {
protected:
    // The members are built in this order: the harness must exist before it can run a scene, and
    // the manager is created once that scene is running.
    eng::testkit::Harness harness;
    eng::Scene* scene = harness.runEmptyScene();
    AWPopupSystem* popups = AWPopupSystem::create_mgr();

    PopupSystemTest() {
        g_calls.clear();
        scene->addChild(popups, 2);
        popups->Start(kFakeRows);
    }
    // Runs before the members are destroyed, so the popups are cleared while the harness still
    // exists.
    ~PopupSystemTest() override { popups->Clear(); }

    bool Attached(PopupType type) { return popups->Get(type) && popups->Get(type)->getParent() == popups; }
    // Unlike Attached, this does not check for null, so use it only for types that have a working
    // fake.
    bool Visible(PopupType type) { return popups->Get(type)->isVisible(); }
    // Not the same as IsShownAlphaBG: during a fade-out the background is still attached although
    // it no longer counts as shown.
    bool BgAttached() const { return popups->m_pAlphaBG->getParent() == popups; }
    // Leaves the list empty, so the next comparison sees only the calls made after this one.
    std::vector<std::string> TakeCalls() { return std::exchange(g_calls, {}); }
};

TEST(PopupSystemOnFirstUse, BuildsEachPopupOnceWhenFirstAskedFor) {
    eng::testkit::Harness harness;
    eng::Scene* scene = harness.runEmptyScene();
    AWPopupSystem* popups = AWPopupSystem::create_mgr();
    scene->addChild(popups, 2);
    g_calls.clear();
    // Has to come before Start, which would otherwise build the popups right away.
    popups->SetBuildOnFirstUse(true);
    popups->Start(kFakeRows);
    EXPECT_TRUE(popups->m_mapPopup.empty());
    AWPopupBase* daily = popups->Get(PopupType::Daily);
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(popups->Get(PopupType::Daily), daily);
    EXPECT_FALSE(popups->IsOpen(PopupType::Daily));
    popups->Open(PopupType::Daily, 3);
    EXPECT_TRUE(popups->IsOpen(PopupType::Daily));
    EXPECT_EQ(g_calls, std::vector<std::string>{"open:1(3)"});
    // No row, or a set-up that fails: none, as when all are built at start-up.
    EXPECT_EQ(popups->Get(PopupType::Exit), nullptr);
    EXPECT_EQ(popups->Get(PopupType::MoreGame), nullptr);
    // The two types that answered null have entries as well: Daily, Exit and MoreGame make 3.
    EXPECT_EQ(popups->m_mapPopup.size(), 3u);
    popups->Clear();
}

TEST_F(PopupSystemTest, APopupOpensAndClosesThroughTheManagerWithTheDimBackground) {
    popups->Open(PopupType::Daily, 7);
    EXPECT_TRUE(popups->IsOpen(PopupType::Daily));
    EXPECT_EQ(popups->GetTopPopup(), PopupType::Daily);
    EXPECT_TRUE(Attached(PopupType::Daily));
    EXPECT_TRUE(BgAttached());
    EXPECT_TRUE(popups->IsShownAlphaBG());
    EXPECT_EQ(popups->m_pAlphaBG->getOpacity(), 0);
    EXPECT_EQ(popups->m_pAlphaBG->getGlobalZOrder(), kGlobalZ_DimBackground);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"open:1(7)"});
    // Long enough for both the fade-in and the pop-in, so the background is opaque and OnOpen has
    // been called.
    harness.advance(0.4);
    EXPECT_EQ(popups->m_pAlphaBG->getOpacity(), 255);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"onopen:1"});

    popups->Close(PopupType::Daily);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"close:1"});
    EXPECT_FALSE(Visible(PopupType::Daily));
    // Still closing: on the stack, and a new opening of it is ignored.
    EXPECT_TRUE(popups->IsOpen(PopupType::Daily));
    popups->Open(PopupType::Daily, 0);
    EXPECT_TRUE(TakeCalls().empty());
    // Outlasts the close delay but not the fade-out that starts after it, so the popup is gone
    // while the background remains.
    harness.advance(0.25);
    EXPECT_FALSE(popups->IsOpen());
    EXPECT_FALSE(Attached(PopupType::Daily));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"after:1"});
    EXPECT_FALSE(popups->IsShownAlphaBG());
    EXPECT_TRUE(BgAttached());  // fading out
    harness.advance(0.4);
    EXPECT_FALSE(BgAttached());
}

TEST_F(PopupSystemTest, EveryOpeningAndEveryWayOfClosingTracesOnce) {
    std::vector<std::string> trace;
    vellora::setTraceSink([&](const std::string& line) { trace.push_back(line); });
    vellora::setTraceEnabled(true);
    // Each lambda has its own type, so std::function is needed to keep them in one array.
    const std::function<void()> closes[] = {
        [&] { popups->Close(PopupType::Daily); },
        [&] { popups->Close_Immediate(PopupType::Daily); },
        [&] { popups->Close_Fast(PopupType::Daily); },
        [&] { popups->Close(); },
        [&] { popups->CloseAll(); },
        [&] { popups->Open(PopupType::InClear, 0); },  // a popup that does not stack closes the others
    };
    for (size_t i = 0; i < std::size(closes); ++i) {
        SCOPED_TRACE(i);
        popups->CloseAll();
        harness.advance(0.3);
        popups->Open(PopupType::Daily, 0);
        // Drops the lines of the clean-up and of the opening, so the count below covers one way of
        // closing only.
        trace.clear();
        closes[i]();
        harness.advance(0.3);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), TracedClose(PopupType::Daily)), 1);
    }
    // The last pass opened InClear and the trace has not been cleared since, so that opening is
    // still in it.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), TracedOpen(PopupType::InClear)), 1);
    popups->Open(PopupType::InClear, 0);  // already open: nothing happens, nothing traces
    EXPECT_EQ(std::count(trace.begin(), trace.end(), TracedOpen(PopupType::InClear)), 1);
    vellora::setTraceEnabled(false);
    // The sink refers to the local vector, so it must be removed before the test returns.
    vellora::setTraceSink(nullptr);
}

TEST_F(PopupSystemTest, TypesWithoutAPopupAnswerNullAndOpenNothing) {
    for (PopupType type : {PopupType::Exit, PopupType::MoreGame, PopupType::BomulBox}) {
        EXPECT_EQ(popups->Get(type), nullptr);
        popups->Open(type, 0);
        popups->OpenEx(type, 0);
        EXPECT_FALSE(popups->IsOpen(type));
    }
    EXPECT_FALSE(BgAttached());
    popups->Close(PopupType::Exit);
    // Daily does have a popup but is not open, so closing it must call nothing either.
    popups->Close_Fast(PopupType::Daily);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(PopupSystemTest, ANonStackingPopupClosesEveryOpenOneAtOnce) {
    popups->Open(PopupType::InClear, 0);
    popups->Open(PopupType::FlyGold, AWPopupFlyGold::kMapVideo);
    TakeCalls();
    popups->Open(PopupType::Daily, 0);
    // The closed popups go in stack order, and each gets its "after" at once, with no delay,
    // before the new one opens.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"close:4", "after:4", "close:28", "after:28", "open:1(0)"}));
    EXPECT_EQ(popups->m_vecOpenPopup, std::vector<PopupType>{PopupType::Daily});
    EXPECT_FALSE(Attached(PopupType::InClear));
    EXPECT_TRUE(popups->IsShownAlphaBG());
}

TEST_F(PopupSystemTest, StackingByLayer) {
    popups->Open(PopupType::InClear, 0);
    // A layer-1 popup that keeps lower layers leaves the result visible.
    popups->OpenEx(PopupType::FlyGold, AWPopupFlyGold::kResultGold);
    EXPECT_TRUE(Visible(PopupType::InClear));
    // One that does not hides it; its own layer's popup closes with the delay.
    popups->Open(PopupType::InStop, 0);
    // InStop is at layer 1 and does not keep lower layers, so InClear at layer 0 is hidden.
    // FlyGold shares layer 1 and is closing, but stays on the stack until the delay ends.
    EXPECT_FALSE(Visible(PopupType::InClear));
    EXPECT_TRUE(popups->IsOpen(PopupType::FlyGold));
    popups->Open(PopupType::Shop, 0);  // layer 2 hides both lower layers
    EXPECT_FALSE(Visible(PopupType::InStop));
    popups->Open(PopupType::InShop,
                 0);  // same layer as InStop: InStop closes, Shop stays
    EXPECT_TRUE(popups->IsOpen(PopupType::Shop));
    harness.advance(0.25);
    EXPECT_FALSE(popups->IsOpen(PopupType::InStop));
    EXPECT_FALSE(popups->IsOpen(PopupType::FlyGold));
    // The finished closes showed every lower layer again.
    EXPECT_TRUE(Visible(PopupType::InClear));
    // The stack keeps the order of opening, not of layers: InShop at layer 1 comes after Shop at
    // layer 2.
    EXPECT_EQ(popups->m_vecOpenPopup,
              (std::vector<PopupType>{PopupType::InClear, PopupType::Shop, PopupType::InShop}));

    popups->Close(PopupType::InShop);
    harness.advance(0.25);
    // InClear and Shop are still open and both want the background, so it must not fade out.
    EXPECT_TRUE(BgAttached());
    EXPECT_TRUE(popups->IsShownAlphaBG());
}

TEST_F(PopupSystemTest, DimBackgroundVariants) {
    // OpenEx never brings the background.
    popups->OpenEx(PopupType::Daily, 0);
    EXPECT_FALSE(BgAttached());
    popups->CloseAll();

    // A popup that wants it during the fade-out fades it in again from 0.
    popups->Open(PopupType::Daily, 0);
    harness.advance(0.4);
    popups->Close(PopupType::Daily);
    // Past the close delay and part of the way into the fade-out, so the background is attached
    // but no longer opaque.
    harness.advance(0.3);
    ASSERT_TRUE(BgAttached());
    EXPECT_LT(popups->m_pAlphaBG->getOpacity(), 255);
    popups->Open(PopupType::InClear, 0);
    EXPECT_EQ(popups->m_pAlphaBG->getOpacity(), 0);
    harness.advance(0.4);
    EXPECT_EQ(popups->m_pAlphaBG->getOpacity(), 255);
    EXPECT_TRUE(BgAttached());

    // Close_Fast over another popup removes the background at once; the lower one
    // stays hidden.
    popups->Open(PopupType::InStop, 0);
    popups->Close_Fast(PopupType::InStop);
    EXPECT_FALSE(BgAttached());
    EXPECT_FALSE(popups->IsShownAlphaBG());
    EXPECT_FALSE(Visible(PopupType::InClear));
    EXPECT_TRUE(popups->IsOpen(PopupType::InClear));
}

TEST_F(PopupSystemTest, CloseImmediateOfTheLastPopupReportsTheEndOfTheFade) {
    popups->Open(PopupType::InMission, 0);
    harness.advance(0.4);
    TakeCalls();
    popups->Close_Immediate(PopupType::InMission);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"close:11", "after:11"}));
    EXPECT_FALSE(popups->IsOpen());
    EXPECT_FALSE(Attached(PopupType::InMission));
    // Together with the next step this brackets the fade: it is still running at 0.3 s and over by
    // 0.4 s. The popup is already detached when the call reaches it, so its object must outlive
    // its closing.
    harness.advance(0.3);
    EXPECT_TRUE(g_calls.empty());
    harness.advance(0.1);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"fadeend:11"});
    EXPECT_FALSE(BgAttached());
}

TEST_F(PopupSystemTest, ClosingTheTopAndClosingAll) {
    popups->Open(PopupType::InClear, 0);
    popups->Open(PopupType::InStop, 0);
    TakeCalls();
    popups->Close();
    // Without a type, Close takes the top popup off at once: both entries are there before the
    // clock moves.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"close:9", "after:9"}));
    EXPECT_FALSE(Visible(PopupType::InClear));  // Close() shows no lower layer again
    EXPECT_FALSE(popups->IsShownAlphaBG());

    popups->Open(PopupType::InStop, 0);
    TakeCalls();
    popups->CloseAll();
    // InClear was hidden but never closed, so it is closed here too, and first, being lowest on
    // the stack.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"close:4", "after:4", "close:9", "after:9"}));
    EXPECT_FALSE(popups->IsOpen());
    EXPECT_FALSE(BgAttached());
}

TEST_F(PopupSystemTest, AClosePendingWhenEverythingIsClosedDoesNotTakeOffTheReopenedPopup) {
    popups->Open(PopupType::InStop, 0);
    popups->Close(PopupType::InStop);
    // Has to cancel the delayed close started above. If that survived, it would fire during the
    // 0.3 s below and remove the popup that was opened again.
    popups->CloseAll();
    popups->Open(PopupType::InStop, 1);
    TakeCalls();
    harness.advance(0.3);
    EXPECT_TRUE(popups->IsOpen(PopupType::InStop));
    EXPECT_TRUE(Attached(PopupType::InStop));
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(PopupSystemTest, ATouchOnTheDimBackgroundGoesToTheTopPopup) {
    popups->Open(PopupType::Daily, 0);
    popups->Open(PopupType::InStop, 0);
    harness.runFrames(1);
    TakeCalls();
    harness.tap({20.f, 20.f});
    // Only InStop may be told; an entry for Daily, which is open beneath it, would fail the
    // comparison.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"intercept:9"});
}

TEST_F(PopupSystemTest, UpdateOpenedPopupRunsEveryOpenPopupInStackOrder) {
    popups->Open(PopupType::InClear, 0);
    popups->OpenEx(PopupType::FlyGold, AWPopupFlyGold::kMapVideo);
    TakeCalls();
    popups->Update_OpenedPopup();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"update:4", "update:28"}));
}

}  // namespace
