/*
 * Bursts on the tree run as timed action sequences that hang one jewel, wait half a second and, at
 * four jewels, start a harvest. The harvest makes the stage's pieces, sends them to plain cells
 * after a delay and swaps them in together once the last has landed. m_JewelCount and m_bJewelBusy
 * carry the state between hits, while m_RewardItems holds the pieces from Harvest until
 * ReleaseRewards hands them back. The callbacks capture this, so the running actions must be
 * stopped before the panel returns to its pool.
 */
#include "pieces/AWJewelTreePanel.h"

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/Ease.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Sprite.h"
#include "pieces/AWBlock.h"
#include "services/AWObjectPool.h"
#include "tables/AWTableStage.h"

namespace {
struct JewelPlace {
    float x, y, scale;
};
// In hanging order. x and y divided by kUnit are shares of a cell: 0.126 / 0.72 = 0.175 of a
// cell's width to the right. The scale serves both the jewel and the reward piece that takes its
// place.
constexpr JewelPlace kJewels[4] = {
    {0.126f, 0.187f, 0.8f}, {0.867f, -0.294f, 0.75f}, {0.704f, 0.205f, 0.75f}, {-0.108f, -0.271f, 0.7f}};
constexpr float kUnit = 0.72f;
}  // namespace

bool AWJewelTreePanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteName = "jewel_tree.png";
    m_CreateScore = m_DestoryScore = 0;
    // The flags left out are off, so no piece stands on the tree, and a burst does not remove it.
    SetFlags({.brust = true, .arountBrust = true});
    const AWMatchDefine* g = AWMatchDefine::Instance();
    for (int i = 0; i < 4; ++i) {
        eng::Sprite* jewel = AWObjectPool::Instance()->GetSpriteHandle(
            "jewel_tree_" + std::to_string(i + 1) + ".png", this, "panel/");
        if (!jewel) return false;
        // The panel keeps its own reference, given up in the destructor. If a later jewel fails to
        // load, the destructor still releases those already stored, as the unfilled entries are
        // null.
        jewel->retain();
        jewel->setAnchorPoint({0.5f, 1.f});
        jewel->setLocalZOrder(2);
        jewel->setPosition(g->m_fCellWidth * kJewels[i].x / kUnit, g->m_fCellHeight * kJewels[i].y / kUnit);
        jewel->setVisible(false);
        m_JewelList[static_cast<size_t>(i)] = jewel;
    }
    return true;
}

AWJewelTreePanel::~AWJewelTreePanel() {
    for (eng::Sprite* jewel : m_JewelList)
        if (jewel) jewel->release();
}

void AWJewelTreePanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    const AWMatchDefine* g = AWMatchDefine::Instance();
    // Half a cell right and down from the top-left cell's centre is the corner where the four
    // cells of the block meet.
    if (m_Sprite) m_Sprite->setPosition(g->m_fCellWidth / 2.f, -g->m_fCellHeight / 2.f);
    // A pooled tree may come back with the state of its last use, so the busy mark, the rewards
    // and the jewels are all reset.
    m_bJewelBusy = false;
    ReleaseRewards();
    Jewel_Init();
}

void AWJewelTreePanel::Jewel_Init() {
    m_JewelCount = 0;
    for (eng::Sprite* jewel : m_JewelList)
        if (jewel) jewel->setVisible(false);
}

void AWJewelTreePanel::Brust(AWCell*, const BrustCallback& done) {
    // While a jewel is being hung, a further hit is answered at once and adds nothing, so its
    // caller is not kept waiting.
    if (m_bJewelBusy) {
        m_bBrustHit = false;
        if (done) done(false, this);
        return;
    }
    // The jewel shows at the sequence's first step, which marks the tree busy: hits that come
    // before it (two bursts beside the tree in one frame) each show a jewel of their own.
    runAction(eng::Sequence::create(eng::CallFunc::create([this] { ShowNextJewel(); }),
                                    eng::DelayTime::create(0.2f),
                                    eng::CallFunc::create([] { AWPlayBoardEffect("cre_candy2"); }),
                                    eng::DelayTime::create(0.3f), eng::CallFunc::create([this, done] {
                                        if (m_JewelCount >= 4) Harvest();
                                        // Cleared without waiting for the rewards to fly, so new
                                        // hits can already hang jewels for the next round.
                                        m_bJewelBusy = false;
                                        // A hit on the tree never counts for score or goals.
                                        m_bBrustHit = false;
                                        if (done) done(false, this);
                                    })));
}

void AWJewelTreePanel::ShowNextJewel() {
    m_bJewelBusy = true;
    // Two hits in one frame on a tree with three jewels both get here: the first raises the count
    // to 4 and the second stops. The sequence that ends first then harvests and resets the count
    // to 0, so the other does not harvest again.
    if (m_JewelCount >= 4) return;
    eng::Sprite* jewel = m_JewelList[static_cast<size_t>(m_JewelCount)];
    if (jewel) {
        jewel->setVisible(true);
        jewel->setScale(0.f);
        jewel->runAction(eng::ScaleTo::create(0.3f, kJewels[m_JewelCount].scale));
        if (m_Board)
            AWPlayBoardParticle(m_Board, EffectKind::JewelTree,
                                GetPos() + eng::Vec3{jewel->getPositionX(), jewel->getPositionY(), 0.f});
    }
    // Raised last, because the old count is the index of the jewel and of its scale above. A null
    // jewel is counted too.
    ++m_JewelCount;
}

void AWJewelTreePanel::Harvest() {
    // Done before the stage check, so the tree starts again from zero jewels even when there is no
    // stage table to pay out from.
    Jewel_Init();
    ReleaseRewards();
    if (!m_Cell || !m_Cell->m_TableStage) return;
    const AWMatchDefine* g = AWMatchDefine::Instance();
    for (size_t i = 0; i < 4; ++i) {
        const auto type = static_cast<BlockType>(m_Cell->m_TableStage->JewelTreeItem[i]);
        const auto color = static_cast<ColorType>(m_Cell->m_TableStage->JewelTreeItemColor[i]);
        AWBlock* piece = m_Cell->CreateItem(type, color);
        // A piece that could not be made is skipped, so m_RewardItems may hold fewer than four and
        // its indexes need not match the jewels'.
        if (!piece) continue;
        const eng::Sprite* jewel = m_JewelList[i];
        // A jewel is anchored at its top edge, so the piece is placed half a cell below the
        // jewel's position.
        const eng::Vec3 at =
            GetPos() + eng::Vec3{(jewel ? jewel->getPositionX() : 0.f),
                                 (jewel ? jewel->getPositionY() : 0.f) - g->m_fCellHeight / 2.f, 0.f};
        piece->SetPos(at);
        piece->StopDrop();
        piece->setScale(kJewels[i].scale);
        if (m_Board) AWPlayBoardParticle(m_Board, EffectKind::ItemChange, at);
        m_RewardItems.push_back(piece);
    }
    AWPlayBoardEffect("tm");
    runAction(eng::Sequence::create(eng::DelayTime::create(kSendDelay),
                                    eng::CallFunc::create([this] { SendRewards(); })));
}

void AWJewelTreePanel::SendRewards() {
    std::vector<AWCell*> targets;
    // Asks for one cell per piece. The targets must not outnumber the pieces, since Arrive waits
    // for as many landings as there are targets.
    if (m_Board) m_Board->GetNormalItemBoards(static_cast<int>(m_RewardItems.size()), targets);
    // With no plain piece left to replace, the harvest ends here instead of leaving its pieces hanging.
    if (targets.empty()) {
        ReleaseRewards();
        return;
    }
    AWPlayBoardEffect("blockchange");
    m_ArriveCount = 0;
    // With three targets for four pieces, the fourth stays where it hangs until Arrive releases
    // the whole list.
    for (size_t i = 0; i < targets.size() && i < m_RewardItems.size(); ++i) {
        AWCell* target = targets[i];
        AWBlock* piece = m_RewardItems[i];
        // Both marks stay on the cell for the whole flight, and Arrive clears them after the new
        // piece is in.
        target->m_ItemBrusting = true;
        target->m_DropAnim = true;
        piece->StopDrop();
        const eng::Vec3 to = target->GetPos();
        // The move takes 0.8 s, while the piece grows to double size in the first 0.4 s and
        // shrinks to normal in the other 0.4 s. The callback copies targets because the local list
        // is gone by the time a piece lands.
        piece->runAction(eng::Spawn::create(
            eng::Sequence::create(eng::MoveTo::create(kFlight, {to.x, to.y}),
                                  eng::CallFunc::create([this, targets] { Arrive(targets); })),
            eng::Sequence::create(eng::EaseCubicOut::create(eng::ScaleTo::create(kFlight / 2.f, 2.f)),
                                  eng::EaseCubicIn::create(eng::ScaleTo::create(kFlight / 2.f, 1.f)))));
    }
}

void AWJewelTreePanel::Arrive(const std::vector<AWCell*>& targets) {
    // With four targets the first three landings leave the count at 1, 2 and 3 and return; the
    // fourth swaps all the pieces in one go.
    if (++m_ArriveCount < static_cast<int>(targets.size())) return;
    for (size_t i = 0; i < targets.size() && i < m_RewardItems.size(); ++i) {
        AWCell* target = targets[i];
        const AWBlock* piece = m_RewardItems[i];
        // The cell gets a new piece of the same type and colour. The flying one is just the model
        // for it, so it must live until this loop is over.
        target->GenItem(false, piece->m_BlockType, piece->m_ColorType, 0, false, false, false, false, 0);
        if (m_Board) AWPlayBoardParticle(m_Board, EffectKind::ItemChange, piece->GetPos());
        target->m_ItemBrusting = false;
        target->m_DropAnim = false;
        target->m_MatchCheck = true;
    }
    AWPlayBoardEffect("tm");
    ReleaseRewards();
    // The new pieces may form matches, so a board in another step is sent to matching.
    if (m_Board && m_Board->m_StepType != StepType::Matching) m_Board->SetStep(StepType::Matching);
}

// Emptying the list after the pieces are destroyed makes a second call do nothing, which Init,
// Harvest and Destroy rely on.
void AWJewelTreePanel::ReleaseRewards() {
    for (AWBlock* piece : m_RewardItems)
        piece->Destroy();
    m_RewardItems.clear();
}

void AWJewelTreePanel::Destroy() {
    // Comes first, so that no pending harvest or send step runs on a tree that is back in the
    // pool.
    stopAllActions();
    ReleaseRewards();
    AWPanel::Destroy();
}
