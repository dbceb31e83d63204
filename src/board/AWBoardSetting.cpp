// The board's set-up from its stage record: difficulty and colours, floor
// panels, the cells where refills start, and the board's place on the screen.
#include <algorithm>
#include <cmath>

#include "app/AWGameManager.h"
#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWBorder.h"
#include "board/AWCell.h"
#include "board/AWMatchDefine.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "pieces/AWEmptyPanel.h"
#include "pieces/AWPanel.h"
#include "services/RandomSeed.h"
#include "tables/AWBeltLayout.h"
#include "tables/AWStageChecks.h"
#include "tables/AWTableStage.h"
#include "tables/GameData.h"
#include "tables/StageBounds.h"

namespace {

// Difficulty from the consecutive-failure streak: 0 hard, 1 normal, 2 easy.
int LevelForStreak(int streak) { return streak >= 5 ? 2 : streak >= 3 ? 1 : 0; }

}  // namespace

// Takes the colour weights from the board's own stage but writes the move limit to the first
// board's. Leaves m_ColorWeights with an entry per colour, while m_Colors and m_ColorCumWeights
// run in parallel and hold just the colours in play. own must not be null; first may be.
void AWBoard::ApplyDifficulty(AWTableStage* first, AWTableStage* own, int level) {
    m_ColorWeightSum = 0;
    m_ColorWeights.clear();
    m_Colors.clear();
    m_ColorCumWeights.clear();
    m_ColorWeights.reserve(AWTableStage::kColors);
    m_Colors.reserve(AWTableStage::kColors);
    m_ColorCumWeights.reserve(AWTableStage::kColors);
    const int32_t* row = level == 2   ? own->easyProbability
                         : level == 1 ? own->normalProbability
                                      : own->hardProbability;
    bool any = false;
    for (int c = 0; c < AWTableStage::kColors; ++c) {
        // A negative weight would break the running sums; it counts as none.
        m_ColorWeights.push_back(std::max(0, row[c]));
        any = any || m_ColorWeights.back() > 0;
    }
    if (!any) {
        // A row of zeros leaves nothing to draw from: every colour gets the same chance.
        eng::logError("stage %d board %d: colour weights of difficulty %d are all zero; using equal weights",
                      m_StageNo, m_BoardIndex, level);
        std::fill(m_ColorWeights.begin(), m_ColorWeights.end(), 1);
    }
    if (first) {
        // The extra moves add up by level: with moves of 20, 3 and 2, hard gives 20, normal 23 and
        // easy 25, as far as the bounds allow.
        int32_t moves = stagebounds::kMovesLeft.Clamp(first->moves[0]);
        if (level >= 1) moves = stagebounds::AddMoves(moves, first->moves[1]);
        if (level >= 2) moves = stagebounds::AddMoves(moves, first->moves[2]);
        first->limit_Move = moves;
    }
    m_Level = level;
    for (int c = 1; c <= AWTableStage::kColors; ++c) {
        const int w = m_ColorWeights[static_cast<size_t>(c - 1)];
        m_ColorWeightSum += w;
        // Weights 30, 0, 20 give the colours 1 and 3 with running sums 30 and 50. A colour of
        // weight 0 stays out of both lists, so a weighted draw cannot return it.
        if (w > 0) {
            m_ColorCumWeights.push_back(m_ColorWeightSum);
            m_Colors.push_back(static_cast<ColorType>(c));
        }
    }
}

namespace {
// The automatic player, while it plays, picks the level itself (1 hard, 2 normal, 3 easy).
int BotLevel(int level) {
    const AWAutoPlay* bot = AWAutoPlay::Instance();
    return bot->m_bAutoPlay ? std::clamp(bot->m_nForcedLevel - 1, 0, 2) : level;
}
// Without its forcing flag the automatic player plays its own number of moves.
void ApplyBotMoves(AWTableStage* first) {
    const AWAutoPlay* bot = AWAutoPlay::Instance();
    if (bot->m_bAutoPlay && !bot->m_bForcing && first)
        first->limit_Move = stagebounds::kMovesLeft.Clamp(bot->m_nMoveCount);
}
}  // namespace

// Chooses the level from the saved failure streak: 0 to 2 is hard, 3 and 4 normal, 5 or more easy.
// A stage without a record counts as a streak of 0.
void AWBoard::StageSetting(AWTableStage* first, AWTableStage* own) {
    int streak = 0;
    if (m_GameManager && m_GameManager->m_pGameData) {
        if (const SSD* record = m_GameManager->m_pGameData->SSD_GetData(m_StageNo))
            streak = record->m_nFailCount;
    }
    ApplyDifficulty(first, own, BotLevel(LevelForStreak(streak)));
    ApplyBotMoves(first);
}

// The level comes from the game manager's setting instead of the streak, and anything but 1 or 2
// means hard. The automatic player does not change the level here, though it can still replace the
// moves.
void AWBoard::StageSetting_Editor(AWTableStage* first, AWTableStage* own) {
    const int difficulty = m_GameManager ? m_GameManager->m_nLevelDifficulty : 0;
    const int level = difficulty == 2 ? 2 : difficulty == 1 ? 1 : 0;
    ApplyDifficulty(first, own, level);
    ApplyBotMoves(first);
}

// Draws a colour by weight, leaving out except when it is a real colour. In bonus time, or before
// colours are set, the weights are ignored and the colours are equally likely.
ColorType AWBoard::DrawColor(ColorType except) const {
    const int skip = static_cast<int>(except);
    const bool excluding = skip >= 1 && skip <= AWTableStage::kColors;
    if (m_MatchState == MatchState::BonusTime || m_Colors.empty()) {
        if (!excluding) return static_cast<ColorType>(Random_Int(1, 7));
        const int c = Random_Int(1, 6);
        // Six numbers cover the seven colours without skip: with skip 3, 1 and 2 stay while 3 to 6
        // become 4 to 7. No second draw is needed.
        return static_cast<ColorType>(c >= skip ? c + 1 : c);
    }
    const auto kept = std::find(m_Colors.begin(), m_Colors.end(), except);
    if (!excluding || kept == m_Colors.end()) {
        const int r = AWBoardRandom(m_ColorWeightSum);
        // The first running sum above r wins: with sums 30 and 50, r from 0 to 29 gives the first
        // colour and 30 to 49 the second.
        for (size_t i = 0; i < m_ColorCumWeights.size(); ++i)
            if (m_ColorCumWeights[i] > r) return m_Colors[i];
        return m_Colors.front();
    }
    // Drawing again until the colour differs never ends on a one-colour stage:
    // draw from the other colours' weights instead.
    const int total = m_ColorWeightSum - m_ColorWeights[static_cast<size_t>(skip - 1)];
    // With except as the sole colour in play there is nothing else to draw, so the caller can get
    // back the very colour it wanted to avoid.
    if (total <= 0) return except;
    const int r = AWBoardRandom(total);
    int running = 0;
    // With weights 30, 0, 20, 10 and except 3, the total is 40: r from 0 to 29 gives colour 1, and
    // 30 to 39 colour 4.
    for (ColorType color : m_Colors) {
        if (color == except) continue;
        running += m_ColorWeights[static_cast<size_t>(color) - 1];
        if (running > r) return color;
    }
    return except;
}

// Lays the panels of the stage record cell by cell, then does what needs the finished floor: belt
// set-up, border and drop starts. DropStartSetting reads fixed panels and warps, so it cannot move
// ahead of the loop.
void AWBoard::PanelSetting(AWTableStage* stage) {
    m_bWarpOrBelt = false;
    for (const std::string& problem : AWStageRuleProblems(*stage))
        eng::logError("stage %d board %d: %s", m_StageNo, m_BoardIndex, problem.c_str());
    // A belt that strands or loses pieces is left out, the others stay; the problems above name it.
    const std::vector<bool> belts = AWBeltCellsLaid(*stage);
    List<eng::Vec2> outline;
    outline.reserve(kCells);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            AWCell* cell = GetBoard(x, y);
            if (!cell) continue;
            for (const PanelData* data : stage->panels[x + y * kSide]) {
                const auto type = static_cast<PanelType>(data->type);
                switch (type) {
                    case PanelType::ConveyerBelt:
                        if (belts[static_cast<size_t>(x + y * kSide)])
                            cell->GenSpecialPanel(type, data->defence, data->value, data->addData);
                        break;
                    case PanelType::JellyBearStart:
                    case PanelType::FoodArrive:
                    case PanelType::Warp_Out:
                    case PanelType::Warp_In:
                        cell->GenSpecialPanel(type, data->defence, data->value, data->addData);
                        break;
                    // These types make no panel here.
                    case PanelType::Stone_01:
                    case PanelType::Stone_02:
                    case PanelType::Stone_03:
                    case PanelType::DropDir:
                        break;
                    case PanelType::Default_Full:
                        cell->DefaultPanel(type, data->defence, data->value, data->addData);
                        // Only full floor cells shape the border; a stage without them gets no
                        // border mesh.
                        outline.Add({static_cast<float>(x), static_cast<float>(y)});
                        break;
                    default:
                        cell->GenPanel(type, data->defence, data->value, data->addData);
                        break;
                }
                if (cell->m_WarpIn || cell->m_WarpOut || cell->m_ConveyerBelt) m_bWarpOrBelt = true;
            }
        }
    }
    ConveyerBeltAddSetting();
    if (m_Border && !outline.empty()) m_Border->SetBorderMesh(outline);
    DropStartSetting();
    for (AWCell* cell : m_Cells) {
        if (!cell->m_ConveyerBeltEnd) continue;
        for (AWPanel* panel : cell->m_Panels)
            if (panel->m_PanelType == PanelType::Wafer_floor) panel->setLocalZOrder(-73);
    }
}

// Collects the cells where a falling piece comes to rest for want of a way on: nothing below, or a
// fixed panel or warp exit in the way. Fixed cells and warp entrances are left out. The list keeps
// the order of m_Cells.
void AWBoard::DropStartSetting() {
    m_DropStartCells.clear();
    m_DropStartCells.reserve(m_Cells.size());
    for (AWCell* cell : m_Cells) {
        if (cell->IsPanelFixed() || cell->m_WarpIn) continue;
        const AWCell* next = cell->get(SQR_DIR::Bottom, false);
        bool start = next == nullptr;
        if (!start) {
            // Through holes to the cell that would take the piece; a ring of holes ends nowhere.
            const AWCell* landing = cell->WalkPastHoles(SQR_DIR::Bottom);
            if (!landing || landing == cell || landing->IsPanelFixed() || landing->m_WarpOut)
                start = true;
            else
                start = next->IsPanelFixed() || next->m_WarpOut;
        }
        if (start) m_DropStartCells.push_back(cell);
    }
}

// Finds the smallest box of rows and columns that holds the used cells and centres that box on the
// screen, rather than the whole grid. A cell counts as empty when it is missing or has an empty
// panel.
void AWBoard::BoardPosionSetting() {
    auto empty = [this](int x, int y) {
        const AWCell* cell = GetBoard(x, y);
        if (!cell) return true;
        return std::any_of(cell->m_Panels.begin(), cell->m_Panels.end(),
                           [](const AWPanel* p) { return dynamic_cast<const AWEmptyPanel*>(p) != nullptr; });
    };
    auto emptyColumn = [&](int x) {
        for (int y = 0; y < kSide; ++y)
            if (!empty(x, y)) return false;
        return true;
    };
    auto emptyRow = [&](int y) {
        for (int x = 0; x < kSide; ++x)
            if (!empty(x, y)) return false;
        return true;
    };
    // On a board with no used cell these stay 0, and the box is the single cell at the top left.
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int x = 0; x < kSide; ++x)
        if (!emptyColumn(x)) {
            left = x;
            break;
        }
    for (int x = kSide - 1; x >= 0; --x)
        if (!emptyColumn(x)) {
            right = x;
            break;
        }
    for (int y = 0; y < kSide; ++y)
        if (!emptyRow(y)) {
            top = y;
            break;
        }
    for (int y = kSide - 1; y >= 0; --y)
        if (!emptyRow(y)) {
            bottom = y;
            break;
        }
    m_TopRow = top;
    m_BottomRow = bottom;

    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    const float cw = geometry->m_fCellWidth;
    const float ch = geometry->m_fCellHeight;
    const float design = AWMatchDefine::kDesignCellSize;
    // The middle of the box, in cells from the left edge of column 0: columns 1 to 7 give 3.5 + 1
    // = 4.5.
    const float columns = static_cast<float>(right - left + 1) * 0.5f + static_cast<float>(left);
    // Rows 1 to 7 give 2.5 + 1 = 3.5, one less than the same span of columns. This term is added
    // to y, whereas the column term is subtracted from x.
    const float rows = static_cast<float>(bottom - top - 1) * 0.5f + static_cast<float>(top);
    const float x = std::trunc(visible.width * 0.5f + cw * 0.5f - std::trunc(columns * cw));
    const float y = std::trunc(visible.height * 0.5f - design * 0.5f + 2.f + std::trunc(rows * ch));
    setPosition(x, y);
}
