/*
 * Runs the monster that is fed, fills up and is then thrown at another cell. Animation_play shows
 * a feeding and ends in EatFinish, which switches to the full look and the touch effect once
 * m_IsFull() holds. OnMouseUp then selects the monster through the block manager, and JellyMonDrop
 * flies it to the target. On landing the ability manager acts on the target, after which
 * JellyMonDrop_BindCall removes the old monster and creates a new one there. m_SelectJellyMon and
 * m_bJellyMonDrop in the block manager are shared by all monsters.
 */
#include "pieces/AWJellyMonBlock.h"

#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/Ease.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Animate.h"
#include "eng/render/Animation.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrameCache.h"
#include "pieces/AWAbilityManager.h"
#include "pieces/AWBlockManager.h"
#include "services/AWSpriteSystem.h"
#include "tables/AWTableStage.h"
#include "ui/AWPopupSystem.h"

namespace {
constexpr float kEatFrame = 0.07f;
constexpr float kIdle = 0.5f;

std::string Frame(int color, int frame) {
    // Frame numbers have at least two digits: colour 3 gives angel_3_07.png for frame 7 and
    // angel_3_10.png for frame 10.
    return "angel_" + std::to_string(color) + (frame < 10 ? "_0" : "_") + std::to_string(frame) + ".png";
}
}  // namespace

bool AWJellyMonBlock::init(int variant) {
    if (!AWBlock::init(variant)) return false;
    SetLooks(nullptr, "angel_1_01.png", kScoreCreate, kScoreDestory);
    // The list holds the six resting pictures at 0 to 5, then the six full ones at 6 to 11.
    // SetSprite relies on this order: colour 2 rests at index 1 and is full at index 7.
    m_SpriteList.clear();
    for (int color = 1; color <= 6; ++color)
        m_SpriteList.Add(Frame(color, 1));
    for (int color = 1; color <= 6; ++color)
        m_SpriteList.Add(Frame(color, 99));
    SetFlags({.match = true, .swap = true});
    m_BlockType = BlockType::JellyMon;
    m_ColorType = ColorType::None;
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    for (int color = 1; color <= 6; ++color) {
        std::vector<eng::SpriteFrame*> frames;
        // Every colour but the first holds its first picture one frame longer.
        if (color > 1)
            if (eng::SpriteFrame* first = cache.getSpriteFrameByName(Frame(color, 1)))
                frames.push_back(first);
        for (int frame = 1; frame <= 10; ++frame)
            if (eng::SpriteFrame* f = cache.getSpriteFrameByName(Frame(color, frame))) frames.push_back(f);
        // At 0.07 seconds a picture, colour 1 eats for 0.7 seconds with its ten pictures and the
        // other colours for 0.77 with eleven.
        eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, kEatFrame);
        eng::Animate* animate = animation ? eng::Animate::create(animation) : nullptr;
        // The animations are reused for each feeding, so they are held here and released in the
        // destructor.
        if (animate) animate->retain();
        m_vecEatAnim[static_cast<size_t>(color - 1)] = animate;
    }
    m_pTouchSprite = AWSpriteSystem::Instance()->CreateSprite("eft_touch.png", "particle/");
    if (m_pTouchSprite) {
        m_pTouchSprite->setAnchorPoint({0.5f, 0.5f});
        m_pTouchSprite->setLocalZOrder(2);
        m_pTouchSprite->setVisible(false);
        addChild(m_pTouchSprite);
    }
    return true;
}

AWJellyMonBlock::~AWJellyMonBlock() {
    for (eng::Animate* animate : m_vecEatAnim)
        if (animate) animate->release();
}

void AWJellyMonBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType color, int value, bool) {
    AWBlock::Init(initFirst, cell, type, color, value, false);
    // Placing any monster clears the selection, whichever monster was selected.
    if (m_BlockManager) m_BlockManager->m_SelectJellyMon = nullptr;
    m_EatCount = 0;
    // The number needed to fill the monster comes from the stage table of its cell, or is 0 when
    // there is none.
    m_FullCount = cell && cell->m_TableStage ? cell->m_TableStage->frogCount : 0;
    PlayAction_Idle();
    SetTouchEffect(false);
}

void AWJellyMonBlock::PlayAction_Idle() {
    StopAction_Idle();
    if (!m_Sprite) return;
    auto* idle = eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(kIdle, 1.07f), eng::ScaleTo::create(kIdle, 0.93f)));
    idle->setTag(kIdleTag);
    m_Sprite->runAction(idle);
    m_pIdleAction = idle;
}

void AWJellyMonBlock::StopAction_Idle() {
    if (m_Sprite) m_Sprite->stopActionByTag(kIdleTag);
    m_pIdleAction = nullptr;
}

void AWJellyMonBlock::Animation_play() {
    const int color = static_cast<int>(m_ColorType);
    // Colours start at 1 and the array at 0; a colour outside 1 to 6 gets no eating animation and
    // just grows.
    eng::Animate* eat = color >= 1 && color <= 6 ? m_vecEatAnim[static_cast<size_t>(color - 1)] : nullptr;
    AWPlayBoardEffect("angel_get");
    // With no sprite to animate, the feeding still has to be concluded, so EatFinish runs at once.
    if (!m_Sprite) {
        EatFinish();
        return;
    }
    if (eat) m_Sprite->stopAction(eat);
    // The growth takes 0.4 seconds beside the longer eating animation, and EatFinish waits for
    // both.
    eng::FiniteTimeAction* grow = eng::ScaleTo::create(0.4f, 1.2f);
    m_Sprite->runAction(
        eng::Sequence::create(eat ? static_cast<eng::FiniteTimeAction*>(eng::Spawn::create(eat, grow)) : grow,
                              eng::CallFunc::create([this] { EatFinish(); })));
}

void AWJellyMonBlock::EatFinish() {
    if (m_IsFull())
        SetFullSprite();
    else if (m_Sprite)
        SetSprite(static_cast<int>(m_ColorType) - 1);
    // The feeding left the sprite at 1.2 times its size.
    if (m_Sprite) m_Sprite->runAction(eng::ScaleTo::create(0.1f, 1.f));
}

void AWJellyMonBlock::SetFullSprite() {
    if (m_Board) m_Board->SetText_JellyMon();
    AWPlayBoardEffect("4m");
    if (m_Board && m_Cell)
        AWParticleNormal::PlayAt(EffectKind::AngelChange, m_Board->m_GameField, m_Board, GetPos());
    SetSprite(static_cast<int>(m_ColorType) + 5);
    PlayAction_Idle();
    SetTouchEffect(true);
}

void AWJellyMonBlock::SetTouchEffect(bool on) {
    // Everything from an earlier call is taken down first, so switching on twice does not stack
    // effects and switching off when already off does no harm.
    if (m_pPulse) stopAction(m_pPulse);
    m_pPulse = nullptr;
    // A pulse stopped halfway would leave the node enlarged.
    setScale(1.f);
    ReleaseHighlight(m_SignEffect);
    if (m_pTouchSprite) {
        m_pTouchSprite->stopAllActions();
        m_pTouchSprite->setVisible(false);
    }
    m_bTouchEffect = on;
    if (!on) return;
    if (m_pTouchSprite) {
        m_pTouchSprite->setScale(0.f);
        m_pTouchSprite->setOpacity(255);
        m_pTouchSprite->setVisible(true);
        eng::Sprite* ring = m_pTouchSprite;
        // The ring reaches full size after 0.6 seconds and goes on fading until 0.8; the callback
        // then makes it tiny and opaque again for the next round.
        m_pTouchSprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.6f, 1.5f), eng::FadeOut::create(0.8f)),
            eng::CallFunc::create([ring] {
                ring->setScale(0.f);
                ring->setOpacity(255);
            }))));
    }
    // The scale goes from 1 to 1.3 and back in 1.8 seconds. This pulse runs on the node and the
    // idle on its sprite, so the two scales multiply.
    auto* breathe = eng::ScaleBy::create(0.9f, 1.3f);
    m_pPulse = eng::RepeatForever::create(eng::Sequence::create(breathe, breathe->reverse()));
    runAction(m_pPulse);
    if (m_Board && m_Sprite)
        if (AWParticleNormal* sign = AWParticleNormal::Take(EffectKind::Sign, this, m_Board)) {
            m_SignEffect = sign;
            sign->Play_SignEffect(this, m_Sprite, false, 0.f, 0.6f);
        }
}

void AWJellyMonBlock::OnMouseUp() {
    if (!m_Board || !m_BlockManager) return;
    // A tap counts only while the board waits for a move, nothing is being swapped, this monster
    // is full and no throw is in the air.
    if (m_Board->m_MatchState != MatchState::Playing || m_Board->m_StepType != StepType::Wait ||
        m_Board->m_bSwitching || !m_IsFull() || m_BlockManager->m_bJellyMonDrop)
        return;
    // The tap is a toggle over all monsters: with one already selected, a tap on any full monster
    // cancels the selection and does not move it to the other.
    if (!m_BlockManager->m_SelectJellyMon) {
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::InBoardFocus, 0);
        m_Board->SetTouchState(TouchState::JellyMonDrop);
        m_BlockManager->m_SelectJellyMon = this;
    } else {
        m_Board->SetTouchState(TouchState::Switch);
        m_BlockManager->m_SelectJellyMon = nullptr;
    }
}

bool AWJellyMonBlock::JellyMonDrop(AWCell* target) {
    // Each refusal comes before any state changes, so after false the selection and the board are
    // as they were.
    if (!m_Board || !m_BlockManager || !target || !target->m_Item || m_Board->m_bSwitching ||
        m_BlockManager->m_bJellyMonDrop)
        return false;
    // A throw must clear its target: a monster or a piece that cannot burst now stays where it is.
    if (dynamic_cast<AWJellyMonBlock*>(target->m_Item) || !target->IsNowItemBrust()) return false;
    // The selected monster flies, which need not be the one this method was called on.
    AWJellyMonBlock* thrown = m_BlockManager->m_SelectJellyMon ? m_BlockManager->m_SelectJellyMon : this;
    // The flag holds off further taps and throws until the landing callback lowers it.
    m_BlockManager->m_bJellyMonDrop = true;
    thrown->SetTouchEffect(false);
    AWPlayBoardEffect("angel_fly");
    if (thrown->m_Sprite) {
        // The sprite is drawn above the others in flight, and its former order is kept for the
        // landing.
        thrown->m_SavedGlobalZ = static_cast<int>(thrown->m_Sprite->getGlobalZOrder());
        thrown->m_Sprite->setGlobalZOrder(3);
    }
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::InBoardFocus);
    // A fall still under way would fight the flight over the position.
    thrown->StopDrop();
    thrown->SetPos(thrown->GetPos());
    thrown->setLocalZOrder(1);
    const eng::Vec3 to = target->GetPos();
    // Three actions run side by side: growth to double size in 0.3 seconds, shrinking back over
    // the next 0.4, and the move itself, which ends in the landing callback. That callback holds
    // plain pointers, so the monster and the target cell must both last through the flight.
    thrown->runAction(eng::Spawn::create(
        eng::EaseCubicOut::create(eng::ScaleTo::create(0.3f, 2.f)),
        eng::Sequence::create(eng::DelayTime::create(0.3f),
                              eng::EaseCubicIn::create(eng::ScaleTo::create(0.4f, 1.f))),
        eng::Sequence::create(
            eng::MoveTo::create(kFlight, {to.x, to.y}), eng::CallFunc::create([thrown, target] {
                if (thrown->m_Sprite)
                    thrown->m_Sprite->setGlobalZOrder(static_cast<float>(thrown->m_SavedGlobalZ));
                AWBoard* board = thrown->m_Board;
                board->SetTouchState(TouchState::Switch);
                thrown->setLocalZOrder(0);
                thrown->m_BlockManager->m_bJellyMonDrop = false;
                // Jam under the monster's home cell is carried to the target. This is read now
                // because JellyMonDrop_BindCall later empties the home cell.
                if (thrown->m_Cell && thrown->m_Cell->m_Jam) target->JamPanelCreate(0.f);
                // The colour is drawn once and captured, so the thrown monster and the one created
                // at the target share it.
                const ColorType color = thrown->GetColorRandom(false);
                thrown->SetColor(color);
                AWAbilityManager* abilities = AWAbilityManager::For(board);
                // Without an ability manager the monster is still moved, with no effect on the
                // target beforehand.
                if (!abilities) return thrown->JellyMonDrop_BindCall(target, color);
                abilities->Ability_JellyMon(
                    target, 1, [thrown, target, color] { thrown->JellyMonDrop_BindCall(target, color); });
            }))));
    return true;
}

void AWJellyMonBlock::JellyMonDrop_BindCall(AWCell* target, ColorType color) {
    // The manager is kept in a local because destroying the home cell's piece may destroy this
    // very monster.
    AWBlockManager* manager = m_BlockManager;
    if (manager && manager->m_SelectJellyMon) {
        if (AWCell* home = manager->m_SelectJellyMon->m_Cell) home->ItemDestroy();
        // The selection is cleared before the new monster is made, so nothing points at the
        // destroyed one.
        manager->m_SelectJellyMon = nullptr;
    }
    // The monster at the target is a fresh piece of the given colour, and its Init starts the
    // eating count at 0 again.
    if (target) target->GenItem(false, BlockType::JellyMon, color, 0, false, false, false, false, 0);
}

void AWJellyMonBlock::Brust(const Callback& done) {
    // A burst does not remove or feed the monster here; the callback is answered at once so that
    // the caller can go on.
    AWBlock::Brust(done);
    if (done) done();
}

void AWJellyMonBlock::Destroy() {
    // Switching the effect off also restores the scale, hides the ring and gives back the
    // highlight before the piece is put away.
    SetTouchEffect(false);
    StopAction_Idle();
    AWBlock::Destroy();
}
