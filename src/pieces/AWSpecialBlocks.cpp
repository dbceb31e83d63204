/*
 * Builds the special pieces and fires their abilities. An init runs Setup for type, looks and
 * partners and then adds the piece's visuals; Init restarts those at each placement and Destroy
 * stops them before the base class finishes. Brust picks the ability from the piece's own type,
 * CombineBrust from the pair. In both, done is either called at once or handed to the ability or a
 * board timer. MissionApply reports the goal kinds that follow from the same types.
 */
#include "pieces/AWSpecialBlocks.h"

#include <algorithm>

#include "board/AWBoardUtil.h"
#include "board/AWMission.h"
#include "effects/AWParticleManager.h"
#include "eng/actions/Actions.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrameCache.h"
#include "pieces/AWAbilityManager.h"
#include "services/AWObjectPool.h"

using BT = BlockType;

// A false return means the base set-up failed; the callers then stop before they take arrows or
// particles.
bool AWSpecialBlock::Setup(int variant, BlockType type, const char* prefix, const char* frame, int createId,
                           int destoryId, std::initializer_list<BlockType> partners) {
    if (!AWBlock::init(variant)) return false;
    SetLooks(prefix, frame, createId, destoryId);
    SetFlags({.match = true, .swap = true, .drop = true, .brust = true});
    m_BlockType = type;
    m_PartnerCount = 0;
    // Partners beyond kMaxPartners are dropped without notice. The rainbow's list has exactly 12,
    // so a thirteenth needs a larger array.
    for (BlockType partner : partners)
        if (m_PartnerCount < kMaxPartners) m_Partners[m_PartnerCount++] = partner;
    return true;
}

bool AWSpecialBlock::CheckCombine(BlockType other) {
    // Searches the filled part alone: the unused slots hold the enum's zero value, which must not
    // pass for a partner.
    return std::find(m_Partners, m_Partners + m_PartnerCount, other) != m_Partners + m_PartnerCount;
}

void AWSpecialBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    // A piece without a cell has no place to fire from, so it gets no ability and completes at
    // once.
    AWAbilityManager* ability = m_Cell ? AWAbilityManager::For(m_Board) : nullptr;
    if (!ability) {
        if (done) done();
        return;
    }
    switch (m_BlockType) {
        case BT::Line_X:
            ability->Ability_LineX(m_Cell);
            break;
        case BT::Line_Y:
            ability->Ability_LineY(m_Cell);
            break;
        case BT::Line_C:
            ability->Ability_Cross(m_Cell);
            break;
        case BT::Bomb:
            // The bomb stays on its cell until the explosion calls back.
            ability->Ability_Bomb(m_Cell, 1, done);
            // Returns past the shared done call below, since the ability already holds the
            // callback.
            return;
        // This ability takes no callback, so the completion is set to follow one second later.
        case BT::Rainbow:
            ability->Ability_Rainbow(m_Cell);
            // Timed on the board, not the piece: a piece given back early must not leave its cell bursting.
            if (done) ability->After(1.0f, [done = done] { done(); });
            return;
        default:
            break;
    }
    // The shots travel on while the line piece finishes at once.
    if (done) done();
}

namespace {

// The goal kind of a combination of self with partner; OrderN when that pair has none.
MissionKind CombinationKind(BlockType self, BlockType partner) {
    using MK = MissionKind;
    // Rows and columns count as one kind of partner: Line_X with Line_Y gives Line_Line, just as
    // two Line_X do.
    const bool line = partner == BlockType::Line_X || partner == BlockType::Line_Y;
    // The order of the pair matters. A Bomb with partner Line_X gives Bomb_Line, but a Line_X with
    // partner Bomb gives OrderN, so an unequal pair is named from one side.
    switch (self) {
        case BlockType::Line_X:
        case BlockType::Line_Y:
            return line ? MK::Line_Line : MK::OrderN;
        case BlockType::Line_C:
            return line ? MK::Cross_Line : partner == BlockType::Line_C ? MK::Cross_Cros : MK::OrderN;
        case BlockType::Bomb:
            if (line) return MK::Bomb_Line;
            return partner == BlockType::Line_C ? MK::Bomb_Cross
                   : partner == BlockType::Bomb ? MK::Bomb_Bomb
                                                : MK::OrderN;
        case BlockType::Rainbow:
            if (line) return MK::Rainbow_Line;
            return partner == BlockType::Line_C    ? MK::Rainbow_Cross
                   : partner == BlockType::Bomb    ? MK::Rainbow_Bomb
                   : partner == BlockType::Rainbow ? MK::Rainbow_Rainbow
                                                   : MK::OrderN;
        default:
            return MK::OrderN;
    }
}

// OrderN means the type has no goal of its own, and MissionApply then reports nothing, not even a
// combination.
MissionKind OwnKind(BlockType self) {
    switch (self) {
        case BlockType::Line_X:
        case BlockType::Line_Y:
            return MissionKind::Line;
        case BlockType::Line_C:
            return MissionKind::Cross;
        case BlockType::Bomb:
            return MissionKind::Bomb;
        case BlockType::Rainbow:
            return MissionKind::Rainbow;
        default:
            return MissionKind::OrderN;
    }
}

}  // namespace

void AWSpecialBlock::MissionApply() {
    if (!m_Mission) return;
    const MissionKind own = OwnKind(m_BlockType);
    if (own == MissionKind::OrderN) return;
    m_Mission->MissionApply(this, MissionType::OrderS, own, ObjPropType::Block);
    // A rainbow whose m_CombineType is Bomb therefore reports twice: first Rainbow, then
    // Rainbow_Bomb.
    const MissionKind combined = CombinationKind(m_BlockType, m_CombineType);
    if (combined != MissionKind::OrderN)
        m_Mission->MissionApply(this, MissionType::OrderS, combined, ObjPropType::Block);
}

void AWSpecialBlock::CombineBrust(BlockType other, const Callback& done) {
    AWBlock::CombineBrust(other, done);
    AWAbilityManager* ability = m_Cell ? AWAbilityManager::For(m_Board) : nullptr;
    // A partner outside the set (-1 from an ability's second piece) fires nothing.
    if (!ability || !CheckCombine(other)) {
        if (done) done();
        return;
    }
    // The piece that receives the call decides. A bomb with a Line_C partner fires the bomb-cross
    // ability, while a Line_C does not list Bomb as a partner and has already finished above.
    switch (m_BlockType) {
        case BT::Line_X:
        case BT::Line_Y:
            ability->Ability_LineLine(m_ColorType);
            break;
        // Line_X, Line_Y and Line_C partners share this ability, although CombinationKind tells
        // Cross_Cros from Cross_Line.
        case BT::Line_C:
            ability->Ability_CrossLine(m_ColorType);
            break;
        case BT::Bomb:
            if (other == BT::Bomb)
                ability->Ability_BombBomb(m_Cell, 2, done);
            else if (other == BT::Line_C)
                ability->Ability_BombCross(m_ColorType, done);
            else
                ability->Ability_BombLine(m_ColorType, done);
            // The three bomb abilities each take done, so control must not reach the call at the
            // end.
            return;
        case BT::Rainbow:
            switch (other) {
                case BT::Line_X:
                case BT::Line_Y:
                    ability->Ability_RainbowLine(m_Cell);
                    break;
                case BT::Line_C:
                    ability->Ability_RainbowCross(m_Cell);
                    break;
                case BT::Bomb:
                    ability->Ability_RainbowBomb(m_Cell);
                    break;
                case BT::Rainbow:
                    ability->Ability_RainbowRainbow(m_Cell, done);
                    return;
                // The remaining partners of the rainbow's list, such as Normal or Key, arrive
                // here. As with a single rainbow, the completion is timed because the ability
                // takes no callback.
                default:
                    ability->Ability_RainbowNormal(m_Cell);
                    if (done) ability->After(1.0f, [done = done] { done(); });
                    return;
            }
            break;
        default:
            break;
    }
    if (done) done();
}

// Visuals of the pieces ------------------------------------------------------------

namespace {

using Arrow = AWLineBlock::stArrow;
// Position and drift point the same way, so an arrow moves outward first: the right one goes from
// x 18 to 28 and back. The picture points right at turn 0.
constexpr Arrow kRowArrows[] = {{{-18.f, 0.f}, 180.f, false, {-10.f, 0.f}},
                                {{18.f, 0.f}, 0.f, false, {10.f, 0.f}}};
constexpr Arrow kColumnArrows[] = {{{0.f, 18.f}, -90.f, false, {0.f, 10.f}},
                                   {{0.f, -18.f}, 90.f, false, {0.f, -10.f}}};
// The left pair is mirrored, so its picture points left before the turn. That is why the signs of
// its angles are opposite to those of the right pair.
constexpr Arrow kDiagonalArrows[] = {{{-18.f, 18.f}, 45.f, true, {-10.f, 10.f}},
                                     {{-18.f, -18.f}, -45.f, true, {-10.f, -10.f}},
                                     {{18.f, 18.f}, -45.f, false, {10.f, 10.f}},
                                     {{18.f, -18.f}, 45.f, false, {10.f, -10.f}}};
constexpr float kArrowDriftTime = 0.5f;
// Over the piece's own sprite, as its carried effects are.
constexpr int kOverPiece = 2;

}  // namespace

// Gives back the reference TakeArrows took on each sprite; slots that were never filled are null.
AWLineBlock::~AWLineBlock() {
    for (eng::Sprite* arrow : m_pArrow)
        if (arrow) arrow->release();
}

bool AWLineBlock::TakeArrows(std::span<const stArrow> arrows) {
    // Keeps a pointer and not a copy, so the table must outlive the piece, as the constant tables
    // above do.
    m_Arrows = arrows.data();
    m_ArrowCount = static_cast<int>(std::min(arrows.size(), static_cast<size_t>(kMaxArrows)));
    AWObjectPool* pool = AWObjectPool::Instance();
    for (int i = 0; i < m_ArrowCount; ++i) {
        eng::Sprite* arrow = pool->GetSpriteHandle("direction.png", this, "particle/");
        m_pArrow[i] = arrow;
        // A sprite that could not be had leaves a null slot, which the later loops skip. The piece
        // still counts as built.
        if (!arrow) continue;
        arrow->setLocalZOrder(kOverPiece);
        arrow->setFlippedX(m_Arrows[i].mirrored);
        arrow->setRotation(m_Arrows[i].turn);
        // Kept by the piece for the life of the pooled object.
        arrow->retain();
    }
    return true;
}

void AWLineBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    // The caller's last flag is ignored and false is passed on, here and in the bomb and rainbow
    // versions.
    AWSpecialBlock::Init(initFirst, cell, type, color, value, false);
    for (int i = 0; i < m_ArrowCount; ++i) {
        eng::Sprite* arrow = m_pArrow[i];
        if (!arrow) continue;
        // From the table's place on every hand-out, not from where the last drift stopped.
        arrow->stopAllActions();
        arrow->setPosition(m_Arrows[i].position);
        // The move is relative and its reverse cancels it, so the endless loop of half a second
        // out and half a second back does not wander off.
        auto* out = eng::MoveBy::create(kArrowDriftTime, m_Arrows[i].drift);
        arrow->runAction(eng::RepeatForever::create(eng::Sequence::create(out, out->reverse())));
    }
}

// Stops the drift but keeps the sprites, which the next Init puts back in place and sets moving.
void AWLineBlock::Destroy() {
    for (int i = 0; i < m_ArrowCount; ++i)
        if (m_pArrow[i]) m_pArrow[i]->stopAllActions();
    AWSpecialBlock::Destroy();
}

bool AWLineXBlock::init(int variant) {
    // The order counts: a failed Setup short-circuits, and no arrows are fetched for a piece that
    // will be thrown away.
    return Setup(variant, BT::Line_X, "h_", "h_red.png", 19, 20, {BT::Line_X, BT::Line_Y}) &&
           TakeArrows(kRowArrows);
}

bool AWLineYBlock::init(int variant) {
    return Setup(variant, BT::Line_Y, "v_", "v_red.png", 21, 22, {BT::Line_X, BT::Line_Y}) &&
           TakeArrows(kColumnArrows);
}

bool AWLineCBlock::init(int variant) {
    return Setup(variant, BT::Line_C, "x_", "x_red.png", 17, 18, {BT::Line_X, BT::Line_Y, BT::Line_C}) &&
           TakeArrows(kDiagonalArrows);
}

bool AWBombBlock::init(int variant) {
    if (!Setup(variant, BT::Bomb, "b_", "b_red.png", 1, 2, {BT::Line_X, BT::Line_Y, BT::Line_C, BT::Bomb}))
        return false;
    m_pFire = CarryParticle("BombFire.plist", "BombFire.png", {26.f, 22.f});
    return true;
}

void AWBombBlock::Update_GlobalZorder(bool raised) {
    // The flame has a global Z of its own, so it has to be told when the piece is raised or
    // lowered.
    if (m_pFire) m_pFire->setGlobalZOrder(CarriedZ(raised));
}

void AWBombBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    AWSpecialBlock::Init(initFirst, cell, type, color, value, false);
    // Full opacity on each placement, whatever the pooled sprite's last use left behind.
    if (m_Sprite) m_Sprite->setOpacity(255);
    if (m_pFire) m_pFire->resetSystem();
}

void AWBombBlock::Destroy() {
    // Its flames die out by themselves.
    if (m_pFire) m_pFire->stopSystem();
    AWSpecialBlock::Destroy();
}

bool AWRainbowBlock::init(int variant) {
    if (!Setup(variant, BT::Rainbow, nullptr, "rainbow.png", 27, 28,
               {BT::Normal, BT::Line_X, BT::Line_Y, BT::Line_C, BT::Bomb, BT::Rainbow, BT::JellyBear,
                BT::TimeBomb, BT::Mystery, BT::Chameleon, BT::JellyMon, BT::Key}))
        return false;
    // Must follow Setup, whose flags ask for matching; set earlier, it would be overridden.
    m_bMatch = false;
    m_pRingEffect = CarryParticle("ring_rainbow.plist", "ring_rainbow.png", {0.f, 0.f});
    m_pShineEffect = CarryParticle("shine_rainbow.plist", "shine_rainbow.png", {0.f, 0.f});
    return true;
}

void AWRainbowBlock::Update_GlobalZorder(bool raised) {
    for (eng::ParticleSystem* effect : {m_pRingEffect, m_pShineEffect})
        if (effect) effect->setGlobalZOrder(CarriedZ(raised));
}

void AWRainbowBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    AWSpecialBlock::Init(initFirst, cell, type, color, value, false);
    m_fRotate = 0.f;
    // Paired with unscheduleUpdate in Destroy, so that a piece back in the pool does not go on
    // turning.
    scheduleUpdate();
    if (m_pRingEffect) m_pRingEffect->resetSystem();
    if (m_pShineEffect) m_pShineEffect->resetSystem();
}

// At a speed of 150 a step of 0.02 seconds takes 3 degrees off the angle, and a full turn lasts
// 2.4 seconds. The angle is not wrapped; it keeps falling until Init sets it to zero.
void AWRainbowBlock::Update(float dt) {
    // Also while it falls and while it bursts, until Destroy.
    m_fRotate -= m_fRotateSpeed * dt;
    if (m_Sprite) m_Sprite->setRotation(m_fRotate);
}

void AWRainbowBlock::Destroy() {
    unscheduleUpdate();
    if (m_pRingEffect) m_pRingEffect->stopSystem();
    if (m_pShineEffect) m_pShineEffect->stopSystem();
    AWSpecialBlock::Destroy();
}
