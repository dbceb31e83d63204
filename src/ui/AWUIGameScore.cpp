/*
 * Drives the score display: a gauge that fills toward the third star's score, three star marks
 * along it, and a label that counts up. ScoreUIInit resets everything and places the marks, and
 * must come first, since ScoreUpdate does nothing while there are none. ScoreUpdate moves the
 * gauge at once, lights stars and sets a target, which UpdateScoreCount then approaches step by
 * step. Star nodes are recycled through m_StarStock, their sprites through the object pool.
 */
#include <string>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/render/ProgressTimer.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "services/AWFontSystem.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "tables/AWTableStage.h"
#include "ui/AWUIGame.h"

namespace {

constexpr const char* kPlay = "play/";
constexpr const char* kGaugeFrame = "gauge.png";
constexpr const char* kSlotFrame = "bg_score_star.png";
constexpr const char* kLitFrame = "score_star.png";
constexpr const char* kStarSounds[3] = {"star1", "star2", "star3"};

void ShowScore(eng::Label* label, int score) {
    if (label) label->setString(AWFontSystem::ConvertToComma(std::to_string(score)));
}

}  // namespace

void AWUIGame::RemoveStarMarks() {
    AWObjectPool* pool = AWObjectPool::Instance();
    for (sStarInfo* info : m_listStarInfo) {
        // The sprites go back to the pool before their node is detached. The node itself survives
        // the removal through the retain in CreateStar and waits in the stock.
        if (info->pSlot) pool->RestoreSprite(kSlotFrame, info->pSlot);
        if (info->pLit) pool->RestoreSprite(kLitFrame, info->pLit);
        info->pNode->removeFromParentAndCleanup(true);
        m_StarStock.push_back(info);
    }
    m_listStarInfo.clear();
    for (bool& reached : m_bStarReached)
        reached = false;
}

void AWUIGame::ScoreUIInit() {
    RemoveStarMarks();
    m_fScoreCountTime = 0.f;
    m_nScoreShown = 0;
    m_nScoreTarget = 0;
    m_nStar3Score = 0;
    m_fGaugePercent = 0.f;
    ShowScore(m_pScoreLabel, 0);
    if (!m_pTopNode) return;
    const float x0 = m_SkySize.width / 2 - 304.4f;
    // Made with the first top bar; each later one takes it with its hidden sprite.
    if (!m_pScoreGauge) {
        m_pGaugeSprite = AWObjectPool::Instance()->GetSpriteHandle(kGaugeFrame, nullptr, kPlay);
        m_pScoreGauge = m_pGaugeSprite ? eng::ProgressTimer::create(m_pGaugeSprite) : nullptr;
        if (m_pScoreGauge) {
            // This extra reference keeps the gauge alive when the top bar holding it is destroyed,
            // so a later bar can take it over.
            m_pScoreGauge->retain();
            m_pScoreGauge->setType(eng::ProgressTimer::Type::Bar);
            m_pScoreGauge->setMidpoint({0.f, 0.5f});
            m_pScoreGauge->setBarChangeRate({1.f, 0.f});
        }
    }
    // No parent means the gauge is new or its old top bar is gone; a gauge that still hangs on a
    // bar is left in place.
    if (m_pScoreGauge && !m_pScoreGauge->getParent()) {
        m_pGaugeSprite->setVisible(false);
        m_pGaugeSprite->setAnchorPoint({0.f, 0.5f});
        m_pGaugeSprite->setPosition(x0, kGaugeY);
        if (m_pGaugeSprite->getParent()) m_pGaugeSprite->removeFromParentAndCleanup(true);
        m_pTopNode->addChild(m_pGaugeSprite, 19);
        // The hidden sprite is anchored at its left edge but the timer is placed by its centre,
        // hence half the width.
        m_pScoreGauge->setPosition(x0 + m_pGaugeSprite->getContentSize().width / 2, kGaugeY);
        m_pTopNode->addChild(m_pScoreGauge, 19);
    }
    if (m_pScoreGauge) m_pScoreGauge->setPercentage(0.f);

    const AWTableStage* record = m_pFirstBoard ? m_pFirstBoard->m_TableStage : nullptr;
    // A third-star score of 0 would be a divisor below. Leaving here creates no marks, and
    // ScoreUpdate then ignores every score.
    if (!record || record->scoreStar3 == 0) return;
    m_nStar3Score = record->scoreStar3;
    const auto star3 = static_cast<float>(record->scoreStar3);
    // Ratios are shares of the third star's score: 1000 out of 4000 gives 0.25, so that mark
    // stands a quarter of the way along kGaugeWidth.
    m_fStarRatio[0] = static_cast<float>(record->scoreStar1) / star3;
    m_fStarRatio[1] = static_cast<float>(record->scoreStar2) / star3;
    m_fStarRatio[2] = 100.f;
    // The marks must be made in star order, because LightStar finds star n at index n - 1.
    CreateStar({x0 + m_fStarRatio[0] * kGaugeWidth, kGaugeY});
    CreateStar({x0 + m_fStarRatio[1] * kGaugeWidth, kGaugeY});
    CreateStar({x0 + kGaugeWidth, kGaugeY});
}

void AWUIGame::CreateStar(const eng::Vec2& p) {
    if (!m_pTopNode) return;
    sStarInfo* info = nullptr;
    if (!m_StarStock.empty()) {
        info = m_StarStock.back();
        m_StarStock.pop_back();
    } else {
        info = new sStarInfo{eng::Node::create(), nullptr, nullptr, {}};
        // Held for good, so the node can move between the stock and successive top bars.
        info->pNode->retain();
        info->pNode->setAnchorPoint({0.5f, 0.5f});
    }
    eng::Node* node = info->pNode;
    node->setPosition(p);
    m_pTopNode->addChild(node, 20);
    AWObjectPool* pool = AWObjectPool::Instance();
    eng::Sprite* slot = pool->GetSpriteHandle(kSlotFrame, node, kPlay);
    if (slot) slot->setLocalZOrder(1);
    eng::Sprite* lit = pool->GetSpriteHandle(kLitFrame, node, kPlay);
    if (lit) {
        lit->setLocalZOrder(2);
        lit->setVisible(false);
    }
    info->pSlot = slot;
    info->pLit = lit;
    info->pos = p;
    m_listStarInfo.push_back(info);
}

// With 4000 for the third star, a total of 3000 gives x = 0.75 and a gauge at 75 percent. One
// large gain can light several stars in the same call, and a star once reached is not lit again
// until the marks are removed.
void AWUIGame::ScoreUpdate(int total) {
    if (!m_bHudBuilt || m_listStarInfo.empty() || m_nStar3Score == 0) return;
    const float x = static_cast<float>(total) / static_cast<float>(m_nStar3Score);
    const float needed[3] = {m_fStarRatio[0], m_fStarRatio[1], 1.f};
    for (int star = 1; star <= 3; ++star)
        if (x >= needed[star - 1] && !m_bStarReached[star - 1]) LightStar(star);
    // Not capped here: the timer clamps what it draws.
    m_fGaugePercent = x * 100.f;
    if (m_pScoreGauge) m_pScoreGauge->setPercentage(m_fGaugePercent);
    m_nScoreTarget = total;
}

// Takes 1 to 3. ScoreUpdate calls it in rising order, so the last SetStar carries the highest
// star.
void AWUIGame::LightStar(int star) {
    m_bStarReached[star - 1] = true;
    AWSoundManager::Instance()->PlayEffect(kStarSounds[star - 1], 1.f);
    if (static_cast<size_t>(star) <= m_listStarInfo.size()) {
        if (eng::Sprite* lit = m_listStarInfo[star - 1]->pLit) {
            lit->setVisible(true);
            lit->runAction(
                eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.4f), eng::ScaleTo::create(0.05f, 1.f)));
        }
        const eng::Vec2 at = m_listStarInfo[star - 1]->pos;
        AWParticleNormal::PlayAt(EffectKind::ScoreIn, m_pTopNode, nullptr, {at.x, at.y, 0.f});
    }
    if (AWBoardManager* boards = AWBoardManager::Instance()) boards->SetStar(star);
}

void AWUIGame::UpdateScoreCount(float dt) {
    if (m_nScoreShown >= m_nScoreTarget) return;
    if (m_fScoreCountTime < kScoreCountTime) {
        const float gap = static_cast<float>(m_nScoreTarget - m_nScoreShown);
        // Adds a growing share of the remaining gap: at half of kScoreCountTime a gap of 1000 adds
        // 500. The first step adds nothing, as the time is still 0. Once the time is up, the code
        // below sets the exact target.
        m_nScoreShown =
            static_cast<int>(static_cast<float>(m_nScoreShown) + gap * m_fScoreCountTime / kScoreCountTime);
        ShowScore(m_pScoreLabel, m_nScoreShown);
        m_fScoreCountTime += dt;
        return;
    }
    ShowScore(m_pScoreLabel, m_nScoreTarget);
    m_fScoreCountTime = 0.f;
    m_nScoreShown = m_nScoreTarget;
}
