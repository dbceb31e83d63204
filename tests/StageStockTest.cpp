#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "eng/base/Random.h"
#include "fixtures/board/PlaySupport.h"
#include "fixtures/board/StageInPlay.h"
#include "pieces/AWBlock.h"
#include "services/AWObjectPool.h"
#include "services/RandomSeed.h"

namespace {

// Every pool's size, the board field's room for children and the pooled pieces' (highlights put
// copies of a piece's sprite on it).
std::map<std::string, size_t> Stock(const AWBoard* board) {
    std::map<std::string, size_t> sizes;
    AWObjectPool* pool = AWObjectPool::Instance();
    for (const auto& [key, list] : pool->m_mapObject)
        sizes["object " + std::to_string(key)] = list.size();
    for (const auto& [frame, list] : pool->m_mapSprite)
        sizes["sprite " + frame] = list->size();
    sizes["nodes"] = static_cast<size_t>(pool->GetNodePoolSize());
    sizes["field room"] = board->m_GameField->getChildren().capacity();
    const int firstPiece = AWObjectPool::Key(ObjPropType::Block, 0);
    const int firstPanel = AWObjectPool::Key(ObjPropType::Panel, 0);
    for (const auto& [key, list] : pool->m_mapObject) {
        if (key < firstPiece || key >= firstPanel) continue;
        size_t room = 0;
        for (const AWObjectPool::stObject* object : list)
            room += object->pNode->getChildren().capacity();
        sizes["piece room " + std::to_string(key)] = room;
    }
    return sizes;
}

// Busy play takes what it shows from the stock the stage build grew; it never grows a pool.
TEST(StageStock, CascadesTakeFromTheStockTheStageBuildGrew) {
    StageInPlay stage;
    ASSERT_TRUE(stage.Ready());
    ASSERT_TRUE(stage.Start(play::PatternGrid({}, "moves 30 0 0\ngoal Purple 9999\n")));
    AWBoard* board = stage.board;
    const std::map<std::string, size_t> built = Stock(board);
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        // Colours drawn without the repair: lines all over the board, as the benchmark makes them.
        eng::seedSharedRandom(seed);
        for (AWCell* cell : board->m_Cells) {
            if (!cell->m_Item || cell->m_Item->m_BlockType != BlockType::Normal) continue;
            cell->m_Item->SetColor(
                board
                    ->m_Colors[static_cast<size_t>(Random_Int(0, static_cast<int>(board->m_Colors.size())))]);
            cell->m_MatchCheck = true;
        }
        board->SetStep(StepType::Matching);
        ASSERT_GE(play::Settle(stage.world, board, 1500, false), 0) << play::BusyCells(board);
    }
    const std::map<std::string, size_t> played = Stock(board);
    for (const auto& [what, size] : played) {
        const auto it = built.find(what);
        if (it == built.end()) {
            ADD_FAILURE() << what << " was made in play";
        } else {
            EXPECT_EQ(size, it->second) << what << " grew in play";
        }
    }
}

}  // namespace
