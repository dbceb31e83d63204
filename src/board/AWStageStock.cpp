#include "board/AWStageStock.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWMission.h"
#include "board/AWTargetMission.h"
#include "effects/AWLineEffect.h"
#include "effects/AWLineMesh.h"
#include "effects/AWParticleManager.h"
#include "effects/AWRainbowEffect.h"
#include "eng/actions/ActionManager.h"
#include "eng/actions/ActionMemory.h"
#include "eng/core/Engine.h"
#include "eng/core/Scheduler.h"
#include "pieces/AWBlock.h"
#include "services/AWObjectPool.h"
#include "tables/AWTableStage.h"

namespace {

constexpr int kScoreLabelSubType = 3;
// The effects of a special: made, its glow, the bomb's light.
constexpr EffectKind kSpecialEffectKinds[] = {EffectKind::ItemChange, EffectKind::Sign, EffectKind::Bomb};
// The lights over the score gauge's stars as the score reaches them: all three can light in one frame.
constexpr int kStars = 3;
// A bolt of two generations: five points, four vertices each.
constexpr int kBoltVertices = 5 * 4;
constexpr const char* kPieceFolder = "piece/";
constexpr const char* kEffectFolder = "particle/";
// Per-frame selectors are the screens' and managers', not the pieces'.
constexpr size_t kUpdateRoom = 64;
// The action memory's pools, one per 16 bytes up to its largest block.
constexpr size_t kActionBlockStep = 16;
constexpr size_t kSmallActionBlock = 128;
constexpr size_t kLargestActionBlock = 512;

// Sprites wanted per frame name; frames shared by several users (a piece and the goal icon
// that flies for it) add up. The names are the piece classes', the goal table's and the blasts'
// own strings, which outlive a stage build.
struct SpriteTally {
    struct Entry {
        std::string_view frame;
        const char* folder;
        int count;
    };
    std::vector<Entry> frames;

    void Add(std::string_view frame, const char* folder, int count) {
        if (frame.empty() || count <= 0) return;
        for (Entry& entry : frames) {
            if (entry.frame != frame) continue;
            entry.folder = folder;
            entry.count += count;
            return;
        }
        frames.push_back({frame, folder, count});
    }
    // The frames a piece of this kind shows in the stage's colours, read from a pooled piece so
    // that the names live only in the piece classes.
    void AddPiece(const AWObjectPool& pool, BlockType kind, const AWStageStock& stock, int perFrame) {
        const auto it = pool.m_mapObject.find(AWObjectPool::Key(ObjPropType::Block, static_cast<int>(kind)));
        if (it == pool.m_mapObject.end() || it->second.empty()) return;
        const auto* piece = dynamic_cast<const AWBlock*>(it->second.front()->pNode);
        if (!piece) return;
        bool colored = false;
        for (ColorType color : stock.colors) {
            const size_t index = static_cast<size_t>(color) - 1;
            if (index >= piece->m_SpriteList.size()) continue;
            Add(piece->m_SpriteList[index], kPieceFolder, perFrame);
            colored = true;
        }
        if (!colored) Add(piece->m_SpriteName, kPieceFolder, perFrame);
    }
    // The sprites a line blast takes in play, in the stage's colours: per blast the lines and shots
    // of a cross (two and four) or a combination's two big shots and pieces.
    void AddLineBlasts(const AWObjectPool& pool, const AWStageStock& stock, int blasts) {
        using Family = AWLineEffect::eLineType;
        const auto it = pool.m_mapObject.find(AWObjectPool::Key(EffectKind::Line));
        if (it == pool.m_mapObject.end() || it->second.empty()) return;
        const auto* blast = dynamic_cast<const AWLineEffect*>(it->second.front()->pNode);
        if (!blast) return;
        const std::pair<Family, int> perBlast[] = {{Family::Line, 2}, {Family::Shot, 4}, {Family::Piece, 2}};
        for (ColorType color : stock.colors)
            for (const auto& [family, count] : perBlast)
                if (const std::string* frame = blast->FrameOf(family, color))
                    Add(*frame, kEffectFolder, count * blasts);
    }
};

}  // namespace

AWStageStock AWStageStock::Of(const std::vector<AWBoard*>& boards) {
    AWStageStock stock;
    Of(boards, stock);
    return stock;
}

void AWStageStock::Of(const std::vector<AWBoard*>& boards, AWStageStock& stock) {
    stock.cells = 0;
    stock.colors.clear();
    stock.goals.clear();
    for (const AWBoard* board : boards) {
        if (!board) continue;
        for (const AWCell* cell : board->m_Cells)
            if (cell && !cell->HasEmptyPanel() && !cell->IsPanelFixed()) ++stock.cells;
        if (board->m_Mission)
            for (const MissionInfo* goal : board->m_Mission->m_Missions)
                if (goal) stock.goals.push_back(goal);
        for (ColorType color : board->m_Colors)
            if (std::find(stock.colors.begin(), stock.colors.end(), color) == stock.colors.end())
                stock.colors.push_back(color);
    }
}

void AWGrowPoolsForStage(const std::vector<AWBoard*>& boards) {
    // Worked out in storage kept from one build to the next (main thread only).
    static AWStageStock stock;
    static SpriteTally sprites;
    AWStageStock::Of(boards, stock);
    sprites.frames.clear();
    AWObjectPool& pool = *AWObjectPool::Instance();
    pool.Reserve(ObjPropType::Block, static_cast<int>(BlockType::Normal), stock.Pieces());
    sprites.AddPiece(pool, BlockType::Normal, stock, stock.SpritesPerColor());
    for (BlockType kind :
         {BlockType::Line_X, BlockType::Line_Y, BlockType::Line_C, BlockType::Bomb, BlockType::Rainbow}) {
        pool.Reserve(ObjPropType::Block, static_cast<int>(kind), stock.Specials());
        sprites.AddPiece(pool, kind, stock, stock.Specials());
    }
    // Every goal piece of a board-wide burst flies to its slot as an icon of its own.
    for (const MissionInfo* goal : stock.goals) {
        const AWTargetMission::MissionIcon icon =
            AWTargetMission::GetMissionIcon(static_cast<MissionKind>(goal->kind));
        if (icon.frame) sprites.Add(icon.frame, icon.folder, stock.cells);
    }
    pool.Reserve(EffectKind::Line, stock.SpecialEffects());
    // A rainbow sends a ray, each a node of its own, to every piece of its colour at once; all
    // rays share the one mesh.
    const int rays = std::max(stock.cells, stock.SpecialEffects());
    pool.Reserve(EffectKind::Rainbow, rays);
    if (AWParticleManager* effects = AWParticleManager::Instance(); effects && effects->m_pLineMesh)
        effects->m_pLineMesh->Reserve(rays, kBoltVertices);
    sprites.AddLineBlasts(pool, stock, stock.SpecialEffects());
    for (const SpriteTally::Entry& wanted : sprites.frames)
        pool.ReserveSprites(wanted.frame, wanted.count, wanted.folder);
    pool.Reserve(ObjPropType::ETC, kScoreLabelSubType, stock.ScoreLabels());
    // Effect nodes take their own sprites when they are made, so they are made here too.
    for (EffectKind kind : kSpecialEffectKinds)
        pool.Reserve(kind, stock.SpecialEffects());
    pool.Reserve(EffectKind::Switch, AWStageStock::kSwitchEffects);
    pool.Reserve(EffectKind::ScoreIn, kStars);
    pool.Reserve(ObjPropType::ETC, kEtcBonusStreak, AWBoard::kBonusStreaks);

    if (eng::Engine* engine = eng::Engine::current()) {
        engine->getScheduler().reserve(static_cast<size_t>(stock.Jobs()), kUpdateRoom);
        engine->getActionManager().reserve(static_cast<size_t>(stock.ActionTargets()));
    }
    // Small blocks are the actions and their lists; the few large ones are rare composites.
    for (size_t bytes = kActionBlockStep; bytes <= kLargestActionBlock; bytes += kActionBlockStep) {
        const size_t count =
            static_cast<size_t>(stock.ActionBlocks()) / (bytes <= kSmallActionBlock ? 1 : 16);
        eng::reserveActionMemory(bytes, count);
    }
    for (AWBoard* board : boards) {
        if (!board) continue;
        board->ReserveWorkLists();
        if (board->m_GameField)
            board->m_GameField->reserveChildren(static_cast<size_t>(stock.FieldChildren()));
    }
}
