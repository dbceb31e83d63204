/*
 * Runs a food piece from pool to exit. The variant given to init fixes its picture, block type and
 * goal kind, and Init starts the idle bounce and adds the piece to the food count. Brust and Take
 * change nothing on the piece here; they answer through the callback, Take after a short wait.
 * Destroy undoes what Init started.
 */
#include "pieces/AWFoodBlock.h"

#include "board/AWBoardUtil.h"
#include "board/AWMission.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Sprite.h"
#include "pieces/AWBlockManager.h"
#include "services/AWObjectPool.h"

namespace {
constexpr int kIdleTag = 10;
constexpr float kBounce = 0.35f;
constexpr float kIdlePause = 3.f;
constexpr float kTakeWait = 0.5f;
}  // namespace

bool AWFoodBlock::init(int variant) {
    if (!AWBlock::init(variant)) return false;
    // The range check keeps the enum offsets below within the six foods.
    if (variant < 1 || variant > 6) return false;
    SetLooks(nullptr, "", kScoreCreate, kScoreDestory);
    m_SpriteName = "food_" + std::to_string(variant) + ".png";
    SetFlags({.swap = true, .drop = true});
    // Both enums must list the foods in a row and in the same order: variant 3 gives food_3.png,
    // Misson_Food1 + 2 and StrawberryCake + 2.
    m_BlockType = static_cast<BlockType>(static_cast<int>(BlockType::Misson_Food1) + variant - 1);
    m_GoalKind = static_cast<MissionKind>(static_cast<int>(MissionKind::StrawberryCake) + variant - 1);
    m_ColorType = ColorType::None;
    return true;
}

void AWFoodBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    AWBlock::Init(initFirst, cell, type, color, value, false);
    m_pIdleAction = nullptr;
    PlayAction_Idle();
    CountOnBoard(AWBlockManager::kFood);
}

void AWFoodBlock::PlayAction_Idle() {
    StopAction_Idle();
    if (!m_Sprite) return;
    // One bounce lasts 0.35 + 0.35 = 0.7 seconds; two of them and the 3 second pause make a cycle
    // of 4.4 seconds.
    auto* bounce =
        eng::Sequence::create(eng::ScaleTo::create(kBounce, 1.1f), eng::ScaleTo::create(kBounce, 0.9f));
    auto* idle = eng::RepeatForever::create(
        eng::Sequence::create(eng::Repeat::create(bounce, 2), eng::DelayTime::create(kIdlePause)));
    idle->setTag(kIdleTag);
    m_Sprite->runAction(idle);
    m_pIdleAction = idle;
}

void AWFoodBlock::StopAction_Idle() {
    if (m_pIdleAction && m_Sprite) m_Sprite->stopActionByTag(kIdleTag);
    m_pIdleAction = nullptr;
}

void AWFoodBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    if (done) done();
}

void AWFoodBlock::Take(const Callback& done) {
    // The callback is captured by value because the caller's reference may be gone when the wait
    // ends.
    runAction(eng::Sequence::create(eng::DelayTime::create(kTakeWait), eng::CallFunc::create([done] {
                                        AWPlayBoardEffect("object_down");
                                        if (done) done();
                                    })));
}

void AWFoodBlock::MissionApply() {
    if (m_Mission) m_Mission->MissionApply(this, MissionType::Food, m_GoalKind, ObjPropType::Block);
}

void AWFoodBlock::OnDisable() {
    AWBlock::OnDisable();
    UncountOnBoard();
}

void AWFoodBlock::Destroy() {
    StopAction_Idle();
    OnDisable();
    AWBlock::Destroy();
}
