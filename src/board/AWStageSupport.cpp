/*
 * Checks a stage record against what the object pool can make and how many colours a board needs,
 * and returns the first problem as readable text. Cells come first, each with its floors before
 * its piece, then the three difficulty rows.
 */
#include "board/AWStageSupport.h"

#include <span>

#include "services/AWObjectPool.h"
#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"
#include "tables/StageBounds.h"

namespace {

// Types the board set-up passes over: stones live under the floor, drop directions in their own list.
bool SkippedPanel(PanelType type) {
    return type == PanelType::Stone_01 || type == PanelType::Stone_02 || type == PanelType::Stone_03 ||
           type == PanelType::DropDir;
}

template <typename E>
std::string Named(std::span<const VocabEntry<E>> names, E value) {
    // A value without a name still shows its number, as in "unknown (57)", so the bad entry can be
    // found in the data.
    const char* name = VocabName(names, value);
    return std::string(name ? name : "unknown") + " (" + std::to_string(static_cast<int>(value)) + ")";
}

std::string Where(int stageNo, int boardIndex) {
    return "stage " + std::to_string(stageNo) + " board " + std::to_string(boardIndex);
}

}  // namespace

std::string AWStageRefusal(const AWTableStage& stage, int stageNo, int boardIndex) {
    for (int index = 0; index < AWTableStage::kCells; ++index) {
        // Column first, then row, in rows of nine: index 13 becomes (4,1).
        const std::string cell = "cell (" + std::to_string(index % 9) + "," + std::to_string(index / 9) + ")";
        for (const PanelData* data : stage.panels[index]) {
            const auto type = static_cast<PanelType>(data->type);
            if (SkippedPanel(type) || AWObjectPool::HasClass(ObjPropType::Panel, data->type)) continue;
            return Where(stageNo, boardIndex) + ": " + cell + " has the floor " +
                   Named(PanelTypeNames(), type) + ", which no class makes";
        }
        const auto item = static_cast<BlockType>(stage.items[index]);
        // An empty cell needs no class, so None passes without asking the pool.
        if (item == BlockType::None || AWObjectPool::HasClass(ObjPropType::Block, stage.items[index]))
            continue;
        return Where(stageNo, boardIndex) + ": " + cell + " has the piece " + Named(BlockTypeNames(), item) +
               ", which no class makes";
    }
    const int32_t* rows[] = {stage.hardProbability, stage.normalProbability, stage.easyProbability};
    // The level in the message follows the order of rows: 0 is hard, 1 normal, 2 easy.
    for (int level = 0; level < 3; ++level) {
        // A row of zeros is played with every colour.
        const int colors = AWTableStage::ColorsInPlay(rows[level]);
        // A count of 0 must pass here, since such a row does not limit the colours. The message
        // spells out the minimum in words, so it has to change together with kMinColors.
        if (colors > 0 && colors < stagebounds::kMinColors)
            return Where(stageNo, boardIndex) + ": difficulty " + std::to_string(level) + " brings " +
                   std::to_string(colors) + (colors == 1 ? " colour" : " colours") +
                   "; a board needs three, or its refill never settles";
    }
    return {};
}
