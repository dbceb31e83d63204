// The cell's piece: placing one, and the walks along the gravity chains.
#include <bitset>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"

namespace {
// Places pieces in the cell and answers questions about the chain it belongs to. GenItem is the
// way in for a new piece: it retires the old one, takes another from the block manager and sets it
// at rest or growing in from upstream. The walks follow each cell's own gravity, so they can turn
// corners or even close on themselves; each is bounded by kMaxWalk. The fill uses their answers to
// pick a source and to decide whether a diagonal slide is allowed.
constexpr float kGrowFrom = 0.3f;
}

// The point one cell back against the fall: direction 0 enters from +y, 1 from -y, 2 from -x and 3
// from +x. Any other value gives the cell's own position, so the fall has no length.
eng::Vec3 AWCell::UpstreamPos() const {
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    switch (m_DropDir) {
        case 0:
            return m_Pos + eng::Vec3{0.f, geometry->m_fCellHeight, 0.f};
        case 1:
            return m_Pos - eng::Vec3{0.f, geometry->m_fCellHeight, 0.f};
        case 2:
            return m_Pos - eng::Vec3{geometry->m_fCellWidth, 0.f, 0.f};
        case 3:
            return m_Pos + eng::Vec3{geometry->m_fCellWidth, 0.f, 0.f};
        default:
            return m_Pos;
    }
}

AWBlock* AWCell::GenItem(bool initFirst, BlockType type, ColorType color, int value, bool animate,
                         bool showScore, bool initLast, bool useScore, int score) {
    if (type == BlockType::None) return nullptr;
    if (m_Item) {
        // A jelly bear that turns back into a normal piece is no catch.
        if (!(type == BlockType::Normal && m_Item->m_BlockType == BlockType::JellyBear))
            m_Item->MissionApply();
        m_Item->Destroy();
        m_Item = nullptr;
    }
    // The old piece's landing callback is turned away by Holds and will not clear this flag, so it
    // is cleared here.
    m_DropAnim = false;
    AWBlock* piece = m_BlockMgr ? m_BlockMgr->CreateItem(type) : nullptr;
    if (!piece) return nullptr;
    m_Item = piece;
    piece->Init(initFirst, this, type, color, value, initLast);
    if (!animate) {
        piece->SetPos(m_Pos);
    } else {
        piece->SetPos(UpstreamPos());
        piece->m_CreateAnim = true;
        piece->setScale(kGrowFrom);
        piece->runAction(
            eng::Sequence::create(eng::ScaleTo::create(m_CreateAnimTime, 1.f),
                                  eng::CallFunc::create([piece] { piece->m_CreateAnim = false; })));
    }
    if (showScore && m_Board) {
        // The piece's own colour: a drawn one (Rnd) is known only now.
        const int points = useScore ? score : piece->m_CreateScore;
        if (points > 0) m_Board->ScoreTextShow(points, this, piece->m_ColorType);
    }
    return piece;
}

// Unlike GenItem, this leaves m_Item alone; the caller receives a piece that the cell does not yet
// hold.
AWBlock* AWCell::CreateItem(BlockType type, ColorType color) {
    AWBlock* piece = m_BlockMgr ? m_BlockMgr->CreateItem(type) : nullptr;
    if (!piece) return nullptr;
    piece->Init(false, this, type, color, 0, false);
    piece->SetPos(m_Pos);
    return piece;
}

bool AWCell::IsWarpUsedUp() const {
    // With a limit of 3, a piece that has warped three times stays in the entrance.
    return m_WarpIn && m_Item && m_Board && m_Item->m_WarpCount >= m_Board->m_WarpInCnt;
}

AWCell* AWCell::WalkPastHoles(SQR_DIR dir) const {
    std::bitset<kMaxWalk> seen;
    // Cells are numbered nine to a row, so X 2, Y 3 is 29. The index must stay below kMaxWalk, or
    // the bitset throws. The start is marked too, so a ring that leads back to it also ends.
    seen.set(static_cast<size_t>(X + Y * 9));
    AWCell* cell = get(dir, false);
    // Directions of fall can form a ring through holes: a revisited cell ends the walk.
    for (int steps = 0; cell && steps < kMaxWalk; ++steps) {
        if (!cell->HasEmptyPanel()) return cell;
        const size_t index = static_cast<size_t>(cell->X + cell->Y * 9);
        if (seen.test(index)) return nullptr;
        seen.set(index);
        cell = cell->get(dir, false);
    }
    return nullptr;
}

AWCell* AWCell::GetTopBoard() const {
    if (m_WarpOut) return m_WarpInCell;
    return WalkPastHoles(SQR_DIR::Top);
}

// True when a piece here has come to rest. An occupied cell below does not settle it: if the cell
// after that is empty, the whole column will still move and the answer is false.
bool AWCell::CheckLastDrop() const {
    const AWCell* cell = m_WarpIn ? m_WarpOutCell : Bottom(false);
    for (int steps = 0; cell && steps < kMaxWalk; ++steps) {
        if (cell->HasEmptyPanel()) {
            if (!cell->m_Item && cell->IsPanelItemExist()) return false;
        } else {
            if (cell->m_Item && (!cell->m_Item->m_bDrop || cell->IsWarpUsedUp())) return true;
            if (!cell->IsPanelItemExist() || !cell->IsPanelItemDrop()) return true;
            // A bursting cell counts as closed for now, although its piece is about to go.
            if (cell->m_ItemBrusting) return true;
            if (!cell->m_Item) return false;
        }
        // The chain goes on to the neighbour that takes its pieces from this cell.
        const AWCell* next = nullptr;
        for (SQR_DIR dir : {SQR_DIR::Left, SQR_DIR::Right, SQR_DIR::Bottom}) {
            const AWCell* candidate = cell->get(dir, false);
            if (candidate && candidate->Top(false) == cell) {
                next = candidate;
                break;
            }
        }
        cell = next;
    }
    // The end of the chain, or of the step limit, counts as a floor.
    return true;
}
