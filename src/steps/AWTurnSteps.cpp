#include "steps/AWTurnSteps.h"

#include <algorithm>

#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWCakePanel.h"
#include "pieces/AWChameleonBlock.h"
#include "pieces/AWPanelManager.h"
#include "pieces/AWTimeBombBlock.h"
#include "ui/AWUIGame.h"

namespace {
constexpr float kHintAfter = 5.0f;
constexpr float kPathAfter = 4.5f;
constexpr float kAutoAfter = 0.5f;
}  // namespace

void AWWaitStep::Step_Play() {
    // Only a board in play reshuffles: a shuffle ends in MatchState 1, which would reopen a board in
    // bonus time or past its end. The shuffle's start-up runs first; this one still finishes after it.
    if (m_Board->m_MatchState == MatchState::Playing && m_Board->ShufflingCheck())
        m_Board->SetStep(StepType::Shuffling);
    // The first wait after a build skips the tutorial check.
    if (m_bEntered)
        m_Board->TutorialCheck();
    else
        m_bEntered = true;
    m_HintTime = m_PathTime = m_AutoTime = 0.f;
    m_bAutoPulse = false;
}

void AWWaitStep::Step_Update(float dt) {
    m_HintTime += dt;
    if (m_HintTime > kHintAfter) {
        m_HintTime = 0.f;
        m_Board->HintOffer();
    }
    m_PathTime += dt;
    if (m_PathTime > kPathAfter) {
        m_PathTime = 0.f;
        m_Board->Play_PathAnimaton();
    }
    if (!AWAutoPlay::Instance()->m_bAutoPlay) return;
    m_AutoTime += dt;
    if (m_AutoTime > kAutoAfter) {
        m_AutoTime = 0.f;
        m_bAutoPulse = true;
    }
}

void AWShufflingStep::Step_Play() { m_Board->SetMatchState(MatchState::Shuffle); }

void AWTimeBombStep::Step_Play() {
    // A bomb at zero fails only a board in play: once the goals are met, bonus time never loses the stage.
    const bool playing = m_Board->m_MatchState == MatchState::Playing;
    if (!playing || !m_BlockManager || m_BlockManager->m_OnBoardCount[AWBlockManager::kTimeBomb] <= 0) {
        m_Board->SetStep(StepType::Wait);
        return;
    }
    for (AWCell* cell : m_Board->m_Cells) {
        auto* bomb = dynamic_cast<AWTimeBombBlock*>(cell->m_Item);
        if (!bomb) continue;
        bomb->UpdateState();
        if (bomb->GetTimeBombCnt() >= 1) continue;
        if (m_Mission) {
            m_Mission->m_bTimeBombExplode = true;
            m_Mission->m_ExplodeBlock = bomb;
        }
        m_Board->SetStep(StepType::IceCream);
        return;
    }
    m_Board->SetStep(StepType::Wait);
}

void AWChameleonStep::Step_Play() {
    m_Pending = 0;
    if (!m_BlockManager || m_BlockManager->m_OnBoardCount[AWBlockManager::kChameleon] < 1) {
        m_Board->SetStep(StepType::MagicColor);
        return;
    }
    for (AWCell* cell : m_Board->m_Cells) {
        if (!dynamic_cast<AWChameleonBlock*>(cell->m_Item)) continue;
        ++m_Pending;
        ChameleonAbility(cell, [this] { ChameleonAbility_BindCall(); });
    }
}

void AWChameleonStep::Step_Update(float) {
    if (m_Pending < 1) m_Board->SetStep(StepType::MagicColor);
}

void AWChameleonStep::ChameleonAbility(AWCell* cell, std::function<void()> done) {
    if (AWBlock* piece = cell->m_Item) {
        piece->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::FadeOut::create(kFade), eng::ScaleTo::create(kFade, 0.f)),
            eng::CallFunc::create([piece] { piece->SetColorRandomOther(); }),
            eng::Spawn::create(eng::FadeIn::create(kFade), eng::ScaleTo::create(kFade, 1.f))));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(2.f * kFade),
                                    eng::CallFunc::create([cell, done = std::move(done)] {
                                        cell->m_MatchCheck = true;
                                        if (done) done();
                                    })));
}

void AWMissionStep::Step_Play() {
    m_Board->m_bPlayerMove = false;
    for (const AWCell* cell : m_Board->m_Cells) {
        if (cell->m_MatchCheck) {
            m_Board->SetStep(StepType::Matching);
            return;
        }
    }
    if (m_PanelManager && m_PanelManager->m_CakeCount > 0) {
        m_Board->SetStep(StepType::Cake);
        return;
    }
    // The clear comes before the failure test: a goal met on the last move wins the stage.
    // A stage without any goal (a sandbox board) has nothing to win and plays on.
    if (m_Mission && m_Mission->HasStageGoals() && m_Mission->CheckMissionClear()) {
        if (AWBoardManager* boards = AWBoardManager::Instance()) boards->NextPlay_Divide(m_Board);
        if (m_Mission->CheckMissionClear_TargetMission()) {
            ToClear();
            return;
        }
        // Icons still in flight (or other boards' goals) hold the screen's copy back.
        if (m_PollKey.empty()) {
            m_PollKey = AWScheduleKey("sch_mission_step_");
            schedule(
                [this](float) {
                    if (!m_Mission->CheckMissionClear_TargetMission()) return;
                    const std::string key = m_PollKey;
                    m_PollKey.clear();
                    ToClear();
                    unschedule(key);
                },
                m_PollKey);
        }
        return;
    }
    if (m_Mission && m_Mission->CheckMissionFail()) {
        m_Mission->MissionFailAnimation([this] { ac_MissionFailAnimation(); });
        return;
    }
    m_Board->SetStep(StepType::Cake);
}

void AWMissionStep::ToClear() {
    if (m_Board->m_UIGame) m_Board->m_UIGame->setTouchEnabled_Buttons(false);
    m_Board->SetStep(StepType::Clear);
}

void AWMissionStep::ac_MissionFailAnimation() { m_Board->SetStep(StepType::Fail); }

void AWClearStep::Step_Update(float) {
    if (m_bDone) return;
    if (!m_Board->IsBoardStill() || m_Board->m_MatchState != MatchState::Playing) return;
    m_Board->SetMatchState(MatchState::Clear);
    m_bDone = true;
}

void AWFailStep::Step_Play() { m_Board->SetMatchState(MatchState::Over); }

void AWCakeStep::Step_Play() {
    if (m_PanelManager && m_PanelManager->m_CakeCount > 0 && !m_PanelManager->m_CakeList.empty()) {
        List<AWPanel*>& queue = m_PanelManager->m_CakeList;
        AWPanel* first = queue.front();
        --m_PanelManager->m_CakeCount;
        // A cake queued by several hits blows up once.
        queue.erase(std::remove(queue.begin(), queue.end(), first), queue.end());
        if (auto* cake = dynamic_cast<AWCakePanel*>(first)) cake->AllBrust();
    }
    m_Board->SetStep(StepType::TimeBomb);
}
