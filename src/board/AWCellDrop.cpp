// The fill: pieces fall along each cell's own gravity, enter at the top of a
// spawn line, pass warps and slide in diagonally where nothing comes from above.
#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "board/AWMission.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWItemDrop.h"
#include "pieces/AWPanel.h"
#include "tables/AWStageChecks.h"
#include "tables/AWTableStage.h"

namespace {
// Fills the board by pulling: a walk starts at a low cell, takes a piece from the cell it is fed
// by, then continues into that cell, which now has room itself. Each step tries the sources in
// turn: warp or creator, the piece above, and a diagonal slide if the chain above yields nothing.
// A piece changes cell at once and its animation follows, so m_Item describes the board ahead of
// the picture, and m_DropAnim marks the cells still in motion. Panel answers are cached per board
// epoch because the walks ask for them constantly.
constexpr int kWarpZOrder = -75;
}

bool AWCell::HasFixedBlocker() const {
    return std::any_of(m_Panels.begin(), m_Panels.end(),
                       [](const AWPanel* p) { return !p->m_bItemExist && !p->m_bDestory; });
}

// The mirror image of UpstreamPos about the cell: with the centre at y 100 and the upstream point
// at 180, this gives 20.
eng::Vec3 AWCell::DownstreamPos() const { return m_Pos * 2.f - UpstreamPos(); }

void AWCell::ItemDrop(AWCell* from, bool side) {
    if (!from || !from->m_Item) return;
    m_Item = from->m_Item;
    // The donor is emptied before any animation starts, so the walk can refill it in the same
    // pass.
    from->m_Item = nullptr;
    m_Item->m_Cell = this;
    ItemDropAnim(false, side);
}

void AWCell::ItemDropAnim(bool spawned, bool side) {
    if (!m_Item) return;
    m_DropAnim = true;
    AWBlock* piece = m_Item;
    // Kept in a member to keep the closure small. It describes the latest fall into this cell;
    // Holds rejects a callback whose piece has since gone.
    m_DropLife = piece->m_Life;
    // Two pointers fit the callback's own storage: no allocation per fall.
    piece->Co_DropAnim(m_Pos, spawned, side, this, 0, [this, piece] {
        // A piece that left the cell meanwhile no longer speaks for it.
        if (!Holds(piece, m_DropLife)) return;
        m_MatchCheck = true;
        m_DropAnim = false;
    });
}

const AWCell::DropFacts& AWCell::Facts() const {
    // Without a board nothing tells the cell of a change: it asks every time.
    const uint64_t epoch = m_Board ? m_Board->PanelEpoch() : 0;
    // Epoch 0 never counts as a hit. With a board, a change to the panels or the chain shows here
    // only after PanelEpoch has moved on.
    if (epoch != 0 && m_DropFacts.epoch == epoch) return m_DropFacts;
    m_DropFacts.epoch = epoch;
    m_DropFacts.above = WalkPastHoles(SQR_DIR::Top);
    m_DropFacts.fixedBlocker = HasFixedBlocker();
    m_DropFacts.itemExist = IsPanelItemExist();
    m_DropFacts.itemDrop = IsPanelItemDrop();
    return m_DropFacts;
}

// Asks this cell, on behalf of the one below, to fill itself and the chain above it. False tells
// the caller that nothing is coming this way, which lets it try a diagonal slide.
bool AWCell::DropItemRow(AWCell* below, std::vector<AWCell*>* walked) {
    if (Facts().fixedBlocker) return false;
    // A warp entrance feeds its exit alone, not the cell that lies beneath it.
    if (m_WarpIn && below != m_WarpOutCell) return false;
    // Directions of fall (or warps) in a ring would walk it for ever: the ring ends where it closes.
    if (m_bDropWalking) return false;
    if (walked) walked->push_back(this);
    // Must be cleared again on every way out, or later walks would take this cell for a closed
    // ring; that is why the walk proper is a separate method with its own returns.
    m_bDropWalking = true;
    const bool dropped = DropItemRowWalk(walked);
    m_bDropWalking = false;
    return dropped;
}

// Takes from the source first and walks the source afterwards, so one pass shifts a whole column
// by one cell. With the lowest of three cells empty, it takes the middle piece, the middle takes
// the top one, and the top cell may spawn.
bool AWCell::DropItemRowWalk(std::vector<AWCell*>* walked) {
    AWCell* source = m_WarpOut ? m_WarpInCell : Facts().above;
    m_DropTopCell = source;
    m_DropFilled = false;
    m_DropChain = false;

    // An occupied cell, or one that cannot hold a piece, needs nothing itself but still passes the
    // walk upwards.
    if (m_Item || !Facts().itemExist) {
        if (source) source->DropItemRow(this, walked);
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
        m_DropChain = source->DropItemRow(this, walked);
        if (!m_DropChain && !m_Item) {
            AWCell* side = SideDrop(this);
            m_SideDropCell = side;
            // The diagonal piece is taken only when its own way down is closed; otherwise it would
            // leave a column in which it could still fall.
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
    // Whatever was filled, a cell whose piece cannot move on reports false, so the cell below does
    // not wait for it.
    if (m_Item && !m_Item->m_bDrop) result = false;
    if (IsWarpUsedUp() || !Facts().itemExist || !Facts().itemDrop) result = false;
    return result;
}

// The order of the questions is the priority: if both a spiral and a key are due, the spiral is
// made and the key is not asked about.
BlockType AWCell::SpawnKind() {
    if (!m_BlockMgr) return BlockType::Normal;
    if (m_BlockMgr->IsCreateSpiral(this, true)) return BlockType::Spiral;
    if (m_BlockMgr->IsCreateDonut(this)) return BlockType::Donut;
    if (m_BlockMgr->IsCreateTimeBomb(this, true)) return BlockType::TimeBomb;
    if (m_BlockMgr->IsCreateMystery(this)) return BlockType::Mystery;
    if (m_BlockMgr->IsCreateChameleon(this)) return BlockType::Chameleon;
    if (m_BlockMgr->IsCreateKey(this, true)) return BlockType::Key;
    return BlockType::Normal;
}

namespace {
// Spirals and donuts have no colour; every other spawned piece draws one.
ColorType SpawnColor(BlockType type) {
    return type == BlockType::Spiral || type == BlockType::Donut ? ColorType::None : ColorType::Rnd;
}
}  // namespace

bool AWCell::TopSpawnItem() {
    const AWTableStage* stage = m_TableStage;
    const int line = m_DropDir <= 1 ? X : Y;
    if (!stage || line < 0 || line >= AWTableStage::kLines || !stage->defaultSpawnLine[line]) return false;
    AWBlock* piece = nullptr;
    // Queued colours come before mission food and random kinds. Each spawn uses up the front
    // entry, and the flag falls with the last one.
    if (m_Board && m_Board->m_bNextColors && !m_Board->m_NextColors.empty()) {
        piece = GenItem(false, BlockType::Normal, static_cast<ColorType>(m_Board->m_NextColors.front()), 0,
                        true, false, false, false, 0);
        m_Board->m_NextColors.erase(m_Board->m_NextColors.begin());
        if (m_Board->m_NextColors.empty()) m_Board->m_bNextColors = false;
    } else if (m_Mission && m_Mission->CreatFoodItem(this, true)) {
        piece = m_Item;
    } else {
        const BlockType type = SpawnKind();
        piece = GenItem(false, type, SpawnColor(type), 0, true, false, false, false, 0);
    }
    if (!piece) return false;
    ItemDropAnim(true, false);
    return true;
}

// Only the first creator flag that is on is consulted. For m_Creator_Key_Food a key is tried, then
// food, and if neither is due the result is Normal; None means that no flag is on. madeFood tells
// the caller that the mission has already placed the piece.
BlockType AWCell::CreatorKind(const AWCell* source, bool& madeFood) {
    madeFood = false;
    // Each creator tries its kinds in its own order; the first that is due wins.
    struct Try {
        bool on;
        BlockType kinds[2];
    };
    const Try tries[] = {
        {source->m_Creator_Food, {BlockType::Misson_Food1, BlockType::None}},
        {source->m_Creator_Sprial, {BlockType::Spiral, BlockType::None}},
        {source->m_Creator_TimeBomb, {BlockType::TimeBomb, BlockType::None}},
        {source->m_Creator_Food_Sprial, {BlockType::Misson_Food1, BlockType::Spiral}},
        {source->m_Creator_Food_TimeBomb, {BlockType::Misson_Food1, BlockType::TimeBomb}},
        {source->m_Creator_Sprial_TimeBomb, {BlockType::Spiral, BlockType::TimeBomb}},
        {source->m_Creator_Key, {BlockType::Key, BlockType::None}},
        {source->m_Creator_Key_Food, {BlockType::Key, BlockType::Misson_Food1}},
        {source->m_Creator_Key_TimeBomb, {BlockType::Key, BlockType::TimeBomb}},
    };
    for (const Try& t : tries) {
        if (!t.on) continue;
        for (BlockType kind : t.kinds) {
            switch (kind) {
                case BlockType::Misson_Food1:
                    if (m_Mission && m_Mission->CreatFoodItem(this, false)) {
                        madeFood = true;
                        return kind;
                    }
                    break;
                case BlockType::Spiral:
                    if (m_BlockMgr && m_BlockMgr->IsCreateSpiral(this, false)) return kind;
                    break;
                case BlockType::TimeBomb:
                    if (m_BlockMgr && m_BlockMgr->IsCreateTimeBomb(this, false)) return kind;
                    break;
                case BlockType::Key:
                    if (m_BlockMgr && m_BlockMgr->IsCreateKey(this, false)) return kind;
                    break;
                default:
                    break;
            }
        }
        return BlockType::Normal;
    }
    return BlockType::None;
}

bool AWCell::CreatorSpawnItem(AWCell* source) {
    if (!source) return false;
    if (m_WarpOut && source == m_WarpInCell) {
        if (!source->IsNowItemDrop()) return false;
        // The exit must copy first, because WarpInItemDestroy takes the piece out of the entrance.
        WarpOutItemCreate(source);
        WarpInItemDestroy(source);
        return true;
    }
    if (source->m_CreatorEmpty) return TopSpawnItem();
    bool madeFood = false;
    const BlockType kind = CreatorKind(source, madeFood);
    if (kind == BlockType::None) return false;
    // Calling GenItem after food was made would report and destroy that food.
    if (!madeFood && !GenItem(false, kind, SpawnColor(kind), 0, true, false, false, false, 0)) return false;
    if (!m_Item) return false;
    for (AWPanel* panel : source->m_Panels)
        if (!AWCreatorKinds(panel->m_PanelType).empty()) {
            panel->AddAction();
            break;
        }
    ItemDropAnim(true, false);
    return true;
}

bool AWCell::CreatorSpawnItem_Side(AWCell* c) { return c && c->m_CreatorEmpty && TopSpawnItem(); }

// The side that gives a piece from second place becomes the first choice next time. If the
// preferred side can give, the preference stays as it is.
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

// A warp shows two pieces at once: a new one sliding into the exit and the old one sinking at the
// entrance. The copy carries kind, colour, value and drop state, and its warp count is one higher,
// which IsWarpUsedUp later compares with the board's limit.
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
    // The layer is lowered for the slide and restored on landing.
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
    // Detached at once, so the entrance can take its next piece while this one is still sinking.
    // MissionApply is not called here, since the piece lives on as its copy.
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
