/*
 * Drives the in-game tutorial popup through real touches and checks what it shows, which touches
 * it passes on and when it ends. Steps writes the tutorial rows, Start enters the stage, and the
 * board opens the popup whenever it waits and a step is still due. A tap step goes straight on to
 * the next one, whereas a swap step hands its move to the board and the popup returns once the
 * board is still. The last test leaves these made-up rows and plays the shipped table in a full
 * game.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "board/AWTargetMission.h"
#include "drive/AWUIDump.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/TutorialStage.h"
#include "pieces/AWBlock.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

// The popup's step nodes, as the tests read them.
struct AWPopupInTutorialTestAccess {
    static eng::Node* Stencil(const AWPopupInTutorial* p) { return p->m_pStencil; }
    // Null while the current step shows no finger, as on a tap step. The popup keeps ownership, so
    // the pointer should be fetched again after a step changes.
    static eng::Sprite* Finger(const AWPopupInTutorial* p) { return p->m_pFinger; }
    static eng::Sprite* Pulse(const AWPopupInTutorial* p) { return p->m_pPulse; }
    static eng::Button* Skip(const AWPopupInTutorial* p) { return p->m_pSkip; }
};

namespace {

using Access = AWPopupInTutorialTestAccess;
using Row = TutorialStage::Row;
constexpr float kDt = 1.f / 60.f;

// The pattern's one move: the red at (6, 7) goes down beside the reds at (7, 8) and (8, 8).
// Tutorial cells count rows from the bottom: (6, 7) is 15, (6, 8) is 6.
const Row kSwapDown{1, 2, {15, 6, 7, 8}, 15};
// A row lists target, act, mask cells and pivot. Target 0 with act 5 takes a tap anywhere; with
// target 1, acts 1 and 2 are swaps up and down from the pivot.
const Row kTap{0, 5};

std::string Grid() { return play::MovableGrid({}, "moves 20 0 0\ngoal Red 50\n"); }

// A point's place in world points.
eng::Vec2 World(const eng::Node* node, const eng::Vec2& local = {}) {
    // The default local point is the node's own origin, not its anchor. Use Placed for the point
    // where the parent puts the node.
    return node->convertToWorldSpace(local);
}

// Where a node is placed, in world points.
eng::Vec2 Placed(const eng::Node* node) { return World(node->getParent(), node->getPosition()); }
// Only the node's own scale is applied, so this is its size as the parent sees it, not its size on
// the screen.
eng::Size Drawn(const eng::Node* sprite) {
    const eng::Size s = sprite->getContentSize();
    return {s.width * sprite->getScaleX(), s.height * sprite->getScaleY()};
}

class TutorialPopupTest : public ::testing::Test {
protected:
    TutorialStage t;
    void SetUp() override { ASSERT_TRUE(t.Ready()) << t.stage.world.harness.lastFailure(); }
    // A test that uses the automatic player leaves a shared instance behind; releasing it keeps it
    // from playing in the next test.
    void TearDown() override { AWAutoPlay::release(); }

    eng::testkit::Harness& H() { return t.stage.world.harness; }
    AWBoard* Board() const { return t.stage.board; }
    AWPopupInTutorial* Popup() const { return TutorialStage::Popup(); }
    // The length of the step list doubles as the value GetStep has once the tutorial is over.
    int Count() const { return static_cast<int>(Board()->m_Tutorials.size()); }
    eng::Vec2 Cell(int x, int y) const { return play::CellPoint(Board(), x, y); }
    // Frames until the board waits still for a move; false past the limit.
    bool Settle() {
        // Run gives a negative number when the limit passes. The four conditions belong together,
        // since the Wait step alone does not rule out a swap in progress or pieces still moving.
        return t.stage.Run([this] {
            return Board()->m_MatchState == MatchState::Playing && Board()->m_StepType == StepType::Wait &&
                   !Board()->m_bSwitching && play::Still(Board());
        }) >= 0;
    }
    // Phase 0 presses, 1 moves and 2 lifts. Sending them one by one lets a test look at the board
    // while the finger is still down, which a whole drag would hide.
    void Touch(int phase, const eng::Vec2& at) {
        if (phase == 0) H().touchDown(at);
        if (phase == 1) H().touchMove(at);
        if (phase == 2) H().touchUp(at);
    }
};

TEST_F(TutorialPopupTest, AStageWithoutStepsNeverOpensIt) {
    t.Steps({});
    ASSERT_TRUE(t.Start(Grid()));
    // The popup could also open late, once the board waits, so some frames pass before it counts
    // as absent.
    t.stage.Frames(30);
    EXPECT_FALSE(TutorialStage::Open());
    EXPECT_FALSE(Board()->IsTutorialPending());
}

// A stage's steps in a row: a tap step, the swap, and after the move a last tap step.
TEST_F(TutorialPopupTest, StepsPlayInOrderTheSwapOnceAndOnlyFromThePivotIntoItsNeighbour) {
    t.Steps({kTap, kSwapDown, {3, 5}});
    ASSERT_TRUE(t.Start(Grid()));
    ASSERT_TRUE(TutorialStage::Open());
    EXPECT_EQ(Popup()->GetCurrentStep()->target, 0);
    EXPECT_EQ(Access::Finger(Popup()), nullptr);
    EXPECT_TRUE(Board()->IsTutorialPending());

    // A tap step takes a tap anywhere.
    H().tap({320.f, 300.f});
    // GetStep counts the steps shown so far with the current one included: 1 on the first, 2 here.
    // It already equals Count() while the last step is on show, so the end also needs the popup to
    // be closed.
    ASSERT_EQ(Popup()->GetStep(), 2);
    ASSERT_EQ(Popup()->GetCurrentStep()->target, 1);
    ASSERT_NE(Access::Finger(Popup()), nullptr);
    EXPECT_EQ(Placed(Access::Finger(Popup())), Cell(6, 7)) << "the finger starts on the pivot";

    const int moves = Board()->MovesLeft();
    AWBlock* red = Board()->GetBoard(6, 7)->m_Item;
    struct Drag {
        const char* name;
        eng::Vec2 from, to;
    };
    // The taught swap goes from (6, 7) down to (6, 8). Each entry gets one thing wrong: the
    // starting cell, the direction twice, or no movement at all.
    const Drag refused[] = {
        {"from another cell", Cell(5, 7), Cell(5, 8)},
        {"from the pivot the wrong way", Cell(6, 7), Cell(6, 6)},
        {"from the pivot sideways", Cell(6, 7), Cell(7, 7)},
        {"a tap on the pivot", Cell(6, 7), Cell(6, 7)},
    };
    for (const Drag& d : refused) {
        SCOPED_TRACE(d.name);
        H().drag(d.from, d.to);
        EXPECT_TRUE(TutorialStage::Open());
        // The same pointer in the cell shows that the piece never left, where a colour check could
        // be fooled by another red.
        EXPECT_EQ(Board()->GetBoard(6, 7)->m_Item, red);
        EXPECT_FALSE(Board()->m_bSwitching);
    }

    // The swap fires while the finger is still down, and only once.
    Touch(0, Cell(6, 7));
    Touch(1, Cell(6, 8));
    EXPECT_TRUE(Board()->m_bSwitching) << "before the touch ends";
    // Going back and onto the neighbour again repeats the gesture that fired the swap. A second
    // swap would undo the first or spend another move, and the count below would show it.
    Touch(1, Cell(6, 7));
    Touch(1, Cell(6, 8));
    Touch(2, Cell(6, 8));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Board()->MovesLeft(), moves - 1);

    // The board opens the popup again for the next step once it waits.
    t.stage.Frames(2);
    ASSERT_TRUE(TutorialStage::Open());
    EXPECT_EQ(Popup()->GetCurrentStep()->target, 3);
    H().tap({320.f, 300.f});
    // The popup needs some frames to close after its last step, so Open is asked only after a
    // short run.
    t.stage.Frames(15);
    EXPECT_FALSE(TutorialStage::Open());
    EXPECT_EQ(Popup()->GetStep(), Count());
    EXPECT_FALSE(Board()->IsTutorialPending());
}

TEST_F(TutorialPopupTest, TheUIDumpListsTheStepWithWhatItTakesAndNothingUnderIt) {
    t.Steps({kTap, kSwapDown});
    ASSERT_TRUE(t.Start(Grid()));
    ASSERT_TRUE(TutorialStage::Open());
    std::string dump = AWDumpUI();
    EXPECT_NE(dump.find("node popup-10/skip "), std::string::npos) << dump;
    // The four numbers are a centre and a size: 320 568 is half of 640 1136, so the tap step is
    // listed as covering the whole screen.
    EXPECT_NE(dump.find("node popup-10/step 320 568 640 1136 row=1 kind=tap\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("button-pause"), std::string::npos) << "the step's catcher takes every touch";
    H().tap({320.f, 300.f});
    dump = AWDumpUI();
    // The drag is written as pivot and then neighbour, in board cells counted from the top and not
    // in the table's numbering.
    EXPECT_NE(dump.find("kind=swap drag=6,7,6,8\n"), std::string::npos) << dump;
}

TEST_F(TutorialPopupTest, WhileStepsRemainHintsAndShufflesWaitAndResumeAfterTheLast) {
    t.Steps({kTap, kTap});
    ASSERT_TRUE(t.Start(Grid()));
    ASSERT_TRUE(TutorialStage::Open());
    struct Case {
        const char* name;
        bool done;
    };
    // The order matters, because the second case goes on from the board and the popup the first
    // one left. The done flag is also the expected answer for hint and shuffle.
    for (const Case& c : {Case{"a step to come", false}, Case{"steps done", true}}) {
        SCOPED_TRACE(c.name);
        if (c.done) {
            H().tap({320.f, 300.f});
            H().tap({320.f, 300.f});
            t.stage.Frames(15);
            ASSERT_FALSE(TutorialStage::Open());
        }
        ASSERT_TRUE(Settle());
        // The hint state is reset before the offer, so m_bHintShow reflects this offer and not an
        // earlier one. It is reset again before the shuffle is asked for.
        Board()->HintInit();
        Board()->HintOffer();
        EXPECT_EQ(Board()->m_bHintShow, c.done);
        Board()->HintInit();
        Board()->SetMatchState(MatchState::Shuffle);
        // A refused shuffle leaves the state at Playing and sends the board back to matching, so
        // play goes on and the board can come to rest again below.
        EXPECT_EQ(Board()->m_MatchState, c.done ? MatchState::Shuffle : MatchState::Playing);
        if (!c.done) {
            EXPECT_EQ(Board()->m_StepType, StepType::Matching) << "matching again instead";
        }
        // Both outcomes set the board moving, and the next case needs it at rest.
        ASSERT_TRUE(Settle());
    }
}

TEST_F(TutorialPopupTest, SkipEndsTheTutorialAndTheBoardTakesTouchesAgain) {
    t.Steps({kTap, kSwapDown, {3, 5}});
    ASSERT_TRUE(t.Start(Grid()));
    ASSERT_TRUE(TutorialStage::Open());
    // The length before the tap is the index of the next sound, so the entry read below is the
    // first one the skip caused.
    const size_t heard = H().audioLog().size();
    ASSERT_TRUE(H().tapNode(Access::Skip(Popup())));
    t.stage.Frames(15);
    EXPECT_FALSE(TutorialStage::Open());
    // Steps two and three were never shown, yet the counter jumps to the end. That is what keeps
    // the board from opening them later.
    EXPECT_EQ(Popup()->GetStep(), Count());
    EXPECT_NE(std::string(H().audioLog().at(heard)).find("button_click"), std::string::npos);

    const int moves = Board()->MovesLeft();
    // The very drag the skipped step would have taught now goes to the board, which shows that the
    // popup no longer holds touches back.
    H().drag(Cell(6, 7), Cell(6, 8));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Board()->MovesLeft(), moves - 1) << "the board took the drag itself";
    t.stage.Frames(10);
    EXPECT_FALSE(TutorialStage::Open()) << "no step opens again on this stage";
}

TEST_F(TutorialPopupTest, LeavingFromThePauseDropsTheStepsAndTheNextVisitStartsAgain) {
    t.Steps({kTap, {3, 5}});
    ASSERT_TRUE(t.Start(Grid()));
    ASSERT_TRUE(TutorialStage::Open());
    AWPopupSystem* popups = AWPopupSystem::Instance();
    // The pause popup is opened over the tutorial and its exit is called directly, as the tutorial
    // step underneath would otherwise take the touches.
    popups->Open(PopupType::InStop, AWPopupInStop::kOverDimmedPopup);
    dynamic_cast<AWPopupInStop*>(popups->Get(PopupType::InStop))->ClickCallback_Exit();
    EXPECT_FALSE(TutorialStage::Open()) << "closed at once";
    // Dropping the steps means moving the counter to the end, just as skipping does.
    EXPECT_EQ(Popup()->GetStep(), Count());
    ASSERT_TRUE(t.stage.Run([] { return AWUISystem::GetPtr()->GetCurState() == UIState::MainMenu; }) >= 0);

    ASSERT_TRUE(t.Start(Grid()));
    EXPECT_TRUE(TutorialStage::Open());
    // The counter left at the end by the first visit must be rewound on a new start, or no step
    // would open here.
    EXPECT_EQ(Popup()->GetStep(), 1) << "the first step again";
}

// Holes over board cells: each mask cell's rectangle, with a 4-point rim on sides that face the
// board's edge or an empty cell that is no mask cell.
TEST_F(TutorialPopupTest, CellHolesSitOnTheirCellsAndKeepARimTowardsTheOutside) {
    // A cell and the rim expected on each of its four sides, in points.
    struct Hole {
        int x, y;
        float left, right, top, bottom;
    };
    struct Case {
        const char* name;
        std::vector<int> mask;
        std::vector<Hole> holes;
    };
    // Mask numbers count from the bottom row: 40 = 4 * 9 + 4 is (4, 4), 0 is (0, 8), 76 = 8 * 9 +
    // 4 is (4, 0), 67 is (4, 1) and 12 is (3, 7). The numbers -1 and 81 lie outside 0 to 80 and
    // give no hole.
    const Case cases[] = {
        {"inside the board", {40}, {{4, 4, 0, 0, 0, 0}}},
        {"bottom-left corner", {0}, {{0, 8, 4, 0, 0, 4}}},
        // Along the top edge the shared side has no rim; the top keeps its rim unless the cell
        // has a mask cell below and one beside.
        {"two along the top edge", {76, 77}, {{4, 0, 0, 0, 4, 0}, {5, 0, 0, 0, 4, 0}}},
        {"an L along the top edge",
         {76, 77, 67},
         {{4, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 4, 0}, {4, 1, 0, 0, 0, 0}}},
        {"next to an empty cell", {12}, {{3, 7, 0, 4, 0, 0}}},
        {"off the board: skipped", {-1, 81, 40}, {{4, 4, 0, 0, 0, 0}}},
    };
    const float w = AWMatchDefine::Instance()->m_fCellWidth;
    const float h = AWMatchDefine::Instance()->m_fCellHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pivot of -1 means none, so the step has only its mask. The hole put in the grid at
        // (4, 7) is the empty neighbour on the right of (3, 7).
        t.Steps({{1, 5, c.mask, -1}});
        ASSERT_TRUE(t.Start(play::MovableGrid({{{4, 7}, "."}}, "moves 20 0 0\ngoal Red 50\n")));
        ASSERT_TRUE(TutorialStage::Open());
        const eng::Node* stencil = Access::Stencil(Popup());
        ASSERT_NE(stencil, nullptr);
        ASSERT_EQ(stencil->getChildren().size(), 1u);
        const std::vector<eng::Node*>& shapes = stencil->getChildren()[0]->getChildren();
        // Shapes are expected in the order of the mask, one for each cell on the board, which is
        // why the loop can pair them by index.
        ASSERT_EQ(shapes.size(), c.holes.size());
        for (size_t i = 0; i < shapes.size(); ++i) {
            const Hole& hole = c.holes[i];
            SCOPED_TRACE(std::to_string(hole.x) + "," + std::to_string(hole.y));
            // The stencil draws in the popup's space.
            const eng::Vec2 at = World(Popup(), shapes[i]->getPosition());
            // A rim moves the expected centre by its whole width and takes the same width off the
            // size. For the bottom-left corner, left 4 and bottom 4 give a centre moved by (4, 4)
            // and a size of w - 4 by h - 4.
            const eng::Vec2 expect =
                Cell(hole.x, hole.y) + eng::Vec2{hole.left - hole.right, hole.bottom - hole.top};
            EXPECT_NEAR(at.x, expect.x, 0.01f);
            EXPECT_NEAR(at.y, expect.y, 0.01f);
            EXPECT_NEAR(Drawn(shapes[i]).width, w - hole.left - hole.right, 0.01f);
            EXPECT_NEAR(Drawn(shapes[i]).height, h - hole.top - hole.bottom, 0.01f);
        }
        // Closed without waiting, so the next case starts its stage with no popup left from this
        // one.
        AWPopupSystem::Instance()->Close_Immediate(PopupType::InTutorial);
    }
}

// Circle holes over parts of the in-game screen.
TEST_F(TutorialPopupTest, ScreenHolesCircleTheGoalTheMovesAndEachBooster) {
    AWUIGame* screen = dynamic_cast<AWUIGame*>(AWUISystem::GetPtr()->GetHandle(UIState::Game));
    ASSERT_NE(screen, nullptr);
    auto goal = [](AWUIGame* s) -> const eng::Node* { return s->GetGoalSlot(0)->GetIcon(); };
    struct Case {
        int target;
        std::function<const eng::Node*(AWUIGame*)> part;
    };
    // The inner function keeps its own copy of the item, because it is called long after booster
    // has returned.
    auto booster = [](eCashItem item) {
        return [item](AWUIGame* s) -> const eng::Node* { return s->GetItemButton(item)->pButton; };
    };
    const Case cases[] = {
        {2, goal},
        {3, [](AWUIGame* s) -> const eng::Node* { return s->m_pMoveLabel; }},
        {4, booster(eCashItem::Hammer)},
        {5, booster(eCashItem::CrossBomb)},
        {6, booster(eCashItem::ColorThunder)},
        // No bear goal on this stage: the first goal.
        {7, goal},
    };
    // The stage starts without steps so that the popup stays shut until the loop opens it for one
    // target at a time.
    t.Steps({});
    ASSERT_TRUE(t.Start(Grid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        t.Steps({{c.target, 5}});
        // The running board keeps its own copy of the rows, so changing the table is not enough:
        // the list is emptied, read again and the counter rewound, all before the popup opens.
        Board()->m_Tutorials.clear();
        AWCSVSystem::Instance()->GetTutorial(Board()->m_Tutorials, TutorialStage::kStage);
        Popup()->SetStep(0);
        AWPopupSystem::Instance()->Open(PopupType::InTutorial, 0);
        const eng::Node* shapes = Access::Stencil(Popup())->getChildren().at(0);
        ASSERT_EQ(shapes->getChildren().size(), 1u);
        const eng::Node* part = c.part(screen);
        ASSERT_NE(part, nullptr);
        const eng::Vec2 at = World(Popup(), shapes->getChildren()[0]->getPosition());
        // The part is placed by its parent and the hole by the popup, so both are turned into
        // world points before they are compared.
        const eng::Vec2 expect = Placed(part);
        EXPECT_NEAR(at.x, expect.x, 0.01f);
        EXPECT_NEAR(at.y, expect.y, 0.01f);
        AWPopupSystem::Instance()->Close_Immediate(PopupType::InTutorial);
    }
}

// A swap step that no drag can complete would hold the stage for good: the tutorial ends instead.
TEST_F(TutorialPopupTest, ASwapStepWithNoSwapToMakeEndsTheTutorial) {
    struct Case {
        const char* name;
        Row step;
    };
    // Pivot 15 is (6, 7) and 6 is (6, 8). Down from (6, 8) would be row 9, past the last row 8,
    // and up from (6, 7) is the hole at (6, 6).
    const Case cases[] = {
        {"no pivot", {1, 2, {15}, -1}},
        {"pivot off the board", {1, 2, {15}, 81}},
        {"no direction", {1, 0, {15}, 15}},
        {"a neighbour off the board", {1, 2, {6}, 6}},
        {"a neighbour without a piece", {1, 1, {15}, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.Steps({kTap, c.step, {3, 5}});
        // (6, 6) above the pivot is a hole.
        ASSERT_TRUE(t.Start(play::MovableGrid({{{6, 6}, "."}}, "moves 20 0 0\ngoal Red 50\n")));
        ASSERT_TRUE(TutorialStage::Open());
        // This tap passes the first step and brings up the one that cannot be done. The third step
        // would be possible, but it is dropped along with the rest.
        H().tap({320.f, 300.f});
        t.stage.Frames(15);
        EXPECT_FALSE(TutorialStage::Open());
        EXPECT_EQ(Popup()->GetStep(), Count());
        EXPECT_FALSE(Board()->IsTutorialPending());
    }
}

TEST_F(TutorialPopupTest, AStepWithATargetBeyondTheTableTakesNoTapOnlySkip) {
    t.Steps({{8, 5}, kTap});
    ASSERT_TRUE(t.Start(Grid()));
    ASSERT_TRUE(TutorialStage::Open());
    H().tap({320.f, 300.f});
    // The counter still reads 1, so the tap was swallowed and did not reach the plain tap step
    // that follows.
    EXPECT_EQ(Popup()->GetStep(), 1);
    ASSERT_TRUE(H().tapNode(Access::Skip(Popup())));
    t.stage.Frames(15);
    EXPECT_FALSE(TutorialStage::Open());
    EXPECT_EQ(Popup()->GetStep(), Count());
}

TEST_F(TutorialPopupTest, ATapStepOnTheBoardPulsesItsPivotUntilTheStepEnds) {
    t.Steps({{1, 5, {40}, 40}, kTap});
    ASSERT_TRUE(t.Start(Grid()));
    ASSERT_TRUE(TutorialStage::Open());
    const eng::Sprite* pulse = Access::Pulse(Popup());
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(Access::Finger(Popup()), nullptr);
    // Pivot 40 is the cell (4, 4), and the pulse sits at its centre.
    EXPECT_EQ(Placed(pulse), Cell(4, 4));
    H().tap({320.f, 300.f});
    // The pulse ends with its step, so the pointer taken above must not be used after the tap. The
    // popup itself stays open for the second step.
    EXPECT_EQ(Access::Pulse(Popup()), nullptr);
    EXPECT_EQ(Popup()->GetStep(), 2);
}

// The automatic player passes the steps as a player would: taps, the taught swap, the skip for
// a step that takes nothing else.
TEST_F(TutorialPopupTest, TheAutomaticPlayerPassesEachStepAsAPlayerWould) {
    // One row for each way to pass a step: a tap, the taught swap, and a target that takes nothing
    // but the skip.
    t.Steps({kTap, kSwapDown, {8, 5}});
    ASSERT_TRUE(t.Start(Grid()));
    ASSERT_TRUE(TutorialStage::Open());
    AWAutoPlay* bot = AWAutoPlay::Instance();
    bot->Apply_Auto(true);
    // Boosters are switched off so that the swap is the one thing the player can do to the board.
    bot->m_bUseBooster = false;
    AWBlock* red = Board()->GetBoard(6, 7)->m_Item;
    const int moves = Board()->MovesLeft();
    ASSERT_GE(t.stage.Run([this] { return Popup()->GetStep() == 2; }, 120), 0) << "the tap";
    ASSERT_GE(t.stage.Run([this] { return Board()->m_bSwitching; }, 120), 0);
    // Seeing the pivot's own piece as the switched one rules out that the player picked some other
    // move while the step was open.
    EXPECT_EQ(Board()->m_SwitchBlock, red) << "the taught swap, first";
    // The wait ends once the third step is skipped and the popup has closed. Checking the counter
    // alone would stop too early, as it reaches Count() when that step opens.
    ASSERT_GE(t.stage.Run([this] { return !TutorialStage::Open() && Popup()->GetStep() == Count(); }, 900),
              0);
    EXPECT_EQ(Board()->MovesLeft(), moves - 1) << "no move but the taught one";
    // Turned off before the stage is torn down, so the player makes no further move; TearDown then
    // releases it.
    bot->Apply_Auto(false);
}

}  // namespace

namespace {

// The shipped table's steps, played through the whole game as a player would: each swap step's
// swap lines up (it spends a move), and each tap step on the board points at a special piece.
TEST(TutorialContentTest, EveryShippedStepPlaysAndPointsAtWhatItTeaches) {
    std::vector<int> stages;
    {
        // The table can be asked only once a world is ready. This one lives in its own block, so
        // it is gone before the loop below creates a world for each stage.
        BoardWorld probe;
        ASSERT_TRUE(probe.Ready());
        for (int stage = 1; stage <= 30; ++stage)
            if (AWCSVSystem::Instance()->IsTutorial(stage)) stages.push_back(stage);
    }
    ASSERT_GE(stages.size(), 3u);
    EXPECT_EQ(stages[0], 1);
    for (int stage : stages) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        BoardWorld world;
        ASSERT_TRUE(world.Ready());
        AWBoardManager* boards = world.Play(stage);
        auto* popup = dynamic_cast<AWPopupInTutorial*>(AWPopupSystem::Instance()->Get(PopupType::InTutorial));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(world.harness.runUntil([] { return TutorialStage::Open(); }, 600));
        AWBoard* board = boards->m_CurBoard;
        const int count = static_cast<int>(board->m_Tutorials.size());
        // Between a swap and the next step the popup is closed, so open and having a current step
        // are both required.
        auto shows = [popup] { return TutorialStage::Open() && popup->GetCurrentStep(); };
        // The counter reaches count while the last step is still on show, so the popup must be
        // closed as well.
        auto over = [popup, count] { return popup->GetStep() == count && !TutorialStage::Open(); };
        while (!over()) {
            // Waiting for either outcome covers a tutorial that ends without another step. The
            // check after it leaves the loop before a missing step would be read.
            ASSERT_TRUE(world.harness.runUntil([&] { return shows() || over(); }, 900));
            if (over()) break;
            const AWCSVSystem::stTutorial* step = popup->GetCurrentStep();
            SCOPED_TRACE("row " + std::to_string(step->Index));
            const int moves = board->MovesLeft();
            // Worked out before the step is played, because playing it moves the popup on.
            const bool swap = AWPopupInTutorial::KindOf(*step) == AWPopupInTutorial::StepKind::Swap;
            if (step->target == 1 && step->act == 5 && step->pivot >= 0) {
                // The table counts rows from the bottom and the board from the top. Pivot 15,
                // column 6 of the second row from below, becomes 69, and 69 % 9 = 6 and 69 / 9 = 7
                // give the cell (6, 7).
                const int index = AWPopupInTutorial::GetConvertIndex(step->pivot);
                const AWBlock* piece = board->GetBoard(index % 9, index / 9)->m_Item;
                ASSERT_NE(piece, nullptr);
                EXPECT_NE(piece->m_BlockType, BlockType::Normal) << "a special where the step points";
            }
            const int shown = popup->GetStep();
            popup->PlayStep_AutoPlay();
            if (!swap) {
                // After a middle step the counter has grown. After the last one it stays at count,
                // so having no current step counts as passed too.
                EXPECT_TRUE(popup->GetStep() > shown || !popup->GetCurrentStep()) << "the tap passed it";
                world.harness.runFrames(1);
                continue;
            }
            // A swap is finished only when the board rests again. Reading the moves or the next
            // step earlier would catch it in the middle of a cascade.
            ASSERT_TRUE(world.harness.runUntil(
                [board] {
                    return board->m_StepType == StepType::Wait && !board->m_bSwitching && play::Still(board);
                },
                900));
            // A swap without a line would come back and leave the count unchanged, so one move
            // less proves that the taught swap makes a match.
            EXPECT_EQ(board->MovesLeft(), moves - 1) << "the taught swap lines up";
            EXPECT_LT(popup->GetStep(), count + 1);
        }
        EXPECT_EQ(popup->GetStep(), count);
    }
}

}  // namespace
