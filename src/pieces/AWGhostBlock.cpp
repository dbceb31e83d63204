/*
 * Drives the saucer's two looks, a pulsing idle and a looping attack animation, and passes its
 * bursts to the ability manager. Init always returns the piece to the idle look. The attack action
 * is built once in init and kept for the life of the object, while the pulse is made anew each
 * time it starts. SetBrustSprite, Animation_play and Animation_Stop are separate steps, so the
 * caller decides their order.
 */
#include "pieces/AWGhostBlock.h"

#include <vector>

#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/Animate.h"
#include "eng/render/Animation.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrameCache.h"
#include "pieces/AWAbilityManager.h"

namespace {
constexpr float kAttackFrame = 0.08f;
constexpr float kPulse = 0.5f;
}  // namespace

bool AWGhostBlock::init(int variant) {
    if (!AWBlock::init(variant)) return false;
    SetLooks(nullptr, "ufo.png", kScoreCreate, kScoreDestory);
    m_SpriteList = {"ufo.png", "ufo_atk1.png"};
    SetFlags({.swap = true, .brust = true});
    m_BlockType = BlockType::Ghost;
    m_ColorType = ColorType::None;
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    // Pictures absent from the cache are skipped, and init succeeds even with no animation; the
    // methods that use m_pAttackAnim test it for null.
    for (const char* name : {"ufo_atk1.png", "ufo_atk2.png", "ufo_atk3.png"})
        if (eng::SpriteFrame* frame = cache.getSpriteFrameByName(name)) frames.push_back(frame);
    if (eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, kAttackFrame)) {
        m_pAttackAnim = eng::RepeatForever::create(eng::Animate::create(animation));
        // The extra reference keeps the action alive between runs; the destructor gives it back.
        if (m_pAttackAnim) m_pAttackAnim->retain();
    }
    return true;
}

AWGhostBlock::~AWGhostBlock() {
    if (m_pAttackAnim) m_pAttackAnim->release();
}

void AWGhostBlock::Init(bool initFirst, AWCell* cell, BlockType type, ColorType, int value, bool) {
    // Colourless whatever the stage writes.
    AWBlock::Init(initFirst, cell, type, ColorType::None, value, false);
    InitSprite();
}

void AWGhostBlock::InitSprite() {
    // Stopping first also clears m_pIdleAction, without which PlayAction_Idle would return early
    // and start no pulse.
    Animation_Stop();
    SetSprite(0);
    PlayAction_Idle();
}

void AWGhostBlock::PlayAction_Idle() {
    if (m_pIdleAction || !m_Sprite) return;
    auto* pulse = eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(kPulse, 1.07f), eng::ScaleTo::create(kPulse, 0.93f)));
    pulse->setTag(kIdleTag);
    m_Sprite->runAction(pulse);
    m_pIdleAction = pulse;
}

void AWGhostBlock::StopAction_Idle() {
    if (m_Sprite) m_Sprite->stopActionByTag(kIdleTag);
    m_pIdleAction = nullptr;
}

void AWGhostBlock::Animation_Stop() {
    if (m_Sprite && m_pAttackAnim) m_Sprite->stopAction(m_pAttackAnim);
    StopAction_Idle();
}

void AWGhostBlock::SetBrustSprite() {
    // The pulse must end before the attack look, or it would go on scaling the sprite.
    StopAction_Idle();
    SetSprite(1);
}

void AWGhostBlock::Animation_play() {
    if (m_Sprite && m_pAttackAnim) m_Sprite->runAction(m_pAttackAnim);
}

void AWGhostBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    if (AWAbilityManager* abilities = AWAbilityManager::For(m_Board))
        abilities->Ability_Ghost(m_Cell, done, false);
    else if (done)
        done();
}

void AWGhostBlock::CombineBrust(BlockType other, const Callback& done) {
    AWBlock::CombineBrust(other, done);
    // The last argument, true here and false in Brust, tells a combination from a plain burst; the
    // partner's type goes to the base class alone.
    if (AWAbilityManager* abilities = AWAbilityManager::For(m_Board))
        abilities->Ability_Ghost(m_Cell, done, true);
    else if (done)
        done();
}

void AWGhostBlock::Destroy() {
    // The sprite goes back to the pool: no attack or pulse may run on it there.
    Animation_Stop();
    AWBlock::Destroy();
}
