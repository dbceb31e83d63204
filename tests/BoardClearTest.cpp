/*
 * Checks that tearing a board down returns what it took from the object pool, cancels the jobs of
 * its pieces, and leaves nothing behind for the next stage. The main tool is a count of what each
 * pool has in use, taken before a build and compared after the removal. Other tests follow chosen
 * panels, field objects and cells through the same removal. Since the pool hands nodes out again,
 * state left on one would turn up in a later board.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/core/Engine.h"
#include "eng/core/Scheduler.h"
#include "fixtures/board/BoardWorld.h"
#include "pieces/AWBlock.h"
#include "pieces/AWItemDrop.h"
#include "pieces/AWPanel.h"
#include "services/AWObjectPool.h"

namespace {

// The three holes in row 1 and the blocked cell at (3, 2) make the teardown pass cells that have
// no piece or no floor.
constexpr const char* kStage =
    "cells\n"
    "o o o o o o o o o\no o . . . o o o o\no o o x o o o o o\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n"
    "o o o o o o o o o\no o o o o o o o o\no o o o o o o o o\n";

// What every pool has in use: objects by key, sprites by frame name.
struct PoolUse {
    std::map<int, int> objects;
    std::map<std::string, int> sprites;
};

PoolUse InUse() {
    AWObjectPool* pool = AWObjectPool::Instance();
    PoolUse use;
    // Walks the pools that exist at the time of the call, so a snapshot taken later can hold keys
    // that an earlier one lacks.
    for (const auto& [key, list] : pool->m_mapObject)
        use.objects[key] = pool->GetUsage(key).nInUse;
    for (const auto& [name, list] : pool->m_mapSprite)
        use.sprites[name] = pool->GetSpriteUsage(name).nInUse;
    return use;
}

// Pool keys and sprites whose use differs; empty when all agree.
std::string Diff(const PoolUse& before, const PoolUse& after) {
    std::string out;
    // A key missing from the earlier snapshot counts as 0 there, so a pool first made in between
    // shows up if it still has something in use. Two objects of key 3004 left out would read " key
    // 3004: 0->2".
    for (const auto& [key, n] : after.objects) {
        const auto it = before.objects.find(key);
        const int was = it == before.objects.end() ? 0 : it->second;
        if (n != was)
            out += " key " + std::to_string(key) + ": " + std::to_string(was) + "->" + std::to_string(n);
    }
    for (const auto& [name, n] : after.sprites) {
        const auto it = before.sprites.find(name);
        const int was = it == before.sprites.end() ? 0 : it->second;
        if (n != was) out += " " + name + ": " + std::to_string(was) + "->" + std::to_string(n);
    }
    return out;
}

class BoardClearTest : public ::testing::Test {
protected:
    BoardWorld world;
    void SetUp() override { ASSERT_TRUE(world.Ready()) << world.harness.lastFailure(); }
};

TEST_F(BoardClearTest, TearingABoardDownGivesEverythingBackAndLeavesNoJob) {
    const PoolUse before = InUse();
    AWBoard* board = world.Build(kStage);
    // Proves that the comparison sees a live board; without this, the empty result after the
    // removal could mean that nothing was ever counted.
    EXPECT_NE(Diff(before, InUse()), "");

    // Pieces mid-fall and a pooled label of the field when the stage ends.
    for (int x = 0; x < 9; ++x) {
        AWCell* from = BoardWorld::Cell(board, x, 0);
        const AWCell* to = BoardWorld::Cell(board, x, 1);
        if (from->m_Item) from->m_Item->Co_DropAnim(to->GetPos(), false, false, nullptr, 0, [] {});
    }
    AWObjectPool* pool = AWObjectPool::Instance();
    pool->GetObjectHandle(ObjPropType::ETC, 4, board->m_GameField, nullptr);
    // Two frames let the falls get going, so the removal meets running jobs and not just requested
    // ones.
    world.harness.runFrames(2);

    world.Remove(board);
    EXPECT_EQ(Diff(before, InUse()), "");
    const eng::Scheduler& scheduler = eng::Engine::instance().getScheduler();
    // The index holds free nodes as well as used ones, so this also covers pieces already handed
    // back, where a leftover job would act on a node waiting for reuse. The m_ItemDrop of a block
    // is a scheduler target of its own and has to be asked separately.
    for (const auto& [node, entry] : pool->m_mapObjectIndex) {
        EXPECT_TRUE(scheduler.jobKeysForTarget(node).empty()) << node->describe();
        if (const auto* block = dynamic_cast<const AWBlock*>(node)) {
            EXPECT_TRUE(scheduler.jobKeysForTarget(block->m_ItemDrop).empty()) << node->describe();
        }
    }
}

// Counts its own hand-backs: Destroy gives a panel back to the pool.
class CountedPanel : public AWPanel {
public:
    // Counts before passing the call on, so the panel still goes through the normal hand-back.
    void Destroy() override {
        ++destroyed;
        AWPanel::Destroy();
    }
    int destroyed = 0;
};

TEST_F(BoardClearTest, EveryPanelGoesBackOnceAndATreeSharedByFourCellsOnceInAll) {
    AWBoard* board = world.Build(kStage);
    AWCell* home = BoardWorld::Cell(board, 3, 3);
    // These panels live on the stack and not in the pool, so their counters can still be read
    // after the board is gone.
    CountedPanel alone, shared;
    AWCell* lone = BoardWorld::Cell(board, 6, 6);
    alone.Init(lone, PanelType::Bread_Block, 1, 0, "");
    lone->m_Panels.push_back(&alone);
    // As a jewel tree: made on its top-left cell, in the stacks of all four.
    shared.Init(home, PanelType::JewelTree_A, 1, 0, "");
    // The same pointer goes into the stacks of a two by two square. A teardown that destroyed
    // whatever it met cell by cell would count 4 here instead of 1.
    for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {3, 4}, {4, 4}})
        BoardWorld::Cell(board, x, y)->m_Panels.push_back(&shared);
    world.Remove(board);
    EXPECT_EQ(alone.destroyed, 1);
    EXPECT_EQ(shared.destroyed, 1);
}

TEST_F(BoardClearTest, FieldObjectsGoBackUnderTheKeyTheirTagNames) {
    AWBoard* board = world.Build(kStage);
    AWObjectPool* pool = AWObjectPool::Instance();
    eng::Node* counter = pool->GetObjectHandle(ObjPropType::ETC, 4, board->m_GameField, nullptr);
    eng::Node* booster = pool->GetObjectHandle(ObjPropType::ETC, 7, board->m_GameField, nullptr);
    // The tag is 3000 for this object type plus the index asked for: 4 gives 3004 and 7 gives
    // 3007. The teardown has only the field's children to go by, so the tag must be right before
    // it runs.
    ASSERT_EQ(counter->getTag(), 3004);
    ASSERT_EQ(booster->getTag(), 3007);
    world.Remove(board);
    // 3004 goes back as itself; 3007 goes back through the cell key, which finds it all the same.
    EXPECT_FALSE(pool->m_mapObjectIndex.at(counter)->bUse);
    EXPECT_FALSE(pool->m_mapObjectIndex.at(booster)->bUse);
    EXPECT_EQ(counter->getParent(), nullptr);
    EXPECT_EQ(booster->getParent(), nullptr);
}

TEST_F(BoardClearTest, ACellFromAStageLeftMidCascadeStartsTheNextStageClean) {
    AWBoard* first = world.Build(kStage);
    // Keeps the addresses only, to recognise the same cells when the pool hands them out again.
    std::set<AWCell*> used(first->m_Cells.begin(), first->m_Cells.end());
    for (AWCell* cell : first->m_Cells) {
        // Every value set here differs from the one a fresh cell must have, which is why
        // m_DropChain becomes false while the other flags become true. The cell serves as its own
        // target to get links that are not null. A field added to the cell's cascade state needs a
        // line here and a check below.
        cell->m_NextBlockType = BlockType::Bomb;
        cell->m_MatchBrust = true;
        cell->m_MatchCheck = true;
        cell->m_ItemBrusting = true;
        cell->m_PanelBrusting = true;
        cell->m_PanelBrusting_Ctn = 2;
        cell->m_ShowScore = true;
        cell->m_Score = 120;
        cell->m_ItemScoreWait = true;
        cell->m_PanelScoreWait = true;
        cell->m_DropFilled = true;
        cell->m_DropChain = false;
        cell->m_DropTopCell = cell;
        cell->m_SideDropCell = cell;
        cell->m_AroundCells.push_back(cell);
        cell->m_DropPathChecked = true;
    }
    world.Remove(first);

    AWBoard* second = world.Build(kStage);
    int reused = 0;
    for (const AWCell* cell : second->m_Cells) {
        reused += used.count(const_cast<AWCell*>(cell)) ? 1 : 0;
        EXPECT_EQ(cell->m_NextBlockType, BlockType::None);
        EXPECT_FALSE(cell->m_MatchBrust || cell->m_MatchCheck || cell->m_ItemBrusting ||
                     cell->m_PanelBrusting);
        EXPECT_EQ(cell->m_PanelBrusting_Ctn, 0);
        EXPECT_FALSE(cell->m_ShowScore || cell->m_ItemScoreWait || cell->m_PanelScoreWait);
        EXPECT_EQ(cell->m_Score, 0);
        EXPECT_FALSE(cell->m_DropFilled);
        EXPECT_TRUE(cell->m_DropChain);
        EXPECT_EQ(cell->m_DropTopCell, nullptr);
        EXPECT_EQ(cell->m_SideDropCell, nullptr);
        EXPECT_TRUE(cell->m_AroundCells.empty());
        EXPECT_FALSE(cell->m_DropPathChecked);
    }
    // The checks above say something about resetting only if the cells are the used ones. With
    // fresh nodes they would pass even if nothing were reset.
    EXPECT_EQ(reused, 81) << "the second stage should run on the same pooled cells";
}

}  // namespace
