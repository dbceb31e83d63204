/*
 * Plays the clear banner and hands the board over to bonus time. Open starts Play, which launches
 * the firecrackers and the banner's jump; the jump's end calls JumpEnd, which returns the sprite
 * to the pool and switches the board's state. Close cuts this short without touching the board.
 */
#include "popups/ingame/AWPopupInClearStage.h"

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "services/AWObjectPool.h"

bool AWPopupInClearStage::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bOpenAction = false;
    m_bAlphaBG = false;
    return true;
}

void AWPopupInClearStage::Open(int param) {
    AWPopupBase::Open(param);
    Play();
}

void AWPopupInClearStage::Close() {
    // Closed before the landing: the banner goes back now and bonus time is left to the caller.
    stopAllActions();
    ReturnBanner();
    AWPopupBase::Close();
}

void AWPopupInClearStage::Play() {
    ReturnBanner();
    PlayFireCrackers();
    m_pBanner = AWObjectPool::Instance()->GetSpriteHandle(kFrame, this, kFolder);
    if (!m_pBanner) {
        // Without the picture the pace stays: bonus time still starts on time.
        if (eng::firstReport(std::string("frame ") + kFolder + kFrame))
            eng::log("clear banner: no frame %s%s", kFolder, kFrame);
        // The delay runs on the popup itself, so stopAllActions in Close cancels it.
        runAction(eng::Sequence::create(eng::DelayTime::create(kJumpTime),
                                        eng::CallFunc::create([this] { JumpEnd(); })));
        return;
    }
    const float visibleHeight = eng::Engine::instance().getView().getVisibleSize().height;
    const float y0 = StartY(visibleHeight, m_pBanner->getContentSize().height);
    m_pBanner->setAnchorPoint({0.5f, 0.5f});
    m_pBanner->setGlobalZOrder(kGlobalZ_Popup);
    m_pBanner->setLocalZOrder(3);
    m_pBanner->setPosition(0.f, y0);
    // JumpTo takes a height relative to the start, hence the subtraction. With a visible height of
    // 1280 and a picture of 200, y0 is -740 and the jump 990, which peaks at 250 halfway through
    // and lands out of sight again.
    m_pBanner->runAction(eng::Sequence::create(eng::JumpTo::create(kJumpTime, {0.f, y0}, kPeakY - y0, 1),
                                               eng::CallFunc::create([this] { JumpEnd(); })));
}

void AWPopupInClearStage::PlayFireCrackers() {
    auto burst = [this](float x, float y) {
        return eng::CallFunc::create([this, x, y] {
            AWParticleNormal::PlayAt(EffectKind::FireCracker, this, nullptr, {x, y, 0.f});
        });
    };
    const auto gap = [] { return eng::DelayTime::create(kFireCrackerGap); };
    // The delays add up, so the bursts come 0.2, 0.4 and 0.6 s after the start, well before the
    // banner lands at 1.5 s.
    runAction(eng::Sequence::create(gap(), burst(-185.f, 274.f), gap(), burst(-1.f, 346.f), gap(),
                                    burst(177.f, 299.f)));
}

void AWPopupInClearStage::JumpEnd() {
    ReturnBanner();
    AWBoardManager* boards = AWBoardManager::Instance();
    AWBoard* board = boards ? boards->m_CurBoard : nullptr;
    // Only a board still waiting in its clear: a rebuilt stage or a bonus time
    // already under way must not be started again.
    if (board && board->m_MatchState == MatchState::Clear) board->SetMatchState(MatchState::BonusTime);
}

// Play, JumpEnd and Close all come through here. The member is cleared before the sprite goes
// back, so a repeated call does nothing and one sprite is not restored twice.
void AWPopupInClearStage::ReturnBanner() {
    if (!m_pBanner) return;
    eng::Sprite* banner = m_pBanner;
    m_pBanner = nullptr;
    AWObjectPool::Instance()->RestoreSprite(kFrame, banner);
}
