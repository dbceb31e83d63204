/*
 * Builds one board from its stage record and takes it down again. Build makes the field, goals,
 * steps, managers and cells first, then applies difficulty, panels, stones and pieces, each stage
 * relying on what the earlier ones set. Cells and stones are borrowed from the shared object pool,
 * while the block, panel and mask managers are owned here and deleted in Clear. Clear hands pooled
 * objects back before the nodes holding them are removed, and it runs when the board leaves the
 * scene or, if anything is left, on destruction.
 */
#include "board/AWBoard.h"

#include "app/AWEditor.h"
#include "app/AWGameManager.h"
#include "board/AWBoardManager.h"
#include "board/AWBorder.h"
#include "board/AWCell.h"
#include "board/AWMask.h"
#include "board/AWMaskManager.h"
#include "board/AWMission.h"
#include "board/AWStoneUnderLayer.h"
#include "effects/AWParticleNormal.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWConveyerBeltPanel.h"
#include "pieces/AWPanel.h"
#include "pieces/AWPanelManager.h"
#include "services/AWObjectPool.h"
#include "steps/AWMatchingStep.h"
#include "tables/AWStoneShape.h"
#include "tables/AWTableStage.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWTutorialSteps.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

AWBoard* AWBoard::create() { return eng::initAndAutorelease(new (std::nothrow) AWBoard()); }

// After onExit the cell list is empty and the managers are null, so Clear is not run a second
// time.
AWBoard::~AWBoard() {
    // A board freed without leaving the running scene still owes the pool its cells.
    if (!m_Cells.empty() || m_BlockManager || m_MaskManager) Clear();
}

bool AWBoard::init() {
    if (!eng::Layer::init()) return false;
    setVisible(true);
    return true;
}

void AWBoard::onEnter() { eng::Layer::onEnter(); }

// Leaving the running scene empties the board for good: onEnter rebuilds nothing, so only a new
// Build could fill it.
void AWBoard::onExit() {
    Clear();
    eng::Layer::onExit();
}

// Cells lie row by row: column 2 of row 3 is index 2 + 3 * 9 = 29. The size check answers null
// before BoardCreate and after Clear, when the list is empty.
AWCell* AWBoard::GetBoard(int x, int y) const {
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return nullptr;
    const size_t index = static_cast<size_t>(x + y * kSide);
    return index < m_Cells.size() ? m_Cells[index] : nullptr;
}

void AWBoard::Build(AWTableStage* stage, int stageNo, int boardIndex) {
    m_AutoSwitchCnt = 0;
    m_BoardManager = AWBoardManager::Instance();
    setScale(m_BoardManager ? m_BoardManager->m_BoardScale : 1.0f);
    setAnchorPoint({0.5f, 0.5f});
    setLocalZOrder(1);
    m_BoardIndex = boardIndex;
    // A board given no first board counts as the first itself, so a later board of the stage needs
    // this pointer set before Build.
    if (!m_FirstBoard) m_FirstBoard = this;

    m_GameField = eng::Node::create();
    m_GameField->setAnchorPoint({0.5f, 0.5f});
    m_GameField->setPosition(0.f, 0.f);
    m_GameField->setVisible(true);
    m_GameField->setName("GameField");
    addChild(m_GameField);

    m_bSwitching = m_bTouching = m_bFirstCheck = false;
    m_SwitchBlock = m_SwitchTarget = nullptr;
    m_ScheduleKey.clear();
    // Steps, pieces and panels keep the goals node from their set-up on.
    if (!m_Mission) {
        // A goals node assigned before Build is used as it is; only one made here becomes a child
        // of this board.
        m_Mission = AWMission::create();
        if (m_Mission) addChild(m_Mission);
    }
    MakeSteps();

    m_GameManager = AWGameManager::Instance();
    if (AWUISystem* screens = AWUISystem::Instance())
        m_UIGame = dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game));

    // Plain objects outside the node tree, so nothing but Clear frees them.
    m_BlockManager = new AWBlockManager();
    m_PanelManager = new AWPanelManager();
    m_MaskManager = new AWMaskManager();
    m_BlockManager->m_Board = this;
    m_PanelManager->m_Board = this;

    if (AWBorder* border = AWBorder::create()) {
        border->setPosition(0.f, 0.f);
        border->setVisible(true);
        border->setAnchorPoint({0.5f, 0.5f});
        m_GameField->addChild(border, 110);
        m_Border = border;
    }

    // The cells exist from here on but get their coordinates and contents only in BoardSetting.
    BoardCreate();
    m_StageNo = stageNo;
    m_TableStage = stage;
    if (m_Mission) {
        m_Mission->m_Board = this;
        m_Mission->m_BlockManager = m_BlockManager;
        m_Mission->m_PanelManager = m_PanelManager;
        m_Mission->m_UIGame = m_UIGame;
        m_Mission->MissionSetting(stage);
    }
    StepInit();
    m_Combo = 1;
    m_CascadeMatches = 0;
    m_bCascadeEnded = false;
    m_WarpInCnt = 0;
    m_bNextColors = false;
    m_bPlayerMove = m_bMatched = false;

    m_BlockManager->Init();
    m_PanelManager->Init();
    m_MaskManager->Init(this);

    // The move limit goes into the first board's record. On the first board that is stage itself,
    // assigned just above; the fallback covers a first board that has no record yet.
    AWTableStage* first = m_FirstBoard->m_TableStage ? m_FirstBoard->m_TableStage : stage;
    const bool editor = AWEditor::m_bEditorProcess;
    // The editor's difficulty counts only in the editor process, and a level of 100 takes the
    // normal path even there.
    if (m_GameManager && m_GameManager->m_nLevelDifficulty != 100 && editor)
        StageSetting_Editor(first, stage);
    else
        StageSetting(first, stage);

    AWCSVSystem::Instance()->GetTutorial(m_Tutorials, m_StageNo);
    if (AWTutorialSteps* steps = AWTutorialSteps::Find(AWPopupSystem::Instance())) steps->SetStep(0);

    // BoardSetting empties the lists of special panels, so whatever PanelSetting enters in them
    // has to come after it.
    BoardSetting(stage);
    PanelSetting(stage);
    if (auto it = m_Steps.find(StepType::Matching); it != m_Steps.end())
        if (auto* matching = dynamic_cast<AWMatchingStep*>(it->second)) matching->SizeChains();
    StoneSetting(stage);

    m_BlockManager->Init_ObjectPool_Item();
    Co_RegenMatches(stage, false);

    BoardPosionSetting();
    m_MaskManager->Build(this, m_bWarpOrBelt);
    Build_PathAnimaton();

    m_MatchState = MatchState::None;
    m_bBuilt = true;
}

// Borrows the cells in index order, 0 to 80, which is the order GetBoard counts on.
void AWBoard::BoardCreate() {
    AWObjectPool* pool = AWObjectPool::Instance();
    m_Cells.reserve(kCells);
    for (int i = 0; i < kCells; ++i) {
        auto* cell = dynamic_cast<AWCell*>(pool->GetObjectHandle(ObjPropType::ETC, 1, this, nullptr));
        if (cell) m_Cells.push_back(cell);
    }
}

// Walks the numbers from Wait to Cake, so a new step type is set up here only if its value lies
// between those two.
void AWBoard::StepInit() {
    for (int key = static_cast<int>(StepType::Wait); key <= static_cast<int>(StepType::Cake); ++key)
        StepInit(static_cast<StepType>(key));
}

void AWBoard::BoardSetting(AWTableStage* stage) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (AWCell* cell = GetBoard(x, y)) cell->Init(this, x, y, stage);
    m_MagicColorCells.clear();
    m_BottleCages.clear();
    m_RingPanels.clear();
    SpecialPanelDestory();
}

void AWBoard::StoneSetting(AWTableStage* stage) {
    // Emptied before the early return, so a stage without a stone goal keeps no old entries.
    m_StoneLayers.clear();
    if (!stage || !stage->isStoneMission) return;
    // Stones off the board, over another one or under no wafer are named by the stage's problems and left
    // out.
    const std::vector<bool> laid = stoneshape::Laid(*stage);
    // laid runs parallel to hiddenInfo: entry i tells whether stone i may be placed.
    AWObjectPool* pool = AWObjectPool::Instance();
    for (size_t i = 0; i < stage->hiddenInfo.size(); ++i) {
        if (!laid[i]) continue;
        const HiddenInfo* info = stage->hiddenInfo[i];
        AWCell* anchor = GetBoard(info->x, info->y);
        auto* stone = dynamic_cast<AWStoneUnderLayer*>(pool->GetObjectHandle(
            ObjPropType::UnderLayer, AWStoneUnderLayer::kUnderLayerType, m_GameField, nullptr));
        if (!anchor || !stone) continue;
        stone->SetPos(anchor->GetPos());
        stone->setAnchorPoint({0.5f, 0.5f});
        stone->setLocalZOrder(AWStoneUnderLayer::kLocalZ);
        stone->setInfo(anchor, AWStoneUnderLayer::kUnderLayerType, info);
        m_StoneLayers.push_back(stone);
    }
}

void AWBoard::ConveyerBeltAddSetting() {
    // The unchecked casts here are valid only while this list holds nothing but conveyer belt
    // panels.
    for (AWPanel* panel : m_ConveyerBelts) {
        auto* belt = static_cast<AWConveyerBeltPanel*>(panel);
        const AWCell* cell = belt->m_Cell;
        switch (belt->Setting().type) {
            case AWBeltSetting::Mid:
                // A middle piece beside an open end draws under the floor patch that hides leaving pieces.
                if (cell && m_MaskManager)
                    if (const AWMask* mask = m_MaskManager->GetMaskHandle(Mask_Type::Floor))
                        if (mask->Find_Coords(cell->X, cell->Y)) belt->setLocalZOrder(-1);
                break;
            case AWBeltSetting::Start:
                // Pairs a start piece with the end piece of the same warpIndex: a start with index
                // 2 gets the cell of the end with index 2. Without such an end m_LinkCell keeps
                // its value; with several the last one wins.
                for (AWPanel* other : m_ConveyerBelts) {
                    const auto* end = static_cast<const AWConveyerBeltPanel*>(other);
                    if (end->Setting().type == AWBeltSetting::End &&
                        end->Setting().warpIndex == belt->Setting().warpIndex)
                        belt->m_LinkCell = end->m_Cell;
                }
                break;
            default:
                break;
        }
    }
}

void AWBoard::GenerateNewItems(AWTableStage* stage, bool) {
    if (!stage) return;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            AWCell* cell = GetBoard(x, y);
            if (!cell || !cell->IsNowItemEmpty()) continue;
            // The record's arrays use the board's own row order: column 4 of row 2 reads entry 22.
            // Cells that already hold a piece were skipped above.
            const int index = x + y * kSide;
            cell->GenItem(false, static_cast<BlockType>(stage->items[index]),
                          static_cast<ColorType>(stage->colors[index]), 0, false, false, false, false, 0);
        }
    }
}

void AWBoard::SpecialPanelDestory() {
    m_WarpInCnt = 0;
    // Destroy hands each panel back to the pool.
    for (std::vector<AWPanel*>* list :
         {&m_WarpPanels, &m_FoodArrivePanels, &m_BearStartPanels, &m_ConveyerBelts}) {
        // The list is emptied only after this loop, so Destroy must not add to it or remove from
        // it.
        for (AWPanel* panel : *list)
            panel->Destroy();
        list->clear();
    }
}

void AWBoard::Change_SubStage(bool visible) {
    if (m_MaskManager) m_MaskManager->Change_SubStage(visible);
}

void AWBoard::ReturnFieldChildren() {
    if (!m_GameField) return;
    AWObjectPool* pool = AWObjectPool::Instance();
    // Handing a child back can take it off the field's list, so the walk uses a copy. The retain
    // keeps each child alive until the last loop, even when the field held the only reference.
    const std::vector<eng::Node*> children = m_GameField->getChildren();
    for (eng::Node* child : children)
        child->retain();
    for (eng::Node* child : children) {
        const int tag = child->getTag();
        // Tags 3002 to 3006 carry their pool sub-type in the last digit and the rest of the range
        // belongs to sub-type 1: 3004 goes back as 4, 3050 as 1. Children with other tags are left
        // alone here.
        if (tag >= 3000 && tag <= 3999) {
            const int sub = tag >= 3002 && tag <= 3006 ? tag - 3000 : 1;
            pool->Restore(ObjPropType::ETC, sub, child);
        }
    }
    for (eng::Node* child : children)
        child->release();
    // Effects still playing from this stage go back now, so that none is drawn on the next board.
    AWParticle::RestoreChildren(m_GameField);
}

void AWBoard::Clear() {
    SetActive_Touch(false);
    // The running swap keeps pointers to its two pieces, so its job must stop before the cells and
    // pieces go.
    if (!m_SwapKey.empty()) {
        unschedule(m_SwapKey);
        m_SwapKey.clear();
    }
    m_bSwitching = m_bTouching = false;
    // Has to come before m_Steps is emptied below, as the step is found through that map.
    if (auto it = m_Steps.find(StepType::Matching); it != m_Steps.end())
        if (auto* matching = dynamic_cast<AWMatchingStep*>(it->second)) matching->ReleaseCopies();
    m_CurStep = nullptr;
    m_bBuilt = false;
    SpecialPanelDestory();
    // The managers are null when the board was never built or has been cleared already.
    if (m_PanelManager) m_PanelManager->ReleaseFlights();
    for (AWStoneUnderLayer* stone : m_StoneLayers)
        stone->Clear();
    m_StoneLayers.clear();
    AWObjectPool* pool = AWObjectPool::Instance();
    for (AWCell* cell : m_Cells) {
        cell->Clear();
        pool->Restore(ObjPropType::ETC, 1, cell);
    }
    m_Cells.clear();
    m_DropStartCells.clear();
    delete m_BlockManager;
    delete m_PanelManager;
    m_BlockManager = nullptr;
    m_PanelManager = nullptr;
    delete m_MaskManager;
    m_MaskManager = nullptr;
    // The steps are child nodes of the board, so this drops only the pointers; the nodes go with
    // the removal of all children at the end.
    m_Steps.clear();
    if (!m_ScheduleKey.empty()) {
        if (isScheduled(m_ScheduleKey)) unschedule(m_ScheduleKey);
        m_ScheduleKey.clear();
    }
    // Must come before the field's children are removed, or the pooled ones would be dropped
    // instead of going back for reuse.
    ReturnFieldChildren();
    if (m_GameField) m_GameField->removeAllChildrenWithCleanup(true);
    // Bonus shots' trails still fading; a return takes the node off this board's list.
    const std::vector<eng::Node*>& children = getChildren();
    // Runs backwards because children is the live list: after a return at index 3 the old index 4
    // moves down to 3, and a forward walk would step over it.
    for (size_t i = children.size(); i-- > 0;)
        if (children[i]->getTag() == AWObjectPool::Key(ObjPropType::ETC, kEtcBonusStreak))
            pool->Restore(ObjPropType::ETC, kEtcBonusStreak, children[i]);
    removeAllChildrenWithCleanup(true);
    // Both pointed to nodes just removed. A null field also makes a repeated Clear skip the steps
    // that use it.
    m_GameField = nullptr;
    m_Border = nullptr;
}
