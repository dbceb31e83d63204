/*
 * Plays the opening of a bonus box over the board and brings its prize, a piece or five moves,
 * into the stage in play. Open notes the current board and build count, adds moves at once or
 * marks a piece as pending, and starts a chain of actions: the box opens, the prize rises, flies
 * to its target, and arrives. Board() is asked again along the way, so a prize does not land on a
 * board built later. SetReward has to run before Open, which picks the path by the kind. Close
 * completes whatever the show had not yet delivered.
 */
#include "popups/lobby/AWPopupBomulBox.h"

#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWPopupReward.h"
#include "services/AWSoundManager.h"
#include "services/RandomSeed.h"
#include "tables/AWTableStage.h"
#include "tables/StageBounds.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {
const eng::Vec2 kBoxAt{0.f, -80.f};
const eng::Vec2 kRiseTo{0.f, 100.f};

// The piece each prize kind places.
BlockType PieceOf(int kind) {
    // Every kind but the first two becomes a Rainbow. PlacePiece asks only while a piece is
    // pending, and Open does not set that for kFiveMoves.
    switch (kind) {
        case AWPopupReward::kCrossLine:
            return BlockType::Line_C;
        case AWPopupReward::kBomb:
            return BlockType::Bomb;
        default:
            return BlockType::Rainbow;
    }
}

// The stage record whose limit the moves count down, while the box's stage is in play.
AWTableStage* MovesRecord(bool inPlay) {
    // The record comes from m_FirstBoard, while Board() checks m_CurBoard. Null means there is no
    // limit to change or show, and the callers test for it.
    AWBoardManager* boards = AWBoardManager::Instance();
    AWBoard* first = boards && inPlay ? boards->m_FirstBoard : nullptr;
    return first ? first->m_TableStage : nullptr;
}

AWUIGame* Game() {
    AWUISystem* screens = AWUISystem::GetPtr();
    return screens ? dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game)) : nullptr;
}
}  // namespace

bool AWPopupBomulBox::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bOpenAction = false;
    m_bAlphaBG = false;
    setVisible(false);
    return true;
}

void AWPopupBomulBox::SetReward(int kind, int colorIndex) {
    m_nKind = kind;
    m_nColorIndex = colorIndex;
}

// The pointer alone could match a later board placed at the same address, so the build count has
// to match too. The result is null once either has changed, and callers must ask again after any
// delay instead of keeping it.
AWBoard* AWPopupBomulBox::Board() const {
    AWBoardManager* boards = AWBoardManager::Instance();
    if (!boards || boards->GetBuildCount() != m_nBuild || boards->m_CurBoard != m_pBoard) return nullptr;
    return boards->m_CurBoard;
}

void AWPopupBomulBox::Open(int param) {
    AWPopupBase::Open(param);
    Update_Font();
    AWSoundManager* sound = AWSoundManager::Instance();
    sound->PlayEffect("play_click", 1.0f);
    sound->PlayEffect("coin", 1.0f);
    const AWBoardManager* boards = AWBoardManager::Instance();
    m_pBoard = boards ? boards->m_CurBoard : nullptr;
    m_nBuild = boards ? boards->GetBuildCount() : -1;
    // With five moves the label lags behind the limit until the count ends. Close reads this flag
    // to know whether the label still has to be set.
    m_bMovesShown = m_nKind != kFiveMoves;
    // The prize is the stage's from here on: the show that follows only brings it in.
    m_pTarget = nullptr;
    // The range test needs the piece kinds to be numbered without a gap and kFiveMoves to lie
    // outside them.
    m_bPiecePending = m_nKind >= AWPopupReward::kCrossLine && m_nKind <= AWPopupReward::kRainbow;
    if (m_bPiecePending) {
        if (AWBoard* board = Board()) m_pTarget = board->GetNormalItemBoard();
    } else if (m_nKind == kFiveMoves) {
        // Added before any animation starts, so closing the box early cannot lose them.
        GrantMoves();
    }

    // All three sprite pointers are assigned again just below, before any return, so none keeps
    // pointing at a child removed here.
    removeAllChildrenWithCleanup(true);
    m_pPrize = failkit::AddSprite(this, AWPopupReward::PictureOf(m_nKind, m_nColorIndex), {0.f, 24.f}, 1);
    if (m_pPrize) m_pPrize->setVisible(false);
    m_pClosedBox = failkit::AddSprite(this, "reward_box_close.png", kBoxAt, 0);
    m_pOpenBox = failkit::AddSprite(this, "reward_box_open.png", kBoxAt, 0);
    if (m_pOpenBox) {
        // Both boxes are anchored at the bottom middle and stand on kBoxAt, so swapping them does
        // not shift the base.
        m_pOpenBox->setAnchorPoint({0.5f, 0.f});
        m_pOpenBox->setVisible(false);
    }
    // The opening runs as an action of the closed box. Without that sprite nothing would call
    // StartDelivery, so it is called directly.
    if (!m_pClosedBox) {
        StartDelivery();
        return;
    }
    m_pClosedBox->setAnchorPoint({0.5f, 0.f});
    m_pClosedBox->setScale(2.f);
    m_pClosedBox->setOpacity(0);
    // The two actions run together and the longer one sets the time: the fade ends at 0.2 s, and
    // delivery starts at 0.3 s.
    m_pClosedBox->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::FadeIn::create(0.2f), eng::ScaleTo::create(0.3f, 1.f)),
                              eng::CallFunc::create([this] { StartDelivery(); })));
}

void AWPopupBomulBox::StartDelivery() {
    if (m_pClosedBox) m_pClosedBox->setVisible(false);
    if (m_pOpenBox) m_pOpenBox->setVisible(true);
    if (!m_pPrize) {
        // Nothing to fly: the prize still arrives.
        if (m_nKind == kFiveMoves) {
            CountMoves(1);
        } else {
            PlacePiece(m_pTarget);
            CloseBox();
        }
        return;
    }
    m_pPrize->setVisible(true);
    m_pPrize->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(1.f, kRiseTo), eng::ScaleTo::create(1.f, 2.f)),
        eng::CallFunc::create([this] { m_nKind == kFiveMoves ? DeliverMoves() : DeliverPiece(); })));
}

void AWPopupBomulBox::Fly(const eng::Vec2& target, std::function<void()> arrived) {
    AWPlayBoardEffect("object_down");
    if (m_pOpenBox) m_pOpenBox->runAction(eng::FadeOut::create(0.3f));
    const eng::Vec2 start = m_pPrize->getPosition();
    // The path is for show: it draws from the effects' generator, so that the board's
    // next pieces do not depend on whether the flight ran.
    float d = Effect_Float(50.f, 70.f);
    // The curve leans to the target's side. With start (0, 100), a target at x = -150, d = 60 and
    // h = 110, the first control point is (-60, 210); the second is the target itself.
    if (start.x > target.x) d = -d;
    const float h = Effect_Float(100.f, 130.f);
    const float rate = Effect_Float(1.7f, 2.f);
    const eng::BezierConfig path{start + eng::Vec2(d, h), target, target};
    m_pPrize->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::EaseIn::create(eng::BezierTo::create(0.5f, path), rate),
                                                 eng::ScaleTo::create(0.5f, 1.f)),
                              eng::CallFunc::create(std::move(arrived))));
}

void AWPopupBomulBox::DeliverPiece() {
    AWBoard* board = Board();
    // The rise took a second, in which the cell may have stopped being normal, so another is
    // picked before the flight is aimed.
    if (board && m_pTarget && !board->IsNormalItemCell(m_pTarget)) m_pTarget = board->GetNormalItemBoard();
    if (!board || !m_pTarget) {
        PlacePiece(nullptr);
        CloseBox();
        return;
    }
    const eng::Vec3 at = m_pTarget->GetPos();
    // The cell's position is in the board's space and the prize is a child of this popup, so it
    // goes through world space.
    const eng::Vec2 target = convertToNodeSpace(board->convertToWorldSpace({at.x, at.y}));
    Fly(target, [this] {
        PlacePiece(m_pTarget);
        CloseBox();
    });
}

void AWPopupBomulBox::PlacePiece(AWCell* cell) {
    failkit::Remove(m_pPrize);
    if (!m_bPiecePending) return;
    // Cleared before placing, because CloseBox leads to Close, which calls this again. If the
    // board is gone the piece is dropped here, not kept for later.
    m_bPiecePending = false;
    AWBoard* board = Board();
    if (!board) return;
    // The cell may have changed under the flight: the piece only ever replaces a normal one.
    if (!board->IsNormalItemCell(cell)) cell = board->GetNormalItemBoard();
    if (cell) {
        AWPlayBoardEffect("star1");
        // The index is the colour value minus one, so index 2 gives colour 3. A rainbow ignores
        // the index and is made with RED.
        const ColorType color =
            m_nKind == AWPopupReward::kRainbow ? ColorType::RED : static_cast<ColorType>(m_nColorIndex + 1);
        cell->GenItem(false, PieceOf(m_nKind), color, 0, false, false, false, false, 0);
        AWParticleNormal::PlayAt(EffectKind::ItemChange, board->m_GameField, board, cell->GetPos());
        cell->m_MatchCheck = true;
    }
    // A board waiting for a move examines the piece now; one in the middle of a turn finds the
    // marked cell at its mission step, and a stage that has ended keeps the piece for a continue.
    if (board->m_MatchState == MatchState::Playing && board->m_StepType == StepType::Wait)
        board->SetStep(StepType::Matching);
}

void AWPopupBomulBox::DeliverMoves() {
    // If the game screen or its label is missing, the prize flies to the popup's origin and the
    // count still follows.
    eng::Vec2 target{0.f, 0.f};
    const AWUIGame* game = Game();
    if (game && game->m_pMoveLabel && game->m_pMoveLabel->getParent()) {
        const eng::Node* label = game->m_pMoveLabel;
        target = convertToNodeSpace(label->getParent()->convertToWorldSpace(label->getPosition()));
    }
    Fly(target, [this] {
        failkit::Remove(m_pPrize);
        AWPlayBoardEffect("star1");
        AWPlayBoardEffect("bonus_time");
        CountMoves(1);
    });
}

void AWPopupBomulBox::GrantMoves() {
    if (AWTableStage* record = MovesRecord(Board() != nullptr))
        record->limit_Move = stagebounds::AddMoves(record->limit_Move, kMoreMoves);
}

// Shows one more move per call and schedules the next. If the limit went from 12 to 17, step 1
// shows 17 - 5 + 1 = 13 and step 5 shows 17, then closes the box. The limit itself is not changed
// here.
void AWPopupBomulBox::CountMoves(int step) {
    AWTableStage* record = MovesRecord(Board() != nullptr);
    if (!record) {
        CloseBox();
        return;
    }
    // The moves are in already; the label counts up to them from where it stood.
    m_bMovesShown = step == kMoreMoves;
    if (AWUIGame* game = Game())
        game->MoveLimitSetting_Bonus(std::max(0, record->limit_Move - kMoreMoves + step));
    if (step == kMoreMoves) {
        CloseBox();
        return;
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kMoveStep),
                                    eng::CallFunc::create([this, step] { CountMoves(step + 1); })));
}

void AWPopupBomulBox::ShowMoves() {
    AWTableStage* record = MovesRecord(Board() != nullptr);
    AWUIGame* game = Game();
    if (record && game) game->MoveLimitSetting(record->limit_Move);
}

void AWPopupBomulBox::CloseBox() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::BomulBox);
}

// The prize is settled first, while m_pTarget and the noted board still hold. A second call adds
// nothing to the stage, since the piece is no longer pending and the moves are marked as shown.
void AWPopupBomulBox::Close() {
    // Closed before the prize arrived (the back key, a popup that does not stack, the stage's
    // end): it arrives now, without its show.
    PlacePiece(m_pTarget);
    if (!m_bMovesShown) ShowMoves();
    m_bMovesShown = true;
    m_pTarget = nullptr;
    // The flight runs on the prize sprite and the count on the popup itself, so the children and
    // the popup's own actions both have to be ended, or a callback could run after closing.
    removeAllChildrenWithCleanup(true);
    m_pPrize = m_pClosedBox = m_pOpenBox = nullptr;
    stopAllActions();
    AWPopupBase::Close();
}

void AWPopupBomulBox::Close_After() {
    AWUISystem* screens = AWUISystem::GetPtr();
    // The banner returns only if the player stays in the game screen, not when it is being left.
    if (!screens || screens->m_bLeaveGame || screens->GetCurState() != UIState::Game) return;
    if (AWUIGame* game = Game()) game->Show_Banner_ex();
}
