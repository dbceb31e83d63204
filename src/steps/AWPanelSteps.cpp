/*
 * Moves the conveyor belts and, after the Chameleon step in between, repaints the pieces on
 * magic-colour cells before the bears jump. Both steps work alike: Step_Play starts the animations
 * and raises m_Pending for each, every finished one lowers it through its callback, and
 * Step_Update passes the board on once none is left. With nothing to animate, Step_Play passes it
 * on at once.
 */
#include "steps/AWPanelSteps.h"

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlock.h"
#include "pieces/AWConveyerBeltPanel.h"
#include "services/AWSoundManager.h"

namespace {

// The cast is unchecked, so m_ConveyerBelts must hold nothing but belt panels.
AWConveyerBeltPanel* Belt(AWPanel* panel) { return static_cast<AWConveyerBeltPanel*>(panel); }

}  // namespace

void AWConveyerBeltStep::Step_Play() {
    m_Pending = 0;
    m_bMoving = false;
    if (m_Board->m_ConveyerBelts.empty()) {
        m_Board->SetStep(StepType::Chameleon);
        return;
    }
    // Setting up has its own loop, so every belt is ready before the first one moves.
    for (AWPanel* panel : m_Board->m_ConveyerBelts)
        Belt(panel)->ConveyerBeltInItSetting();
    m_bMoving = true;
    for (AWPanel* panel : m_Board->m_ConveyerBelts) {
        ++m_Pending;
        Belt(panel)->ConveyerBeltMove([this] { ConveyerBeltMove_BindCall(); });
    }
}

void AWConveyerBeltStep::Step_Update(float) {
    // m_bMoving stays false when there are no belts, and is cleared here so that the belts are
    // stopped and the step changed once per move.
    if (!m_bMoving || m_Pending >= 1) return;
    m_bMoving = false;
    for (AWPanel* panel : m_Board->m_ConveyerBelts)
        Belt(panel)->ConveyerBeltStop();
    m_Board->SetStep(StepType::Chameleon);
}

void AWMagicColorStep::Step_Play() {
    m_Pending = 0;
    for (AWCell* cell : m_Board->m_MagicColorCells) {
        const AWBlock* piece = cell->m_Item;
        if (!piece || piece->m_ColorType == ColorType::None) continue;
        ++m_Pending;
        MagicColorAbility(cell, [this] { MagicColorAbility_BindCall(); });
    }
    if (m_Pending < 1) m_Board->SetStep(StepType::BearJump);
}

void AWMagicColorStep::Step_Update(float) {
    if (m_Pending < 1) m_Board->SetStep(StepType::BearJump);
}

// The four turns take 4 * 0.3 = 1.2 s, and the colour changes at 0.6 s, while the piece is scaled
// to zero. The piece carries the animation but the step carries the timer for done, so m_Pending
// still falls if the piece's actions are stopped early.
void AWMagicColorStep::MagicColorAbility(AWCell* cell, std::function<void()> done) {
    if (AWBlock* piece = cell->m_Item) {
        AWPlayBoardParticle(m_Board, EffectKind::MagicColor, cell->GetPos());
        const float volume = m_Board->m_BoardManager ? m_Board->m_BoardManager->GetEffectVolume() : 1.f;
        piece->runAction(
            eng::Sequence::create(eng::ScaleTo::create(kTurn, 0.f), eng::RotateTo::create(kTurn, -360.f),
                                  eng::CallFunc::create([piece, volume] {
                                      AWSoundManager::Instance()->PlayEffect("mcolor", volume);
                                      piece->SetColorRandomOther();
                                  }),
                                  eng::ScaleTo::create(kTurn, 1.f), eng::RotateTo::create(kTurn, 360.f),
                                  eng::CallFunc::create([piece] {
                                      piece->setScale(1.f);
                                      piece->setRotation(0.f);
                                  })));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(4.f * kTurn),
                                    eng::CallFunc::create([cell, done = std::move(done)] {
                                        // The new colour may complete a line; AWMissionStep sends
                                        // the board back to Matching when it finds this mark.
                                        cell->m_MatchCheck = true;
                                        if (done) done();
                                    })));
}
