/*
 * Implements four cages that hold a cell's piece and lose a layer per hit. Three of them share one
 * path, LoseLayer and then LayerHit with an effect argument. The bottle cage scores and reports by
 * itself, because it can also be hit by a key that flies in without a burst on its cell. Its place
 * in the board's m_BottleCages decides whether such a key still counts and whether new keys may
 * spawn.
 */
#include "pieces/AWCagePanels.h"

#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/Ease.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWKeyBlock.h"
#include "pieces/AWPanelManager.h"

namespace {
// Growing and shrinking take this long each, together the 0.7 seconds of kFlightSeconds. Change
// both together, or the scaling no longer ends on arrival.
constexpr float kKeyGrow = 0.35f;

// The lolly and indirect cages break into a bigger burst when their last layer goes.
int LastLayerArg(int left) { return left > 0 ? 2 : 1; }

}  // namespace

// Lolly cage --------------------------------------------------------------------------

bool AWLollyCagePanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    SetLayerFrames("cage_", 3);
    m_SpriteName = "cage_1.png";
    SetScores(60, 61);
    SetFlags({.itemExist = true, .itemMatch = true, .brust = true, .destory = true, .togetherMission = true});
    return true;
}

void AWLollyCagePanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetSprite(m_Defence);
    if (cell) setRotation(GravityRotation(cell->m_DropDir));
}

void AWLollyCagePanel::Brust(AWCell*, const BrustCallback& done) {
    LoseLayer();
    LayerHit(EffectKind::LollyCage, LastLayerArg(m_Defence), "cage_destroy", done);
}

void AWLollyCagePanel::MissionApply() { Report(MissionType::OrderN, MissionKind::LollyCage); }

// Ice cage ------------------------------------------------------------------------------

bool AWIceCagePanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    // Emptying the list first keeps a repeated init from adding the pictures twice.
    m_SpriteList.clear();
    m_SpriteList.Add("ice cage_1.png");
    m_SpriteList.Add("ice cage_2.png");
    m_SpriteName = "ice cage_1.png";
    SetScores(51, 52);
    SetFlags(
        {.itemExist = true, .brust = true, .destory = true, .arountBrust = true, .togetherMission = true});
    return true;
}

void AWIceCagePanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetSprite(m_Defence);
}

void AWIceCagePanel::Brust(AWCell*, const BrustCallback& done) {
    LoseLayer();
    // The effect gets the layers left after the hit: a two-layer cage passes 1 on the first hit
    // and 0 on the last.
    LayerHit(EffectKind::IceCage, m_Defence, "ice_crush", done);
}

void AWIceCagePanel::MissionApply() { Report(MissionType::OrderN, MissionKind::IceCage); }

// Indirect cage -------------------------------------------------------------------------

bool AWIndirectCagePanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteList.clear();
    m_SpriteList.Add("down_cage.png");
    m_SpriteName = "down_cage.png";
    SetScores(56, 57);
    // itemDrop is set here and on none of the other cages. togetherMission is left out, in line
    // with the missing MissionApply override.
    SetFlags({.itemExist = true, .itemDrop = true, .itemMatch = true, .brust = true, .destory = true});
    return true;
}

void AWIndirectCagePanel::Init(AWCell* cell, PanelType type, int defence, int value,
                               const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetSprite(m_Defence);
    if (cell) setRotation(GravityRotation(cell->m_DropDir));
}

void AWIndirectCagePanel::Brust(AWCell*, const BrustCallback& done) {
    LoseLayer();
    // LastLayerArg runs after the layer is gone, so it gives 2 while layers remain and 1 for the
    // hit that takes the last.
    LayerHit(EffectKind::IndirectCage, LastLayerArg(m_Defence), "cage_destroy", done);
}

// Bottle cage ---------------------------------------------------------------------------

bool AWBottleCagePanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    SetLayerFrames("bottle_", 6);
    m_SpriteName = "bottle_1.png";
    SetScores(33, 34);
    SetFlags({.itemExist = true, .brust = true, .destory = true, .togetherMission = true});
    return true;
}

void AWBottleCagePanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetSprite(m_Defence);
    // The pool reuses cages, so each placement gets a new number, by which a key in flight can
    // tell this placement from an earlier one.
    ++m_Placement;
}

void AWBottleCagePanel::MissionApply() { Report(MissionType::OrderN, MissionKind::Bottle); }

void AWBottleCagePanel::LoseBottleLayer() {
    // Played before LoseLayer, so the effect gets the number of the layer being broken: the first
    // hit on a six-layer cage passes 6. The ice cage passes the layers left instead.
    PlayBreak(EffectKind::Bottle, m_Defence);
    LoseLayer();
    AWPlayBoardEffect("cage_destroy");
    if (m_Board) m_Board->ScoreTextShow(m_DestoryScore, m_Cell, ColorType::None);
    MissionApply();
}

void AWBottleCagePanel::Brust(AWCell*, const BrustCallback& done) {
    LoseBottleLayer();
    if (m_Defence <= 0) Open(false);
    // Scored and reported already: the cell only frees itself for its next panel hit.
    BrustUnchanged(done);
}

void AWBottleCagePanel::Open(bool byKey) {
    AWCell* cell = m_Cell;
    if (!cell || !m_Board) return;
    cell->m_MatchCheck = true;
    std::vector<AWPanel*>& cages = m_Board->m_BottleCages;
    // The cage has to leave the list before the empty test below, or the last cage would still
    // find itself there. IsCreate also reads this list and stops spawning keys once it is empty.
    cages.erase(std::remove(cages.begin(), cages.end(), this), cages.end());
    // Only a key that opens the last cage turns the keys left on the board into plain pieces.
    if (byKey && cages.empty() && m_BlockManager &&
        m_BlockManager->m_OnBoardCount[AWBlockManager::kKey] >= 1) {
        // Each key on the board is replaced by a normal piece of its own colour. The count test
        // above spares the scan when there is no key.
        for (AWCell* other : m_Board->m_Cells)
            if (auto* key = dynamic_cast<AWKeyBlock*>(other->m_Item))
                other->GenItem(false, BlockType::Normal, key->m_ColorType, 0, false, false, false, false, 0);
    }
    cell->PanelDestroy(this);
}

void AWBottleCagePanel::BottleBrust(AWKeyBlock* key) {
    // The colour and cell are taken from the key now, so the flight does not depend on the
    // bursting piece.
    if (key && key->m_Cell) Co_BottleBrust(key->m_ColorType, key->m_Cell);
}

void AWBottleCagePanel::Co_BottleBrust(ColorType color, AWCell* keyCell) {
    // The arrival runs later, when the cage may have left its board, so it uses these copies
    // rather than the cage's members.
    AWPanelManager* manager = m_PanelManager;
    AWBoard* board = m_Board;
    if (!keyCell || !m_Cell || !manager || !board) return;
    AWBlock* flying = keyCell->CreateItem(BlockType::Key, color);
    if (!flying) return;
    // Raises the key above pieces at the usual order of 0.
    flying->setLocalZOrder(1);
    // Every StartFlight needs its EndFlight, so the null checks all come before this call.
    manager->StartFlight(flying, m_Cell);
    const eng::Vec3 to = m_Cell->GetPos();
    auto arrive = [manager, board, flying, color, cage = this, placement = m_Placement] {
        // Ends the flight before the cage is checked, so a key that lands nowhere still closes it.
        manager->EndFlight(flying);
        // A key whose cage opened meanwhile lands nowhere, even when the pool has placed that cage again.
        const std::vector<AWPanel*>& cages = board->m_BottleCages;
        // The number catches a cage placed again: a key sent at placement 3 is dropped when the
        // cage is at 4. The list search catches one that has opened but not been placed since.
        if (cage->m_Placement == placement && std::find(cages.begin(), cages.end(), cage) != cages.end())
            cage->KeyArrives(color);
    };
    // Three actions run side by side: growing to 1.5, a wait followed by shrinking to 0.9, and the
    // move, which ends by calling arrive.
    flying->runAction(eng::Spawn::create(
        eng::EaseCubicOut::create(eng::ScaleTo::create(kKeyGrow, 1.5f)),
        eng::Sequence::create(eng::DelayTime::create(kKeyGrow),
                              eng::EaseCubicIn::create(eng::ScaleTo::create(kKeyGrow, 0.9f))),
        eng::Sequence::create(eng::MoveTo::create(kFlightSeconds, {to.x, to.y}),
                              eng::CallFunc::create(std::move(arrive)))));
}

// Does the work of Brust without BrustUnchanged, since no hit on the cell is waiting for an
// answer. Passing true lets the last cage turn the leftover keys plain.
void AWBottleCagePanel::KeyArrives(ColorType color) {
    PlayBreak(EffectKind::Key, static_cast<int>(color));
    LoseBottleLayer();
    if (m_Defence <= 0) Open(true);
}
