#include "pieces/AWBlockManager.h"

#include <algorithm>

#include "board/AWBoard.h"
#include "pieces/AWBlock.h"
#include "pieces/AWPoolMake.h"
#include "pieces/AWSpecialBlocks.h"
#include "services/AWObjectPool.h"
#include "tables/AWTableManager.h"

void AWBlockManager::Init() {
    m_Spiral = {};
    m_Donut = {};
    m_TimeBomb = {};
    std::fill(std::begin(m_OnBoardCount), std::end(m_OnBoardCount), 0);
    AWTableManager* tables = AWTableManager::Instance();
    if (!m_MysteryData) m_MysteryData = tables->LoadMysteryData();
    if (!m_STreeData) m_STreeData = tables->LoadSTreeData();
    m_SelectJellyMon = nullptr;
    m_bJellyMonDrop = false;
    m_SwitchList.clear();
}

AWBlock* AWBlockManager::CreateItem(BlockType type) {
    eng::Node* parent = m_Board ? m_Board->m_GameField : nullptr;
    auto* block = dynamic_cast<AWBlock*>(AWObjectPool::Instance()->GetObjectHandle(
        ObjPropType::Block, static_cast<int>(type), parent, m_Board));
    if (block) block->setLocalZOrder(0);
    return block;
}

void AWBlockManager::Init_ObjectPool_Item() {
    for (const stObject& object : m_ObjectList) {
        if (object.type != BlockType::Normal) continue;
        AWObjectPool::Instance()->Restore_Obj(ObjPropType::Block, static_cast<int>(BlockType::Normal),
                                              object.block);
        return;
    }
}

void AWBlockManager::SwitchingApply() {
    const size_t count = m_SwitchList.size();
    for (size_t i = 0; i < count && i < m_SwitchList.size(); ++i)
        m_SwitchList[i]->SwitchingApply();
}

void AWBlockManager::Add_SwitchApply(AWBlock* block) { m_SwitchList.Add(block); }

void AWBlockManager::Del_SwitchApply(AWBlock* block) {
    m_SwitchList.erase(std::remove(m_SwitchList.begin(), m_SwitchList.end(), block), m_SwitchList.end());
}
