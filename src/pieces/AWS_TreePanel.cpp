/*
 * Wears a tree down layer by layer and leaves a drawn piece in its place. Brust takes the layer,
 * plays the effects and, once m_Defence is zero, has S_TreeItemCreate draw an outcome and install
 * it on the cell. The completion is passed on last, through BrustChanged.
 */
#include "pieces/AWS_TreePanel.h"

#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "pieces/AWBlockManager.h"
#include "tables/AWTableStage.h"
#include "tables/S_TreeData.h"

bool AWS_TreePanel::init(int variant) {
    if (!AWPanel::init(variant)) return false;
    m_SpriteList.clear();
    // The picture does not change with the layers.
    for (int layer = 0; layer < 3; ++layer)
        m_SpriteList.Add("s_tree_1.png");
    m_SpriteName = "s_tree_1.png";
    SetScores(66, 67);
    SetFlags({.brust = true, .destory = true, .togetherMission = true});
    return true;
}

void AWS_TreePanel::Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) {
    AWPanel::Init(cell, type, defence, value, extra);
    SetSprite(m_Defence);
}

void AWS_TreePanel::Brust(AWCell*, const BrustCallback& done) {
    LoseLayer();
    PlayBreak(EffectKind::S_Tree, 0);
    AWPlayBoardEffect("defense_destroy");
    // Tested after LoseLayer, so the burst that takes a tree from 1 to 0 creates the piece, before
    // done is handed over.
    if (m_Defence == 0) S_TreeItemCreate();
    BrustChanged(done);
}

void AWS_TreePanel::S_TreeItemCreate() {
    if (!m_Cell) return;
    const S_TreeData* weights = m_BlockManager ? m_BlockManager->m_STreeData : nullptr;
    const AWBoardManager* boards = AWBoardManager::Instance();
    const int row = m_Cell->m_TableStage ? m_Cell->m_TableStage->S_Tree_SettingType : 0;
    // Without a weight table nothing is drawn and the normal column is used; a cell without a
    // stage table draws from row 0.
    const int column =
        weights ? weights->DrawColumn(row, boards && boards->m_bTutorial) : S_TreeData::kNormalColumn;
    const S_TreeData::Outcome piece = S_TreeData::ColumnOutcome(column);
    // Installed at once, while the tree still stands on the cell until the cell's completion removes it.
    m_Cell->GenItem(false, piece.type, piece.color, 0, false, false, false, false, 0);
}

void AWS_TreePanel::MissionApply() { Report(MissionType::OrderN, MissionKind::S_Tree); }
