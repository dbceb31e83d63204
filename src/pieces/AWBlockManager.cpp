/*
 * Hands out pooled pieces and decides when a special kind may enter the board. RuleOf ties a
 * kind's live counters to the current stage's limits, IsCreate weighs them for one cell and
 * records a yes, and IntervalApply turns that record into a new waiting period on the next move.
 * IsCreate reads m_OnBoardCount but never raises it. Init has to run before a stage's first spawn
 * check, or the counters of the stage before would still hold.
 */
#include "pieces/AWBlockManager.h"

#include <algorithm>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "pieces/AWBlock.h"
#include "pieces/AWPoolMake.h"
#include "pieces/AWSpecialBlocks.h"
#include "services/AWObjectPool.h"
#include "tables/AWTableManager.h"
#include "tables/AWTableStage.h"

void AWBlockManager::Init() {
    m_Spiral = {};
    m_Donut = {};
    m_TimeBomb = {};
    m_Mystery = {};
    m_Chameleon = {};
    m_Key = {};
    std::fill(std::begin(m_OnBoardCount), std::end(m_OnBoardCount), 0);
    AWTableManager* tables = AWTableManager::Instance();
    // Both tables are loaded only while their pointers are null, so a later Init keeps the ones
    // already held.
    if (!m_MysteryData) m_MysteryData = tables->LoadMysteryData();
    if (!m_STreeData) m_STreeData = tables->LoadSTreeData();
    m_SelectJellyMon = nullptr;
    m_bJellyMonDrop = false;
    m_SwitchList.clear();
}

AWBlock* AWBlockManager::CreateItem(BlockType type) {
    eng::Node* parent = m_Board ? m_Board->m_GameField : nullptr;
    // The result is null when the pool returns nothing or an object that is no AWBlock, so callers
    // have to test it.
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
    // The count is fixed up front so that pieces appended by a reaction do not lengthen this pass.
    // The second test in the loop keeps the index in range when a reaction removes entries.
    const size_t count = m_SwitchList.size();
    for (size_t i = 0; i < count && i < m_SwitchList.size(); ++i)
        m_SwitchList[i]->SwitchingApply();
}

void AWBlockManager::Add_SwitchApply(AWBlock* block) { m_SwitchList.Add(block); }

void AWBlockManager::Del_SwitchApply(AWBlock* block) {
    // Drops every entry for the block, so a piece added twice is gone after one call, and an
    // unknown piece changes nothing.
    m_SwitchList.erase(std::remove(m_SwitchList.begin(), m_SwitchList.end(), block), m_SwitchList.end());
}

// A true result also guarantees that m_Board is set, which IsCreate relies on when it reads the
// board afterwards. On false, keys is left untouched.
bool AWBlockManager::RuleOf(int kind, stRuleKeys& keys) {
    const AWTableStage* s = m_Board ? m_Board->m_TableStage : nullptr;
    if (!s) return false;
    switch (kind) {
        case kSpiral:
            // The values fill stRuleKeys by position, ending with lineAlways and noBonusTime.
            // Swapping two of the four ints would still compile.
            keys = {&m_Spiral,
                    s->SpiralSpawnLine,
                    s->Spiral_MinExist,
                    s->Spiral_MaxExist,
                    s->Spiral_Interval,
                    s->Spiral_SpawnCnt,
                    false,
                    false};
            return true;
        case kDonut:
            keys = {&m_Donut,
                    s->DonutSpawnLine,
                    s->Donut_MinExist,
                    s->Donut_MaxExist,
                    s->Donut_Interval,
                    s->Donut_SpawnCnt,
                    true,
                    false};
            return true;
        case kTimeBomb:
            keys = {&m_TimeBomb,
                    s->TimeBombSpawnLine,
                    s->TimeBomb_MinExist,
                    s->TimeBomb_MaxExist,
                    s->TimeBomb_Interval,
                    s->TimeBomb_SpawnCnt,
                    false,
                    true};
            return true;
        case kMystery:
            keys = {&m_Mystery,
                    s->MysterySpawnLine,
                    s->Mystery_MinExist,
                    s->Mystery_MaxExist,
                    s->Mystery_Interval,
                    s->Mystery_SpawnCnt,
                    true,
                    true};
            return true;
        case kChameleon:
            keys = {&m_Chameleon,
                    s->ChameleonSpawnLine,
                    s->Chameleon_MinExist,
                    s->Chameleon_MaxExist,
                    s->Chameleon_Interval,
                    s->Chameleon_SpawnCnt,
                    true,
                    true};
            return true;
        case kKey:
            keys = {&m_Key,          s->KeySpawnLine, s->Key_MinExist, s->Key_MaxExist,
                    s->Key_Interval, s->Key_SpawnCnt, false,           true};
            return true;
        // kFood and kJellyBear are counted on the board but have no spawn rule, so they end here.
        default:
            return false;
    }
}

bool AWBlockManager::IsCreate(int kind, AWCell* cell, bool checkLine) {
    stRuleKeys keys{};
    if (!cell || !RuleOf(kind, keys)) return false;
    // The range test on X comes before the lookup because X indexes the line array directly.
    if ((keys.lineAlways || checkLine) &&
        (cell->X < 0 || cell->X >= AWTableStage::kLines || !keys.line[cell->X]))
        return false;
    // Keys are for bottle cages, and come only while one waits.
    if (kind == kKey && m_Board->m_BottleCages.empty()) return false;
    const int onBoard = m_OnBoardCount[kind];
    if (onBoard >= keys.maxExist) return false;
    // The wait is tested before the minimum, so even a board short of its minimum gets no piece
    // early.
    if (keys.counters->m_Interval < keys.interval) return false;
    // Below the minimum the per-interval quota is ignored. With minExist 2 and spawnCnt 1, a board
    // holding one piece may get another after the quota is used up, while a board holding three
    // may not.
    if (!(onBoard < keys.minExist || keys.counters->m_CreateCount < keys.spawnCnt)) return false;
    if (keys.noBonusTime && m_Board->m_MatchState == MatchState::BonusTime) return false;
    // The creation is booked before the caller has made a piece, so a caller that gets true is
    // expected to place one.
    ItemCreateApply(*keys.counters);
    return true;
}

// The move after a creation restarts the count at 1, not 0. With an interval of 3, the following
// moves give 1, 2 and 3, so the third one allows the kind again.
void AWBlockManager::IntervalApply(stSpawnRule& rule) {
    if (rule.m_bCreated) {
        rule.m_bCreated = false;
        rule.m_CreateCount = 0;
        rule.m_Interval = 1;
    } else {
        ++rule.m_Interval;
    }
}

// m_Interval stays as it is, so more pieces of the kind can follow before the next IntervalApply,
// up to the quota.
void AWBlockManager::ItemCreateApply(stSpawnRule& rule) {
    rule.m_bCreated = true;
    ++rule.m_CreateCount;
}
