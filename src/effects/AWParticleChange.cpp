// The flashes drawn with pooled sprites and frame animations (a piece turning
// into another, a full jelly monster) and the highlight that makes a piece
// glow and dim until it is released.
#include <string>
#include <vector>

#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/render/Animate.h"
#include "eng/render/Animation.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "services/AWObjectPool.h"

namespace {

constexpr const char* kFolder = "particle/";
constexpr float kFlashSeconds = 0.4f;
const std::string kSmallFlash[] = {"ItemChange_01_01.png", "ItemChange_01_02.png", "ItemChange_01_03.png",
                                   "ItemChange_01_04.png", "ItemChange_01_05.png", "ItemChange_01_06.png",
                                   "ItemChange_01_07.png", "ItemChange_01_08.png"};
const std::string kLargeFlash[] = {"ItemChange_02_01.png", "ItemChange_02_02.png", "ItemChange_02_03.png",
                                   "ItemChange_02_04.png", "ItemChange_02_05.png", "ItemChange_02_06.png",
                                   "ItemChange_02_07.png", "ItemChange_02_08.png", "ItemChange_02_09.png",
                                   "ItemChange_02_10.png", "ItemChange_02_11.png", "ItemChange_02_12.png"};

// One pass of the frames, kept by the node for every play on the sprite `shown`.
template <size_t N>
eng::Animate* MakeAnimation(const std::string (&names)[N], float delay, eng::Node* shown) {
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    eng::SpriteFrame* longest = nullptr;
    for (const std::string& name : names) {
        frames.push_back(cache.getSpriteFrameByName(name));
        if (frames.back() && (!longest || name.size() > longest->getName().size())) longest = frames.back();
    }
    // The sprite copies each frame's name as it shows it; showing the longest once now leaves the
    // room for them, so that the first play allocates nothing.
    if (auto* sprite = dynamic_cast<eng::Sprite*>(shown); sprite && longest && sprite->getSpriteFrame()) {
        eng::SpriteFrame* own = sprite->getSpriteFrame();
        own->retain();
        sprite->setSpriteFrame(longest);
        sprite->setSpriteFrame(own);
        own->release();
    }
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, delay);
    eng::Animate* animate = animation ? eng::Animate::create(animation) : nullptr;
    if (animate) animate->retain();
    return animate;
}

}  // namespace

eng::Sprite* AWParticleNormal::AddFlashSprite(const char* frame, float scale, float globalZ) {
    eng::Sprite* sprite = AWObjectPool::Instance()->GetSpriteHandle(frame, this, kFolder);
    if (!sprite) return nullptr;
    sprite->setPosition(0.f, 0.f);
    sprite->setBlendFunc(eng::BlendFunc::ADDITIVE);
    sprite->setScale(scale);
    sprite->setGlobalZOrder(globalZ);
    m_ListSprite.Add(sprite);
    return sprite;
}

void AWParticleNormal::Init_ItemChangeEffect() {
    m_pEffect1 = AddFlashSprite("flash.png", 1.2f, 2.f);
    m_pEffect2 = AddFlashSprite("flash.png", 2.8f, 2.f);
    m_pAction1 = MakeAnimation(kSmallFlash, 0.05f, m_pEffect1);
    m_pAction2 = MakeAnimation(kLargeFlash, 0.033f, m_pEffect2);
}

void AWParticleNormal::Init_FlashEffect(const char* frame, float scale, float globalZ) {
    m_pEffect1 = AddFlashSprite(frame, scale, globalZ);
    m_pAction1 = MakeAnimation(kSmallFlash, 0.05f, m_pEffect1);
}

void AWParticleNormal::Play_ItemChangeEffect(const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    if (m_pEffect1 && m_pAction1) m_pEffect1->runAction(m_pAction1);
    if (m_pEffect2 && m_pAction2) {
        m_pRunAction2 = eng::RepeatForever::create(m_pAction2);
        m_pEffect2->runAction(m_pRunAction2);
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kFlashSeconds),
                                    eng::CallFunc::create([this] { Restore(); })));
}

void AWParticleNormal::Play_FoodEffect(const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    if (m_pEffect1 && m_pAction1) m_pEffect1->runAction(m_pAction1);
    // The pool's clean-up of the node stops the animation.
    GiveBackAfter(kFlashSeconds);
}

void AWParticleNormal::Play_AngelChangeEffect(const eng::Vec3& pos) { Play_FoodEffect(pos); }

// The highlight --------------------------------------------------------------------

void AWParticleNormal::Play_SignEffect(eng::Node* parent, eng::Sprite* source, bool autoRelease,
                                       float releaseDelay, float tintTime) {
    TracePlay(m_Kind);
    if (!source || !parent) return;
    // A node played again before its release lets go of its earlier copy first.
    ReleaseSignNow();
    eng::Sprite* copy = AWObjectPool::Instance()->GetSpriteHandle(source->getName(), parent, "piece/");
    if (!copy) return;
    m_SignBlend = copy->getBlendFunc();
    copy->setAnchorPoint({0.5f, 0.5f});
    copy->setPosition(source->getPosition());
    copy->setScaleX(source->getScaleX());
    copy->setScaleY(source->getScaleY());
    copy->setLocalZOrder(2);
    copy->setGlobalZOrder(2.f);
    m_pSignSprite = copy;
    m_SignColor = copy->getColor();
    // Black added on top changes nothing; full colour doubles the piece's own.
    copy->setColor(eng::Color3B::BLACK);
    copy->setBlendFunc(eng::BlendFunc::ADDITIVE);
    eng::TintBy* brighten = eng::TintBy::create(tintTime, 255, 255, 255);
    copy->runAction(eng::RepeatForever::create(eng::Sequence::create(brighten, brighten->reverse())));
    if (autoRelease) Release_SignEffect(releaseDelay);
}

void AWParticleNormal::Release_SignEffect(float delay) {
    if (delay != 0.f) {
        runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                        eng::CallFunc::create([this] { Release_SignEffect(0.f); })));
        return;
    }
    ReleaseSignNow();
    GiveBack();
}

void AWParticleNormal::ReleaseSignNow() {
    eng::Sprite* copy = m_pSignSprite;
    if (!copy) return;
    m_pSignSprite = nullptr;
    // The sprite pool hands sprites out again without resetting these.
    copy->setColor(m_SignColor);
    copy->setBlendFunc(m_SignBlend);
    copy->stopAllActions();
    copy->setOpacity(255);
    AWObjectPool::Instance()->RestoreSprite(copy->getName(), copy);
}

void AWParticleNormal::Update_GlobalZorder_SignEffect(bool raised) {
    if (m_pSignSprite) m_pSignSprite->setGlobalZOrder(raised ? 2.f : 0.f);
}

bool AWParticleNormal::IsSignOn(const eng::Node* parent) const {
    return m_pSignSprite && parent && m_pSignSprite->getParent() == parent;
}
