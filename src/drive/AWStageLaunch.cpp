/*
 * Waits frame by frame for the stage map, has the game switch to the stage, then lets the run go
 * on until the frame budget is spent.
 */
#include "drive/AWStageLaunch.h"

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "board/AWBoardManager.h"
#include "ui/AWUISystem.h"

int AWStageLaunch::StageMode(int stage) {
    for (int mode = 1; mode < AWGameDefine::kStageModeCount; ++mode) {
        const int base = AWGameDefine::kStageBase[mode];
        // The base itself lies outside its set: with a base of 100 and a span of 50, stages 101 to
        // 150 belong to it. A stage in no set gets mode 0.
        if (stage > base && stage <= base + AWGameDefine::kSideSetSpan) return mode;
    }
    return 0;
}

bool AWStageLaunch::BeforeFrame(const std::optional<int64_t>& frames) {
    if (!m_Error.empty()) return false;
    if (!m_Started) {
        const AWUISystem* screens = AWUISystem::GetPtr();
        if (screens && screens->GetCurState() == UIState::MainMenu && !screens->IsFading()) {
            Start();
            if (!m_Error.empty()) return false;
        } else if (++m_Waited > kMaxWaitFrames) {
            m_Error = "stage " + std::to_string(m_Stage) + ": the game never reached the stage map";
            return false;
        }
        // Neither the waiting calls nor the one that starts the stage count against the budget.
        return true;
    }
    if (frames && m_Frames >= *frames) return false;
    ++m_Frames;
    return true;
}

void AWStageLaunch::Start() {
    // Set before anything can fail, so a refused start is not tried again; m_Error then ends the
    // run.
    m_Started = true;
    AWGameManager* game = AWGameManager::Instance();
    if (!game) {
        m_Error = "stage " + std::to_string(m_Stage) + ": the game is not running";
        return;
    }
    const auto mode = static_cast<eCurrentStage_Mode>(StageMode(m_Stage));
    game->SetStage(m_Stage, false, mode);
    game->Force_Change(m_Stage);
    const AWBoardManager* boards = AWBoardManager::Instance();
    if (!boards)
        m_Error = "stage " + std::to_string(m_Stage) + ": no board manager";
    else if (!boards->m_strBuildError.empty())
        m_Error = boards->m_strBuildError;
}
