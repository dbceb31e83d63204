/*
 * Checks conveyor belts from their setting text to a played turn. Two plain tests feed text to the
 * parser and whole layouts to the stage checks, with no board built. The fixture tests mostly
 * build a board from a pattern grid plus panel and piece lines, then look at the links made, or
 * run one belt step and see where the pieces went. Build sets the board that Cell, BeltAt and
 * BeltTurn read, so it comes first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/render/Sprite.h"
#include "fixtures/board/BoardWorld.h"
#include "fixtures/board/BuiltBoardTest.h"
#include "fixtures/board/PlaySupport.h"
#include "pieces/AWBlock.h"
#include "pieces/AWConveyerBeltPanel.h"
#include "pieces/AWTimeBombBlock.h"
#include "steps/AWTurnSteps.h"
#include "tables/AWBeltLayout.h"
#include "tables/AWStageChecks.h"
#include "tables/AWTableStage.h"

namespace {

// Writes one stage line for a belt panel with its settings as JSON, ending in a line feed so that
// calls can be joined with +. The key WaropIndex is spelled as the parser reads it: with another
// spelling the warp number would stay 0.
std::string Belt(int x, int y, const char* type, const char* in, const char* out, int warp = 1) {
    return "panel " + std::to_string(x) + " " + std::to_string(y) + " ConveyerBelt 1 0 {\"Type\": \"" + type +
           "\", \"Dir_In\": \"" + in + "\", \"Dir_Out\": \"" + out +
           "\", \"WaropIndex\": " + std::to_string(warp) + "}\n";
}

// A straight belt of three cells along row 4, left to right, and back in at its start.
std::string Row4() {
    return Belt(2, 4, "Start", "Left", "Right") + Belt(3, 4, "Mid", "Left", "Right") +
           Belt(4, 4, "End", "Left", "Right");
}

// A panel that holds its piece in place, as a cage does.
class HoldingPanel : public AWPanel {
public:
    HoldingPanel() { m_bItemDrop = false; }
};

class ConveyorBeltTest : public BuiltBoardTest {
protected:
    void Build(const std::string& panels, const std::string& pieces = "") {
        board = world.Build(play::PatternGrid({}, panels) + pieces);
        // ASSERT_NE returns without a value, so this helper has to stay void.
        ASSERT_NE(board, nullptr);
        // Set by hand because these tests never go through play::StartPlay.
        board->m_MatchState = MatchState::Playing;
    }
    AWCell* Cell(int x, int y) const { return BoardWorld::Cell(board, x, y); }
    AWConveyerBeltPanel* BeltAt(int x, int y) const {
        // Gives null for a panel of another type. The tests use the result unchecked, so ask only
        // for cells that hold a belt.
        return dynamic_cast<AWConveyerBeltPanel*>(Cell(x, y)->GetConveyerBeltPanel());
    }
    // One player move's belt step, until the board has left it.
    void BeltTurn() {
        board->SetStep(StepType::ConveyerBelt);
        // The limit of 240 frames turns a belt that never finishes into a failure below instead of
        // an endless loop.
        for (int frame = 0; frame < 240 && board->m_StepType == StepType::ConveyerBelt; ++frame)
            play::Frame(world, board);
        ASSERT_NE(board->m_StepType, StepType::ConveyerBelt) << "the belt turn never ended";
    }
};

TEST(BeltSettingTest, ReadsEachKeyAndTakesEveryOtherWordAsBottomOrEnd) {
    struct Case {
        std::string text;
        AWBeltSetting expect;
        bool reads;
    };
    // The numbers are type, side in, side out and warp number. Start is 0, Mid 1 and any other
    // word 2; Left is 0, Top 1, Right 2 and any other word 3. Case counts, so "left" gives 3 where
    // "Left" gives 0. Empty text is a valid setting made of the defaults {2, 3, 3, 0}, while
    // broken JSON or an array at the root gives the same values but answers false. A leading byte
    // order mark is skipped.
    const Case cases[] = {
        {R"({"Type":"Start","Dir_In":"Left","Dir_Out":"Right","WaropIndex":3})", {0, 0, 2, 3}, true},
        {R"({"Type":"Mid","Dir_In":"Top","Dir_Out":"Bottom","WaropIndex":0})", {1, 1, 3, 0}, true},
        {R"({"Type":"Finish","Dir_In":"Up","Dir_Out":"left"})", {2, 3, 3, 0}, true},
        {"\xEF\xBB\xBF{\"Type\":\"Start\"}", {0, 3, 3, 0}, true},
        {"", {2, 3, 3, 0}, true},
        {"{\"Type\":", {2, 3, 3, 0}, false},
        {"[1, 2]", {2, 3, 3, 0}, false},
        // 118,000 arrays fit in a stage file and overflowed the stack of a recursive parse.
        {"{\"Type\": " + std::string(118000, '['), {2, 3, 3, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        AWBeltSetting got;
        std::string why;
        EXPECT_EQ(AWParseBeltSetting(c.text, got, &why), c.reads);
        EXPECT_EQ(why.empty(), c.reads) << why;
        // Compared for refused texts too: a failed read must leave the defaults, not half-read
        // values.
        EXPECT_EQ(got.type, c.expect.type);
        EXPECT_EQ(got.dirIn, c.expect.dirIn);
        EXPECT_EQ(got.dirOut, c.expect.dirOut);
        EXPECT_EQ(got.warpIndex, c.expect.warpIndex);
    }
}

TEST(BeltSettingTest, ALayoutThatDoesNotCloseOrLeavesTheBoardIsAProblem) {
    struct Case {
        const char* what;
        std::string panels;
        const char* problem;  // nullptr: sound
    };
    // In the gap case the start hands over to (3, 4), where no belt lies. In the turned case (3,
    // 4) has a belt, but it takes pieces from the top, not from the left where the start is.
    // Column 8 is the last, so the exit to the right at (8, 0) leads off the board.
    const Case cases[] = {
        {"a closed row", Row4(), nullptr},
        {"a gap in the row", Belt(2, 4, "Start", "Left", "Right") + Belt(4, 4, "End", "Left", "Right"),
         "meets no belt piece facing it"},
        {"a piece turned the wrong way",
         Belt(2, 4, "Start", "Left", "Right") + Belt(3, 4, "Mid", "Top", "Right") +
             Belt(4, 4, "End", "Left", "Right"),
         "meets no belt piece facing it"},
        {"off the board", Belt(7, 0, "Start", "Left", "Right") + Belt(8, 0, "Mid", "Left", "Right"),
         "leads off the board"},
        {"an end of another number",
         Belt(2, 4, "Start", "Left", "Right") + Belt(3, 4, "End", "Left", "Right", 2), "has no end"},
        {"an unreadable text", "panel 2 4 ConveyerBelt 1 0 {Type\n", "settings do not read: Missing a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<AWTableStage> stage = StageFromGrid(play::PatternGrid({}, c.panels));
        const std::vector<std::string> problems = AWStageRuleProblems(*stage);
        if (!c.problem) {
            // The message is built only when the check fails, so front() is never called on an
            // empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_FALSE(problems.empty());
        std::string all;
        for (const std::string& problem : problems)
            all += problem + "\n";
        EXPECT_NE(all.find(c.problem), std::string::npos) << all;
    }
}

TEST_F(ConveyorBeltTest, TheBoardLaysASoundBeltAndLinksItsStartToTheLastEndOfItsNumber) {
    Build(Row4() + Belt(6, 6, "Start", "Top", "Bottom", 2) + Belt(6, 7, "End", "Top", "Bottom", 2));
    ASSERT_EQ(board->m_ConveyerBelts.size(), 5u);
    EXPECT_EQ(BeltAt(2, 4)->m_LinkCell, Cell(4, 4));
    EXPECT_EQ(BeltAt(6, 6)->m_LinkCell, Cell(6, 7));
    EXPECT_TRUE(Cell(1, 4)->m_ConveyerBeltEnd) << "the cell before the start";
    EXPECT_TRUE(Cell(5, 4)->m_ConveyerBeltEnd) << "the cell after the end";
    EXPECT_TRUE(BeltAt(3, 4)->IsStraight());
}

TEST_F(ConveyorBeltTest, ARefusedBeltIsLeftOffWholeAndTheOthersStay) {
    struct Case {
        const char* what;
        std::string refused;  // its cells are in row 6
    };
    // Number 2 keeps these belts apart from row 4, which uses 1, so losing one cannot cost the
    // other its link.
    const Case cases[] = {
        {"a gap", Belt(2, 6, "Start", "Left", "Right", 2) + Belt(4, 6, "End", "Left", "Right", 2)},
        {"a piece turned the wrong way", Belt(2, 6, "Start", "Left", "Right", 2) +
                                             Belt(3, 6, "Mid", "Top", "Right", 2) +
                                             Belt(4, 6, "End", "Left", "Right", 2)},
        {"an unreadable text", Belt(2, 6, "Start", "Left", "Right", 2) +
                                   "panel 3 6 ConveyerBelt 1 0 {Type\n" +
                                   Belt(4, 6, "End", "Left", "Right", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(Row4() + c.refused);
        // Three means row 4 alone: not even the well-formed pieces of the refused belt are laid.
        EXPECT_EQ(board->m_ConveyerBelts.size(), 3u);
        for (int x : {2, 3, 4}) {
            EXPECT_TRUE(Cell(x, 4)->m_ConveyerBelt) << x;
            EXPECT_FALSE(Cell(x, 6)->m_ConveyerBelt) << x;
        }
        EXPECT_EQ(BeltAt(2, 4)->m_LinkCell, Cell(4, 4));
        Drop();
    }
}

// Ends whose warp number has no partner play: what leaves such an end is gone, and such a start
// gets nothing.
TEST_F(ConveyorBeltTest, AnUnlinkedEndDestroysWhatLeavesItAndAStartWithoutAnEndStaysEmpty) {
    // The start has number 1 and the end number 2. The stage checks report such a layout as having
    // no end, yet the board lays all three cells, whose sides do meet.
    Build(Belt(2, 4, "Start", "Left", "Right", 1) + Belt(3, 4, "Mid", "Left", "Right", 1) +
              Belt(4, 4, "End", "Left", "Right", 2),
          "piece 2 4 Normal RED\npiece 3 4 Normal YELLOW\npiece 4 4 Normal GREEN\n");
    ASSERT_EQ(board->m_ConveyerBelts.size(), 3u);
    EXPECT_EQ(BeltAt(2, 4)->m_LinkCell, nullptr);
    AWBlock* red = Cell(2, 4)->m_Item;
    AWBlock* yellow = Cell(3, 4)->m_Item;
    AWBlock* green = Cell(4, 4)->m_Item;
    BeltTurn();
    EXPECT_EQ(Cell(2, 4)->m_Item, nullptr);
    // Each piece moves one cell on: red from 2 to 3, yellow from 3 to 4, and green out of the end,
    // with no start to come back to.
    EXPECT_EQ(Cell(3, 4)->m_Item, red);
    EXPECT_EQ(Cell(4, 4)->m_Item, yellow);
    bool greenStays = false;
    // green is compared as an address and never read, because the turn should have destroyed the
    // piece.
    for (const AWCell* cell : board->m_Cells)
        greenStays = greenStays || cell->m_Item == green;
    EXPECT_FALSE(greenStays) << "the piece that left the end is gone";
}

TEST_F(ConveyorBeltTest, PicturesTurnAndMirrorByTheirSides) {
    struct Case {
        const char* in;
        const char* out;
        bool straight;
        float rotation;
        bool flipX, flipY;
    };
    // Left to Bottom is the bend without turn or mirror. For Top to Right the sprite is first
    // mirrored to run Right to Bottom, then the panel turns 90 degrees anticlockwise, which moves
    // Right to Top and Bottom to Right.
    const Case cases[] = {
        {"Left", "Right", true, 0.f, false, false},   {"Top", "Bottom", true, 90.f, false, false},
        {"Top", "Left", false, 90.f, false, false},   {"Top", "Right", false, -90.f, true, false},
        {"Left", "Top", false, 0.f, false, true},     {"Right", "Bottom", false, 0.f, true, false},
        {"Left", "Bottom", false, 0.f, false, false}, {"Right", "Top", false, 180.f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " to " + c.out);
        // A lone middle piece (refused by the lint) still shows its picture.
        AWConveyerBeltPanel belt;
        ASSERT_TRUE(belt.init(0));
        belt.Init(
            nullptr, PanelType::ConveyerBelt, 1, 0,
            std::string("{\"Type\":\"Mid\",\"Dir_In\":\"") + c.in + "\",\"Dir_Out\":\"" + c.out + "\"}");
        EXPECT_EQ(belt.IsStraight(), c.straight);
        EXPECT_FLOAT_EQ(belt.getRotation(), c.rotation);
        ASSERT_NE(belt.m_Sprite, nullptr);
        EXPECT_EQ(belt.m_Sprite->isFlippedX(), c.flipX);
        EXPECT_EQ(belt.m_Sprite->isFlippedY(), c.flipY);
        belt.Destroy();
    }
}

TEST_F(ConveyorBeltTest, ATurnCarriesEachPieceOnAndWrapsTheLastRoundToTheStart) {
    Build(Row4(), "piece 2 4 Normal RED\npiece 3 4 Line_X YELLOW\npiece 4 4 TimeBomb GREEN\n");
    dynamic_cast<AWTimeBombBlock*>(Cell(4, 4)->m_Item)->SetTimeBombCnt(4.f);
    const AWBlock* first = Cell(2, 4)->m_Item;
    const AWBlock* second = Cell(3, 4)->m_Item;
    BeltTurn();
    EXPECT_EQ(Cell(3, 4)->m_Item, first);
    EXPECT_EQ(Cell(4, 4)->m_Item, second);
    EXPECT_EQ(second->m_Cell, Cell(4, 4));
    EXPECT_FLOAT_EQ(second->getPositionX(), Cell(4, 4)->GetPos().x);
    // The two pieces that stay on the belt are checked by pointer. The one that wraps is checked
    // by kind, colour and count, so it need not be the same object.
    const auto* bomb = dynamic_cast<const AWTimeBombBlock*>(Cell(2, 4)->m_Item);
    ASSERT_NE(bomb, nullptr) << "the piece leaving the end comes back at the start";
    EXPECT_EQ(bomb->m_ColorType, ColorType::GREEN);
    EXPECT_EQ(bomb->GetTimeBombCnt(), 4) << "with the count it had";
    EXPECT_FLOAT_EQ(bomb->getPositionX(), Cell(2, 4)->GetPos().x);
    for (int x : {2, 3, 4})
        EXPECT_TRUE(Cell(x, 4)->m_MatchCheck) << x;
    EXPECT_FALSE(BeltAt(3, 4)->RunSprite(true)->isVisible()) << "the belt stops running";
}

TEST_F(ConveyorBeltTest, ACagedPieceRidesOnAndItsCageTakesTheNextPieceIn) {
    Build(Row4(), "piece 2 4 Normal RED\npiece 3 4 Normal YELLOW\npiece 4 4 Normal GREEN\n");
    HoldingPanel hold;
    Cell(3, 4)->m_Panels.push_back(&hold);
    const AWBlock* start = Cell(2, 4)->m_Item;
    const AWBlock* held = Cell(3, 4)->m_Item;
    BeltTurn();
    // Taken out before the checks, since the ASSERT below can leave the test early and the cell
    // would then keep a pointer to a dead local. pop_back relies on hold still being the last
    // panel.
    Cell(3, 4)->m_Panels.pop_back();
    EXPECT_EQ(Cell(4, 4)->m_Item, held);
    EXPECT_EQ(Cell(3, 4)->m_Item, start);
    ASSERT_NE(Cell(2, 4)->m_Item, nullptr);
    EXPECT_EQ(Cell(2, 4)->m_Item->m_ColorType, ColorType::GREEN) << "the end's piece wraps round";
    int pieces = 0;
    for (const AWCell* cell : board->m_Cells)
        pieces += cell->m_Item && cell->Y == 4 && cell->X >= 2 && cell->X <= 4 ? 1 : 0;
    EXPECT_EQ(pieces, 3) << "none lost, none doubled";
}

TEST_F(ConveyorBeltTest, AnEmptyBeltMovesNothingAndTheStepGoesOn) {
    Build(Row4());
    for (int x : {2, 3, 4})
        Cell(x, 4)->ItemDestroy();
    // BeltTurn itself fails if the step does not end, so this call also checks that an empty belt
    // lets the board go on.
    BeltTurn();
    for (int x : {2, 3, 4})
        EXPECT_EQ(Cell(x, 4)->m_Item, nullptr) << x;
}

}  // namespace
