// Bonus time after a clear, the continue bonus pieces and the retry boosters.
#include <algorithm>
#include <memory>
#include <typeinfo>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/text/Label.h"
#include "eng/widgets/MotionStreak.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBonusBlocks.h"
#include "pieces/AWSpecialBlocks.h"
#include "platform/AWPlugin_Analytics.h"
#include "services/AWObjectPool.h"
#include "services/RandomSeed.h"
#include "tables/AWTableStage.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"

namespace {

constexpr float kComboTextWait = 0.5f;
// A shot's flight, and the time between two shots.
constexpr float kShotTravel = 0.12f;
// With no moves left the final burst still starts from an action a moment later, not from inside
// the call that asked for it.
constexpr float kNoShotDelay = 0.01f;
constexpr float kPlaceDelay = 0.1f;
// The summed frame time must exceed this before the next burst. With frames of 0.04 s the fourth
// one, at 0.16 s, lets it through.
constexpr float kBurstSpacing = 0.15f;
constexpr int kBonusScore = 300;
constexpr int kStreakZOrder = 10;

AWBoardManager* Manager(AWBoardManager* own) { return own ? own : AWBoardManager::Instance(); }

// Compares the exact dynamic type, so a class derived from one of these does not count. The piece
// must not be null, which is why GetSpecialItem tests m_Item before calling this.
bool IsSpecialPiece(const AWBlock* piece) {
    const std::type_info& kind = typeid(*piece);
    return kind == typeid(AWLineXBlock) || kind == typeid(AWLineYBlock) || kind == typeid(AWLineCBlock) ||
           kind == typeid(AWBombBlock) || kind == typeid(AWRainbowBlock) ||
           kind == typeid(AWBonusCrossBlock) || kind == typeid(AWBonusBombBlock);
}

}  // namespace

// From the shared generator even on tutorial stages.
BlockType AWBoard::DrawBonusKind() {
    // The upper bound is exclusive, as the list indexing in the hint code relies on, so a draw is
    // 0 to 9. With even draws, three in ten give a bomb and the second draw halves the rest, 35%
    // for each line kind.
    if (Random_Int(0, 10) <= 2) return BlockType::Bomb;
    return Random_Int(0, 10) > 4 ? BlockType::Line_Y : BlockType::Line_X;
}

void AWBoard::Co_BonusTime() {
    // Lowered before either path, so it stays false from the request until the result has been
    // reported.
    m_bBonusTimeDone = false;
    if (!m_bComboTextShow) {
        Co_BonusTime_run();
        return;
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kComboTextWait),
                                    eng::CallFunc::create([this] { Co_BonusTime_run(); })));
}

void AWBoard::Co_BonusTime_run() {
    // m_BonusMoveCnt drops by one for each move, with or without a target, and the burst starts
    // when it reaches zero. Targets left from an earlier run would keep their cells from being
    // drawn, so the list is emptied too.
    const int n = MovesLeft();
    m_BonusMoveCnt = n;
    m_BonusLeftCnt = n;
    m_BonusTargets.clear();
    if (n < 1) {
        runAction(eng::Sequence::create(eng::DelayTime::create(kNoShotDelay), eng::CallFunc::create([this] {
                                            Co_AllBrustSpecialPiece([this] { Co_BonusTime_run_BindCall(); });
                                        })));
        return;
    }
    AWPlayBoardEffect("bonus_time");
    // One shot in flight at a time, the next leaving as the last lands: a stage of many moves
    // never holds an action per move. One action for them all, so that none starts a frame late.
    m_BonusShotInFlight = nullptr;
    auto land = [this] {
        AWCell* landed = m_BonusShotInFlight;
        m_BonusShotInFlight = nullptr;
        // Null when the shot found no piece. BonusShot has already counted that move, and counting
        // it again here would take the counter past zero.
        if (landed) BonusShotLanded(landed);
        if (m_BonusShotsToFire > 0) {
            --m_BonusShotsToFire;
            m_BonusShotInFlight = BonusShot();
        }
    };
    // The first shot leaves on its own, so the n landings fire n - 1 more. With n = 3, shots leave
    // at about 0, 0.12 and 0.24 s and land at 0.12, 0.24 and 0.36 s; the third landing fires
    // nothing.
    m_BonusShotsToFire = n - 1;
    runAction(eng::Sequence::create(
        eng::CallFunc::create([this] { m_BonusShotInFlight = BonusShot(); }),
        eng::Repeat::create(
            eng::Sequence::create(eng::DelayTime::create(kShotTravel), eng::CallFunc::create(land)),
            static_cast<unsigned>(n))));
}

// Two shots never aim at one piece: the later bonus piece would replace the earlier one.
AWCell* AWBoard::DrawBonusTarget() const {
    // Asks for one cell more than are already targeted, so a full draw of distinct cells must hold
    // a free one: with two targets pending it asks for three. A shorter draw may hold none, and
    // the result is then null.
    GetNormalItemBoards(static_cast<int>(m_BonusTargets.size()) + 1, m_BonusDraw);
    for (AWCell* cell : m_BonusDraw)
        if (std::find(m_BonusTargets.begin(), m_BonusTargets.end(), cell) == m_BonusTargets.end())
            return cell;
    return nullptr;
}

void AWBoard::BonusShotLanded(AWCell* cell) {
    --m_BonusMoveCnt;
    if (m_UIGame) {
        m_UIGame->BonusTimeText();
        m_UIGame->MoveLimitSetting_Bonus(m_BonusMoveCnt);
    }
    if (cell) CreateBonusItem(cell, false);
    // Zero is reached once, on the last move. The last piece may not be placed yet, but
    // CreateBonusItem has already raised m_BonusItemCnt, which holds the burst back.
    if (m_BonusMoveCnt == 0) Co_AllBrustSpecialPiece([this] { Co_BonusTime_run_BindCall(); });
}

// Reserves a target and sends a streak towards it. The streak is only for show: the board's own
// action times the landing, so a missing screen or an empty pool changes neither the count nor the
// placing.
AWCell* AWBoard::BonusShot() {
    AWCell* cell = DrawBonusTarget();
    // A shot without a plain piece only counts down, at once.
    if (!cell) {
        BonusShotLanded(nullptr);
        return nullptr;
    }
    m_BonusTargets.push_back(cell);
    if (m_UIGame && m_UIGame->m_pMoveLabel && m_UIGame->m_pMoveLabel->getParent()) {
        AWObjectPool* pool = AWObjectPool::Instance();
        if (auto* streak = dynamic_cast<eng::MotionStreak*>(
                pool->GetObjectHandle(ObjPropType::ETC, kEtcBonusStreak, this, nullptr))) {
            const eng::Node* counter = m_UIGame->m_pMoveLabel;
            const eng::Vec3 at = cell->GetPos();
            // A pooled streak may still carry the trail of its last flight, which would otherwise
            // be drawn across to the counter.
            streak->reset();
            // The counter may hang under another parent, so its position goes through world space
            // into the board's own space, where the move to the cell takes place.
            streak->setPosition(
                convertToNodeSpace(counter->getParent()->convertToWorldSpace(counter->getPosition())));
            streak->setLocalZOrder(kStreakZOrder);
            streak->setGlobalZOrder(1.f);
            // Back to the pool once its trail has faded.
            streak->runAction(eng::Sequence::create(
                eng::MoveTo::create(kShotTravel, {at.x, at.y}), eng::DelayTime::create(streak->getFadeTime()),
                eng::CallFunc::create([streak] {
                    AWObjectPool::Instance()->Restore(ObjPropType::ETC, kEtcBonusStreak, streak);
                })));
        }
    }
    return cell;
}

void AWBoard::CreateBonusItem(AWCell* cell, bool flag) {
    // Lowered again only once the piece is generated, so the count spans both the screen's effect
    // and the placing delay. An effect that never called back would keep the final burst waiting.
    ++m_BonusItemCnt;
    AWPlayBoardEffect("tm");
    AWParticleNormal::PlayAt(EffectKind::Bonus, m_GameField, this, cell->GetPos());
    if (m_UIGame)
        m_UIGame->Co_BonusTimeEffect(cell, flag, [this, cell] { CreateBonusItem_BindCall(cell); });
    else
        CreateBonusItem_BindCall(cell);
}

void AWBoard::CreateBonusItem_BindCall(AWCell* cell) {
    runAction(eng::Sequence::create(eng::DelayTime::create(kPlaceDelay), eng::CallFunc::create([this, cell] {
                                        cell->GenItem(false, DrawBonusKind(), ColorType::Rnd, 0, false, true,
                                                      false, true, kBonusScore);
                                        // Released only after the piece is generated. Until then
                                        // the cell still holds its plain piece, and a later shot
                                        // could draw it again.
                                        std::erase(m_BonusTargets, cell);
                                        --m_BonusItemCnt;
                                    })));
}

// Polls on each tick: waits for pending pieces, bursts one special piece per interval, and calls
// done when no more are to be burst and the board has settled. A call made while m_ScheduleKey is
// set is dropped together with its done.
void AWBoard::Co_AllBrustSpecialPiece(std::function<void()> done) {
    // One final burst per bonus time.
    if (!m_ScheduleKey.empty()) return;
    m_ScheduleKey = AWScheduleKey("sch_abp_0");
    m_BonusBrustTime = 0.f;
    schedule(
        [this, done = std::move(done)](float dt) {
            if (m_BonusItemCnt > 0) return;
            m_BonusBrustTime += dt;
            if (m_BonusBrustTime <= kBurstSpacing) return;
            m_BonusBrustTime = 0.f;
            // A cascade that never settled is over: what is left stays unburst.
            if (AWCell* cell = CascadeEnded() ? nullptr : GetSpecialItem()) {
                // The search runs afresh at each interval, so a special piece that appears during
                // the cascades is burst as well.
                CascadeStarts();
                cell->Brust(false, 0.f, true, true);
                SetStep(StepType::Matching);
                return;
            }
            // The result waits until matching and the mission step have settled the board.
            if (m_StepType != StepType::Clear && !CascadeEnded()) return;
            // Unscheduling can destroy this closure and its captures, so the key and done are
            // copied to locals first and no capture is used afterwards. The member key is cleared
            // before finish runs, so done itself may start another burst.
            const std::string key = m_ScheduleKey;
            m_ScheduleKey.clear();
            const std::function<void()> finish = done;
            unschedule(key);
            finish();
        },
        m_ScheduleKey);
}

// Returns the first match in m_Cells order. Pieces already bursting are passed over, so the next
// interval moves on to another cell.
AWCell* AWBoard::GetSpecialItem() const {
    for (AWCell* cell : m_Cells) {
        if (cell->m_Item && cell->IsPanelItemExist() && cell->IsPanelItemBrust() && !cell->m_ItemBrusting &&
            IsSpecialPiece(cell->m_Item))
            return cell;
    }
    return nullptr;
}

// Runs as the burst's done callback, so the score read here includes what the bonus pieces earned.
// Without a manager it counts as 0.
void AWBoard::Co_BonusTime_run_BindCall() {
    const AWBoardManager* boards = Manager(m_BoardManager);
    const int score = boards ? boards->GetScore() : 0;
    AWPlugin_Analytics* analytics = AWPlugin_Analytics::Instance();
    analytics->LogEvent_Score(m_StageNo, score);
    const AWTableStage* first =
        m_FirstBoard && m_FirstBoard->m_TableStage ? m_FirstBoard->m_TableStage : m_TableStage;
    if (first) {
        // A clear is worth one star and each threshold reached adds one. With thresholds of 1000
        // and 2000, a score of 1500 gives 1 + 1 + 0 = 2.
        const int stars = 1 + (score >= first->scoreStar2 ? 1 : 0) + (score >= first->scoreStar3 ? 1 : 0);
        analytics->LogEvent_Star(m_StageNo, stars);
    }
    m_bBonusTimeDone = true;
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::InClear, 0);
}

void AWBoard::Continue_BonusItem(int count, std::function<void()> done) {
    Co_Continue_BonusItem(count, std::move(done));
}

void AWBoard::Co_Continue_BonusItem(int count, std::function<void()> done) {
    // Two is the length of kKinds and kColors below, which are indexed by the cell's place in the
    // list.
    count = std::clamp(count, 0, 2);
    m_ContinueBonusCnt = count;
    std::vector<AWCell*> cells;
    GetNormalItemBoards(count, cells);
    // A single plain piece takes both: the rainbow then replaces the bomb.
    if (count == 2 && cells.size() == 1) cells.push_back(cells.front());
    // Without a plain piece nothing is placed, and play must still resume.
    if (cells.empty()) {
        if (done) done();
        return;
    }
    // The order matters: a count of 1 places just the bomb.
    static constexpr BlockType kKinds[] = {BlockType::Bomb, BlockType::Rainbow};
    static constexpr ColorType kColors[] = {ColorType::Rnd, ColorType::None};
    // Each placed piece reports; play resumes once, after the last.
    auto left = std::make_shared<int>(static_cast<int>(cells.size()));
    // The shared counter holds the full number before the first placing, so a piece that reports
    // at once cannot end the wait early.
    for (size_t i = 0; i < cells.size(); ++i) {
        Co_CreateSpecailItem(cells[i], kKinds[i], kColors[i], [left, done] {
            if (--*left == 0 && done) done();
        });
    }
}

// Kinds 0, 1 and 2 index the two tables. False means that nothing was placed: the kind is out of
// range, no plain piece was found, or GenItem refused.
bool AWBoard::CreateBoostItem(int kind) {
    static constexpr BlockType kKinds[] = {BlockType::Bomb, BlockType::Line_C, BlockType::Rainbow};
    static constexpr ColorType kColors[] = {ColorType::Rnd, ColorType::Rnd, ColorType::None};
    if (kind < 0 || kind > 2) return false;
    AWCell* cell = GetNormalItemBoard();
    if (!cell) return false;
    if (!cell->GenItem(false, kKinds[kind], kColors[kind], 0, false, false, false, false, 0)) return false;
    cell->m_MatchCheck = true;
    return true;
}
