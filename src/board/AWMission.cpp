/*
 * Keeps a stage's goals, move limit and failure flags. MissionSetting fills the counts, copies the
 * goals into a list owned here and registers them with AWMissionSystem, whose counts are the ones
 * shown. MissionApply lowers the own count at once, while the shown one falls in
 * MissionApply_BindCall, or straight away for Jam. Foods have a further list of those still to be
 * made, and moves are read and written through MoveRecord.
 */
#include "board/AWMission.h"

#include <algorithm>
#include <iterator>

#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "board/AWMissionSystem.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBlockManager.h"
#include "pieces/AWTimeBombBlock.h"
#include "services/AWObjectPool.h"
#include "tables/AWStageCounts.h"
#include "tables/AWTableStage.h"
#include "tables/StageBounds.h"
#include "ui/AWUIGame.h"

namespace {
constexpr int kMoveWarningAt = 5;
constexpr float kBombBurstDelay = 0.3f;
constexpr float kBombFailDelay = 1.0f;

// A combination goal's kind as the test player's tools count it: the family's
// own piece, since the test player makes pieces, not pairs.
MissionKind ToolsGoalKind(int32_t kind) {
    using MK = MissionKind;
    switch (static_cast<MK>(kind)) {
        case MK::Line_Line:
        case MK::Cross_Line:
        case MK::Cross_Cros:
            return MK::Line;
        case MK::Bomb_Line:
        case MK::Bomb_Cross:
        case MK::Bomb_Bomb:
            return MK::Bomb;
        case MK::Rainbow_Line:
        case MK::Rainbow_Cross:
        case MK::Rainbow_Bomb:
        case MK::Rainbow_Rainbow:
            return MK::Rainbow;
        default:
            // Kinds that are not combinations pass through unchanged.
            return static_cast<MK>(kind);
    }
}
}  // namespace

AWMission* AWMission::create() {
    AWMission* mission = new (std::nothrow) AWMission();
    if (mission && mission->init(0)) {
        mission->autorelease();
        return mission;
    }
    delete mission;
    return nullptr;
}

// Frees the two lists of copies made here. m_TargetMissions points into the registry and is left
// alone.
AWMission::~AWMission() {
    ClearMissions();
    ClearFoodMissions();
}

bool AWMission::init(int) { return eng::Node::init(); }

void AWMission::ClearMissions() {
    for (MissionInfo* info : m_Missions)
        delete info;
    m_Missions.clear();
}

// A family without a switch in the stage counts as on; without a stage, all families are off.
bool AWMission::FamilyOn(MissionType type) const {
    if (!m_TableStage) return false;
    const bool* on = stagecounts::FamilySwitch(*m_TableStage, type);
    return !on || *on;
}

// Boards of one stage draw on the first board's move limit, so they share one counter. This
// board's own record serves when there is no first board or it has no record.
AWTableStage* AWMission::MoveRecord() const {
    if (m_Board && m_Board->m_FirstBoard && m_Board->m_FirstBoard->m_TableStage)
        return m_Board->m_FirstBoard->m_TableStage;
    return m_TableStage;
}

int AWMission::CheckItemCnt(BlockType type) const {
    return m_TableStage ? stagecounts::Items(*m_TableStage, type) : 0;
}

int AWMission::CheckPanelCnt(PanelType type) const {
    return m_TableStage ? stagecounts::PanelLayers(*m_TableStage, type) : 0;
}

int AWMission::CheckPanelCnt_NotDef(PanelType type) const {
    return m_TableStage ? stagecounts::Panels(*m_TableStage, type) : 0;
}

int AWMission::CheckIceCreamCnt() const { return CheckPanelCnt(PanelType::IceCream_Block); }

int AWMission::CheckNotJamBoard() const { return m_TableStage ? stagecounts::NotJamCells(*m_TableStage) : 0; }

// Writes the counts into the stage record itself, so it must run before MissionSetting and
// SetUpFood copy the goals.
void AWMission::CountGoalsFromBoard(AWTableStage& stage) {
    for (MissionInfo* goal : stage.missionInfo) {
        if (!goal) continue;
        goal->count = stagecounts::GoalCount(stage, *goal);
        if (stage.isJamMission && goal->type == static_cast<int32_t>(MissionType::Jam))
            m_JamCellCnt = goal->count;
    }
}

// Changes kinds in the stage record but joins no entries: Line_Line and Cross_Line become two
// separate Line goals, and MissionApply works through them in list order.
void AWMission::MergeCombinationGoals(AWTableStage& stage) {
    for (MissionInfo* goal : stage.missionInfo)
        if (goal) goal->kind = static_cast<int32_t>(ToolsGoalKind(goal->kind));
}

void AWMission::MissionSetting(AWTableStage* stage) {
    MissionFailReason = 0;
    m_bTimeBombExplode = m_bBearEscape = false;
    m_ExplodeBlock = nullptr;
    // Reset before counting, since CountGoalsFromBoard sets it only for a jam stage.
    m_JamCellCnt = 0;
    m_TableStage = stage;
    ClearMissions();
    ClearFoodMissions();
    m_bFoodCreated = false;
    m_FoodMoveCnt = m_FoodCreateCnt = 0;
    AWMissionSystem* registry = AWMissionSystem::Instance();
    if (stage) {
        CountGoalsFromBoard(*stage);
        if (stage->isFoodMission) SetUpFood(*stage);
        if (AWAutoPlay::Instance()->m_bTools) MergeCombinationGoals(*stage);
        for (const MissionInfo* goal : stage->missionInfo) {
            // The limit counts goals taken, so null entries use up no place.
            if (static_cast<int>(m_Missions.size()) >= kMaxGoals) break;
            if (!goal) continue;
            m_Missions.Add(new MissionInfo{goal->type, goal->kind, goal->count, 0});
            registry->Add_MissionInfo(goal);
        }
    }
    // A board without jam leaves the registry's earlier base as it was.
    if (m_JamCellCnt > 0) registry->m_JamBase = m_JamCellCnt;
    // A pointer to the registry's list, not a copy, so changes made there later are seen here as
    // well.
    m_TargetMissions = &registry->m_Missions;
}

void AWMission::MissionApply(eng::Node* node, MissionType type, MissionKind kind, ObjPropType prop) {
    if (!FamilyOn(type)) return;
    MissionInfo* open = nullptr;
    for (MissionInfo* info : m_Missions) {
        // Skips goals already met: with two goals of one kind at 0 and 3, the second is lowered.
        if (info->kind == static_cast<int32_t>(kind) && info->count > 0) {
            open = info;
            break;
        }
    }
    // Pieces beyond the goal end here, so neither the count nor the display goes below 0.
    if (!open) return;
    // Lowered before any icon is shown, so CheckMissionClear knows at once. The shown count may
    // still be higher for a while.
    --open->count;
    int index = 0;
    MissionInfo* shown = AWMissionSystem::Instance()->Get_MissionInfo(kind, index);
    if (!shown) return;
    if (kind == MissionKind::Jam) {
        // Jam shows at once, without an icon; never below 0.
        if (shown->count > 0) --shown->count;
        if (m_UIGame) m_UIGame->MissionUpdate(index, shown);
        return;
    }
    if (m_UIGame) m_UIGame->GetMissionItemAnim(prop, node, index, kind, type == MissionType::Food);
}

// The shown half of MissionApply. An index outside the list or a goal already at 0 changes no
// count, but the reward check still runs.
void AWMission::MissionApply_BindCall(int index) {
    if (m_TargetMissions && index >= 0 && index < static_cast<int>(m_TargetMissions->size())) {
        if (MissionInfo* goal = (*m_TargetMissions)[static_cast<size_t>(index)]) {
            if (goal->count > 0) --goal->count;
            if (m_UIGame) m_UIGame->MissionUpdate(index, goal);
        }
    }
    AWMissionSystem::Instance()->Check_RewardAds();
}

// Unlike MissionApply, takes the first goal of the kind even when it stands at 0, so a goal
// already met can open again. Own and shown counts rise together here.
void AWMission::MissionPlusCount(MissionType type, MissionKind kind, int n) {
    if (!FamilyOn(type)) return;
    MissionInfo* own = nullptr;
    for (MissionInfo* info : m_Missions) {
        if (info->kind == static_cast<int32_t>(kind)) {
            own = info;
            break;
        }
    }
    if (!own) return;
    own->count += n;
    int index = 0;
    MissionInfo* shown = AWMissionSystem::Instance()->Get_MissionInfo(kind, index);
    if (!shown) return;
    shown->count += n;
    if (m_UIGame) m_UIGame->MissionUpdate(index, shown);
}

int AWMission::GetMissionLeftCnt(MissionType, MissionKind kind) const { return GetMissionLeftCntEx(kind); }

// Reads the first goal of the kind and no further, and gives 0 when there is none, the same answer
// as for a goal already met.
int AWMission::GetMissionLeftCntEx(MissionKind kind) const {
    for (const MissionInfo* info : m_Missions)
        if (info->kind == static_cast<int32_t>(kind)) return info->count;
    return 0;
}

// A stage without goals counts as cleared.
bool AWMission::CheckMissionClear() const {
    for (const MissionInfo* info : m_Missions)
        if (info->count > 0) return false;
    return true;
}

// Asks the shown counts, so it can turn true later than CheckMissionClear, once the last
// MissionApply_BindCall has run.
bool AWMission::CheckMissionClear_TargetMission() const {
    if (!m_TargetMissions) return true;
    for (const MissionInfo* info : *m_TargetMissions)
        if (info && info->count > 0) return false;
    return true;
}

// The order decides which reason is stored: the bear before the time bomb, and both before the
// moves. Goals are not looked at, so a board cleared with its last move gives true here as well; a
// caller has to ask CheckMissionClear separately.
bool AWMission::CheckMissionFail() {
    if (m_bBearEscape) {
        MissionFailReason = kFailBear;
        return true;
    }
    if (m_bTimeBombExplode) {
        MissionFailReason = kFailTimeBomb;
        return true;
    }
    const AWTableStage* moves = MoveRecord();
    // Having no move record counts as having no moves.
    if (!moves || moves->limit_Move <= 0) {
        MissionFailReason = kFailMoves;
        return true;
    }
    return false;
}

void AWMission::MissionFailAnimation(std::function<void()> done) {
    runAction(eng::CallFunc::create([this, done = std::move(done)] { Co_MissionFailAnimation(done); }));
}

void AWMission::Co_MissionFailAnimation(const std::function<void()>& done) {
    const AWTableStage* moves = MoveRecord();
    // The bomb animation plays when the bomb is the sole reason to fail; with an escaped bear or
    // no moves left, done is called at once.
    if (m_bTimeBombExplode && m_ExplodeBlock && !m_bBearEscape && moves && moves->limit_Move > 0) {
        // Position and colour are copied now, so the delayed call does not have to read the block
        // later.
        const eng::Vec3 at = m_ExplodeBlock->GetPos();
        const int color = static_cast<int>(m_ExplodeBlock->m_ColorType);
        if (m_Board) AWParticleNormal::PlayAt(EffectKind::Bomb, m_Board->m_GameField, m_Board, at);
        runAction(eng::Sequence::create(
            eng::DelayTime::create(kBombBurstDelay), eng::CallFunc::create([this, at, color] {
                if (m_Board)
                    AWParticleNormal::PlayAt(EffectKind::TimeBombBrust, m_Board->m_GameField, m_Board, at,
                                             color);
                if (AWAbilityManager* ability = AWAbilityManager::For(m_Board)) ability->EffectShake();
                AWPlayBoardEffect("timebomb_explode");
            }),
            eng::DelayTime::create(kBombFailDelay), eng::CallFunc::create([done] {
                if (done) done();
            })));
        return;
    }
    // Every other failure ends at once, so that a stage never waits for an animation it lacks.
    if (done) done();
}

void AWMission::AddMoves(int n) {
    AWTableStage* moves = MoveRecord();
    if (!moves) return;
    moves->limit_Move = stagebounds::AddMoves(moves->limit_Move, n);
    if (m_UIGame) m_UIGame->MoveLimitSetting(moves->limit_Move);
}

// Resets each time bomb on the board, not just the one that went off.
void AWMission::ResetTimeBombs() {
    if (!m_Board) return;
    for (AWCell* cell : m_Board->m_Cells)
        if (auto* bomb = cell ? dynamic_cast<AWTimeBombBlock*>(cell->m_Item) : nullptr)
            bomb->SetTimeBombCnt(static_cast<float>(AWTimeBombBlock::kContinueCount));
}

void AWMission::ClearFoodMissions() {
    for (MissionInfo* info : m_FoodMissions)
        delete info;
    m_FoodMissions.clear();
}

// A second set of copies is needed because the two lists count different things: m_FoodMissions
// holds foods still to be made, m_Missions what is left of the goals.
void AWMission::SetUpFood(const AWTableStage& stage) {
    for (const MissionInfo* goal : stage.missionInfo)
        if (goal && goal->type == static_cast<int32_t>(MissionType::Food))
            m_FoodMissions.Add(new MissionInfo{goal->type, goal->kind, goal->count, 0});
    // Foods the board starts with are already made.
    for (int index = 0; index < AWTableStage::kCells; ++index) {
        const int item = stage.items[index];
        if (item < static_cast<int>(BlockType::Misson_Food1) ||
            item > static_cast<int>(BlockType::Misson_Food6))
            continue;
        // Set as if the foods had just been made, so the first MissionInterval starts both
        // counters afresh.
        m_bFoodCreated = true;
        ++m_FoodCreateCnt;
        CreatFoodItemApply_Count(static_cast<BlockType>(item));
    }
}

int AWMission::FoodsToMake(MissionKind kind) const {
    int n = 0;
    for (const MissionInfo* info : m_FoodMissions)
        if (info->kind == static_cast<int32_t>(kind)) n += std::max(info->count, 0);
    return n;
}

void AWMission::CreatFoodItemApply_Count(BlockType food) {
    // Maps by offset: Misson_Food3 becomes the kind two after StrawberryCake. The foods must
    // therefore keep the same order in both enums.
    const auto kind =
        static_cast<MissionKind>(static_cast<int>(food) - static_cast<int>(BlockType::Misson_Food1) +
                                 static_cast<int>(MissionKind::StrawberryCake));
    for (MissionInfo* info : m_FoodMissions)
        if (info->kind == static_cast<int32_t>(kind)) {
            --info->count;
            return;
        }
}

void AWMission::CreatFoodItemApply(BlockType food) {
    m_bFoodCreated = true;
    ++m_FoodCreateCnt;
    CreatFoodItemApply_Count(food);
}

// The reset comes before the step, so the first call after a food is made leaves the move counter
// at 1, or at 0 if the board is full of foods. With food_Interval 3 and room on the board, the
// third call lets CreatFoodItem work again.
void AWMission::MissionInterval() {
    if (m_bFoodCreated) {
        m_bFoodCreated = false;
        m_FoodMoveCnt = 0;
        m_FoodCreateCnt = 0;
    }
    const int foods = m_BlockManager ? m_BlockManager->m_OnBoardCount[AWBlockManager::kFood] : 0;
    if (m_TableStage && foods < m_TableStage->food_MaxExist) ++m_FoodMoveCnt;
}

bool AWMission::CreatFoodItem(AWCell* cell, bool lineTest) {
    const AWTableStage* s = m_TableStage;
    if (!s || !cell || !s->isFoodMission) return false;
    // The column range is tested before foodSpawnLine is indexed.
    if (lineTest && (cell->X < 0 || cell->X >= AWTableStage::kLines || !s->foodSpawnLine[cell->X]))
        return false;
    const int foods = m_BlockManager ? m_BlockManager->m_OnBoardCount[AWBlockManager::kFood] : 0;
    // Making a food does not reset m_FoodMoveCnt, so several can appear before the next
    // MissionInterval, up to food_SpawnCnt and while fewer than food_MaxExist are on the board.
    if (foods >= s->food_MaxExist || m_FoodMoveCnt < s->food_Interval || m_FoodCreateCnt >= s->food_SpawnCnt)
        return false;
    // Each goal that still owes foods gets one entry, whatever its count, so a goal owing 5 is
    // entered no more often than one owing 1.
    m_FoodChoices.clear();
    for (size_t i = 0; i < m_FoodMissions.size(); ++i)
        if (m_FoodMissions[i]->count > 0) m_FoodChoices.Add(static_cast<int>(i));
    if (m_FoodChoices.empty()) return false;
    const MissionInfo* goal = m_FoodMissions[static_cast<size_t>(
        m_FoodChoices[static_cast<size_t>(AWBoardRandom(static_cast<int>(m_FoodChoices.size())))])];
    // The reverse of the offset in CreatFoodItemApply_Count.
    const auto food = static_cast<BlockType>(goal->kind - static_cast<int>(MissionKind::StrawberryCake) +
                                             static_cast<int>(BlockType::Misson_Food1));
    // The counters move only after the piece is made, so a failed attempt can be repeated on
    // another cell.
    if (!cell->GenItem(false, food, ColorType::None, 0, true, false, false, false, 0)) return false;
    CreatFoodItemApply(food);
    return true;
}

void AWMission::Continue_BonusItem_BindCall() {
    if (m_Board) m_Board->SetMatchState(MatchState::Playing);
}

// Undoes the cause of a failure and resumes play. Kind 0 adds moves, 1 and 2 add moves and bonus
// pieces, 3 and 4 remove the bear, and higher ones reset the time bombs. Kinds 4 and 6 add moves
// too, for a stage that ran out of both.
void AWMission::ContinueBonus(int kind) {
    if (kind < 0 || kind >= kContinueKinds) return;
    switch (kind) {
        case 0:
            AddMoves(kContinueMoves);
            break;
        case 1:
        case 2:
            AddMoves(kContinueMoves);
            // The bonus pieces resume play once they are placed.
            if (m_Board) m_Board->Continue_BonusItem(kind, [this] { Continue_BonusItem_BindCall(); });
            // Returns instead of breaking, since the call at the end would set the board to
            // Playing before the pieces are placed.
            return;
        case 3:
        case 4:
            // Left set, this flag would make the next CheckMissionFail fail again at once.
            m_bBearEscape = false;
            if (m_Board) m_Board->Reset_ExitMonCell();
            if (kind == 4) AddMoves(kContinueMoves);
            break;
        default:
            if (kind == 6) AddMoves(kContinueMoves);
            m_bTimeBombExplode = false;
            ResetTimeBombs();
            break;
    }
    Continue_BonusItem_BindCall();
}

// Changes the number on screen and leaves limit_Move as it is.
void AWMission::ApplyOfBonusTime(int n) {
    if (m_UIGame) m_UIGame->MoveLimitSetting(n);
}

void AWMission::MoveLimitApply() {
    AWTableStage* moves = MoveRecord();
    // At 0 nothing is taken, so the limit never goes negative here.
    if (!moves || moves->limit_Move < 1) return;
    --moves->limit_Move;
    if (m_UIGame) {
        m_UIGame->MoveLimitSetting(moves->limit_Move);
        // Tests for equality, so the warning comes on the step from 6 to 5 and not on the moves
        // after it. It can come again if moves are added.
        if (moves->limit_Move == kMoveWarningAt) m_UIGame->MoveWarning();
    }
    AWMissionSystem* registry = AWMissionSystem::Instance();
    registry->Check_RewardAds();
    // A balloon stays up for its cool-down of moves.
    if (registry->m_OfferMoves - moves->limit_Move >= registry->m_OfferCoolDown) {
        // With m_OfferMoves at 20 and a cool-down of 5, this is reached when 15 moves are left.
        if (m_UIGame) m_UIGame->SetShow_AdsBalloon(false);
        // From 0 the difference above cannot be positive, so a positive cool-down keeps this
        // branch from running again until m_OfferMoves is set anew.
        registry->m_OfferMoves = 0;
    }
}
