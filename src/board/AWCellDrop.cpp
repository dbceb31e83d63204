// The fill: pieces fall along each cell's own gravity, enter at the top of a
// spawn line, pass warps and slide in diagonally where nothing comes from above.
#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "pieces/AWBlock.h"
#include "pieces/AWItemDrop.h"
#include "pieces/AWPanel.h"
#include "tables/AWTableStage.h"

namespace {
constexpr int kWarpZOrder = -75;
}

bool AWCell::HasFixedBlocker() const {
    return std::any_of(m_Panels.begin(), m_Panels.end(),
                       [](const AWPanel* p) { return !p->m_bItemExist && !p->m_bDestory; });
}

eng::Vec3 AWCell::DownstreamPos() const { return m_Pos * 2.f - UpstreamPos(); }

void AWCell::ItemDrop(AWCell* from, bool side) {
    if (!from || !from->m_Item) return;
    m_Item = from->m_Item;
    from->m_Item = nullptr;
    m_Item->m_Cell = this;
    ItemDropAnim(false, side);
}

void AWCell::ItemDropAnim(bool spawned, bool side) {
    if (!m_Item) return;
    m_DropAnim = true;
    AWBlock* piece = m_Item;
    m_DropLife = piece->m_Life;
    // Two pointers fit the callback's own storage: no allocation per fall.
    piece->Co_DropAnim(m_Pos, spawned, side, this, 0, [this, piece] {
        // A piece that left the cell meanwhile no longer speaks for it.
        if (!Holds(piece, m_DropLife)) return;
        m_MatchCheck = true;
        m_DropAnim = false;
    });
}

bool AWCell::DropItemRow(AWCell* below) {
    if (HasFixedBlocker()) return false;
    if (m_WarpIn && below != m_WarpOutCell) return false;
    AWCell* source = m_WarpOut ? m_WarpInCell : WalkPastHoles(SQR_DIR::Top);
    m_DropTopCell = source;
    m_DropFilled = false;
    m_DropChain = false;

    if (m_Item || !IsPanelItemExist()) {
        if (source) source->DropItemRow(this);
        m_DropFilled = true;
    } else if (!source) {
        m_DropFilled = TopSpawnItem();
    } else {
        if (CreatorSpawnItem(source)) {
            m_DropFilled = true;
        } else if (source->IsNowItemDrop()) {
            ItemDrop(source, false);
            m_DropFilled = true;
        }
        m_DropChain = source->DropItemRow(this);
        if (!m_DropChain && !m_Item) {
            AWCell* side = SideDrop(this);
            m_SideDropCell = side;
            if (side && side->CheckLastDrop()) {
                ItemDrop(side, true);
                m_DropFilled = true;
            } else if (!side && !m_WarpIn) {
                AWCell* top = Top(false);
                if (top && top->HasEmptyPanel()) {
                    AWCell* left = TopLeft(false);
                    AWCell* right = TopRight(false);
                    if (left && left->m_CreatorEmpty) m_DropFilled = TopSpawnItem();
                    if (!m_DropFilled && right && right->m_CreatorEmpty) m_DropFilled = TopSpawnItem();
                }
            }
        }
    }
    bool result = m_DropFilled || m_DropChain;
    if (m_Item && !m_Item->m_bDrop) result = false;
    if (IsWarpUsedUp() || !IsPanelItemExist() || !IsPanelItemDrop()) result = false;
    return result;
}

bool AWCell::TopSpawnItem() {
    const AWTableStage* stage = m_TableStage;
    const int line = m_DropDir <= 1 ? X : Y;
    if (!stage || line < 0 || line >= AWTableStage::kLines || !stage->defaultSpawnLine[line]) return false;
    AWBlock* piece = nullptr;
    if (m_Board && m_Board->m_bNextColors && !m_Board->m_NextColors.empty()) {
        piece = GenItem(false, BlockType::Normal, static_cast<ColorType>(m_Board->m_NextColors.front()), 0,
                        true, false, false, false, 0);
        m_Board->m_NextColors.erase(m_Board->m_NextColors.begin());
        if (m_Board->m_NextColors.empty()) m_Board->m_bNextColors = false;
    } else {
        // Food, spiral, donut and the other spawned kinds join with their pieces.
        piece = GenItem(false, BlockType::Normal, ColorType::Rnd, 0, true, false, false, false, 0);
    }
    if (!piece) return false;
    ItemDropAnim(true, false);
    return true;
}

bool AWCell::CreatorSpawnItem(AWCell* source) {
    if (!source) return false;
    if (m_WarpOut && source == m_WarpInCell) {
        if (!source->IsNowItemDrop()) return false;
        WarpOutItemCreate(source);
        WarpInItemDestroy(source);
        return true;
    }
    if (source->m_CreatorEmpty) return TopSpawnItem();
    const bool creator = source->m_Creator_Food || source->m_Creator_Sprial || source->m_Creator_TimeBomb ||
                         source->m_Creator_Food_Sprial || source->m_Creator_Food_TimeBomb ||
                         source->m_Creator_Sprial_TimeBomb || source->m_Creator_Key ||
                         source->m_Creator_Key_Food || source->m_Creator_Key_TimeBomb;
    if (!creator) return false;
    // Until the special kinds exist every creator falls back to its normal piece.
    if (!GenItem(false, BlockType::Normal, ColorType::Rnd, 0, true, false, false, false, 0)) return false;
    ItemDropAnim(true, false);
    return true;
}

AWCell* AWCell::SideDrop(AWCell* cell) {
    if (!cell) return nullptr;
    const bool leftFirst = cell->m_SideDropDir == SQR_DIR::TopLeft;
    AWCell* first = leftFirst ? cell->TopLeft(false) : cell->TopRight(false);
    AWCell* second = leftFirst ? cell->TopRight(false) : cell->TopLeft(false);
    if (first && first->IsNowItemDrop()) return first;
    if (second && second->IsNowItemDrop()) {
        cell->m_SideDropDir = leftFirst ? SQR_DIR::TopRight : SQR_DIR::TopLeft;
        return second;
    }
    return nullptr;
}

void AWCell::WarpOutItemCreate(AWCell* src) {
    AWBlock* old = src ? src->m_Item : nullptr;
    if (!old) return;
    const BlockType type = old->m_BlockType;
    const ColorType color = old->m_ColorType;
    AWBlock* piece = GenItem(false, type, color, old->m_Value, false, false, true, false, 0);
    if (!piece) return;
    piece->m_ItemDrop->Copy(old->m_ItemDrop);
    piece->m_WarpCount = old->m_WarpCount + 1;
    piece->SetPos(UpstreamPos());
    m_SaveZOrder = piece->getLocalZOrder();
    piece->setLocalZOrder(kWarpZOrder);
    m_DropAnim = true;
    const unsigned life = piece->m_Life;
    piece->Co_DropAnim(m_Pos, false, false, this, 1, [this, piece, life] {
        // Only the piece the warp made may settle the cell.
        if (!Holds(piece, life)) return;
        m_MatchCheck = true;
        m_DropAnim = false;
        piece->StopDrop();
        piece->SetPos(m_Pos);
        piece->setLocalZOrder(m_SaveZOrder);
    });
}

void AWCell::WarpInItemDestroy(AWCell* src) {
    AWBlock* piece = src ? src->m_Item : nullptr;
    if (!piece) return;
    src->m_Item = nullptr;
    piece->SetPos(src->m_Pos);
    piece->setLocalZOrder(kWarpZOrder);
    const unsigned life = piece->m_Life;
    piece->Co_DropAnim(src->DownstreamPos(), false, false, src, AWItemDrop::kModeWarpIn, [this, piece, life] {
        m_DropAnim = false;
        // The sinking piece belongs to no cell any more; give it back once, unless the pool already reused
        // it.
        if (piece->m_Life == life && !piece->m_destory_call) piece->Destroy();
    });
}
