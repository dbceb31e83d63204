/*
 * Builds a stage with layered panels and one snow block, wears it down as an attempt would, and
 * retries it. The same check runs before and after, so the retry must bring back the layers, the
 * snow count and the goal from the stage and not from the worn board.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageRun.h"
#include "pieces/AWPanel.h"
#include "pieces/AWPanelManager.h"

namespace {

constexpr int kStage = 7;

class ObstacleRetryTest : public StageRunTest {
protected:
    // Reads the list at each call, so after a retry the helpers look at whatever board is first by
    // then.
    AWBoard* Board() const { return boards->m_Boards.empty() ? nullptr : boards->m_Boards[0]; }
    AWPanel* PanelAt(int x, int y, PanelType type) const {
        return BoardWorld::Cell(Board(), x, y)->GetPanel(type);
    }
    void ExpectAsBuilt() {
        ASSERT_NE(Board(), nullptr) << boards->m_strBuildError;
        ASSERT_NE(PanelAt(4, 4, PanelType::IceCream_Block), nullptr);
        EXPECT_EQ(PanelAt(4, 4, PanelType::IceCream_Block)->m_Defence, 2);
        ASSERT_NE(PanelAt(0, 0, PanelType::Bread_Block), nullptr);
        EXPECT_EQ(PanelAt(0, 0, PanelType::Bread_Block)->m_Defence, 3);
        int snow = 0;
        for (const AWCell* cell : Board()->m_Cells)
            snow += cell->GetPanel(PanelType::IceCream_Block) ? 1 : 0;
        EXPECT_EQ(snow, 1);
        EXPECT_EQ(Board()->m_PanelManager->m_SnowCount, 1);
        EXPECT_EQ(Board()->m_Mission->GetMissionLeftCntEx(MissionKind::IceCream), 2);
    }
};

TEST_F(ObstacleRetryTest, ARetryBuildsLayersAndSnowAsTheStageHoldsThem) {
    Play(kStage, {play::PatternGrid({},
                                    "set isIceCreamMission true\ngoal IceCream IceCream 2\n"
                                    "set IceCream_Interval 1\n") +
                  "panel 4 4 IceCream_Block 2\npanel 0 0 Bread_Block 3\n"});
    ExpectAsBuilt();
    // An assert that fails inside the helper ends only the helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(Run([&] { return WaitsForMove(Board()); }), 0);
    // Wear the layers and let the snow grow once, as an attempt would.
    BoardWorld::Cell(Board(), 0, 0)->Brust(false, 0.f, false, false);
    Frames(30);
    // The flag and the step stand in for a real move. With an interval of 1 a single snow step is
    // enough to grow from 1 block to 2.
    Board()->m_bPlayerMove = true;
    Board()->SetStep(StepType::IceCream);
    Frames(60);
    ASSERT_EQ(PanelAt(0, 0, PanelType::Bread_Block)->m_Defence, 2);
    ASSERT_EQ(Board()->m_PanelManager->m_SnowCount, 2);

    boards->Retry_Stage();
    ExpectAsBuilt();
}

}  // namespace
