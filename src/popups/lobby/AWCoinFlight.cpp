/*
 * Sends a popup's coins out along fixed curves, holds them briefly and draws them into a target,
 * reporting each arrival. Launch resets the flight and starts the coins through Play_Gold, whose
 * action chain ends in Land; a coin without a picture reaches Land by a delayed action on the
 * popup. Sprites in the air stay listed so that Stop can return them to the pool. The actions hold
 * a bare pointer to the flight, so Stop must come before the flight or its popup goes away.
 */
#include "popups/lobby/AWCoinFlight.h"

#include <algorithm>

#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "services/RandomSeed.h"

namespace {
constexpr const char* kFolder = "popup/";
constexpr float kCoinGlobalZ = 21.f;
constexpr float kLandedScale = 0.7f;
constexpr float kHomingRate = 5.f;
// A coin without its picture lands by an action on the popup, under this tag.
constexpr int kBlindLandingTag = 0x434f;  // "CO"

struct CoinPath {
    eng::Vec2 control1, control2, end;
};
// Two curve controls and the burst's end for each coin, in the popup's space, for a start at its
// origin.
constexpr CoinPath kPaths[AWCoinFlight::kCoins] = {
    {{-16, 108}, {-93, 155}, {-174, 88}}, {{9, 76}, {-33, 133}, {-89, 65}},
    {{12, 132}, {-46, 216}, {-124, 141}}, {{12, 132}, {-29, 228}, {-62, 164}},
    {{0, 133}, {-8, 167}, {-50, 104}},    {{-10, 129}, {15, 215}, {54, 167}},
    {{-8, 115}, {33, 158}, {103, 129}},   {{-18, 136}, {12, 180}, {41, 104}},
    {{-9, 86}, {11, 158}, {76, 73}},      {{13, 109}, {57, 202}, {145, 89}},
};
}  // namespace

void AWCoinFlight::Launch(eng::Node* popup, const eng::Vec2& target, Landing onLanding) {
    // Must come before m_pPopup changes: Stop looks for the pictureless landings on the popup of
    // the previous flight.
    Stop();
    m_pPopup = popup;
    m_OnLanding = std::move(onLanding);
    m_nLanded = m_nLaunched = 0;
    for (int i = 0; i < kCoins; ++i)
        Play_Gold(i + 1, {0.f, 0.f}, kPaths[i].control1, kPaths[i].control2, kPaths[i].end, target,
                  kBaseHoming);
    AWParticleNormal::PlayAt(EffectKind::FlyGoldShine, popup, nullptr, {0.f, 0.f, 0.f});
    AWSoundManager::Instance()->PlayEffect("reward", 1.0f);
}

void AWCoinFlight::Play_Gold(int index, const eng::Vec2& start, const eng::Vec2& control1,
                             const eng::Vec2& control2, const eng::Vec2& end, const eng::Vec2& target,
                             float baseTime) {
    ++m_nLaunched;
    eng::Sprite* coin =
        m_pPopup ? AWObjectPool::Instance()->GetSpriteHandle(kFrame, m_pPopup, kFolder) : nullptr;
    // Later coins home longer, so they land one by one: from the base of 0.5 s, coin 1 takes 0.53
    // s and coin 10 takes 0.8 s, which is 0.98 s and 1.25 s after launch.
    const float homing = baseTime + kHomingStep * static_cast<float>(index);
    if (!coin) {
        // Without its picture a coin still arrives when it would have.
        if (!m_pPopup) return;
        eng::Action* landing = eng::Sequence::create(eng::DelayTime::create(kBurstTime + kPause + homing),
                                                     eng::CallFunc::create([this] { Land(nullptr); }));
        landing->setTag(kBlindLandingTag);
        m_pPopup->runAction(landing);
        return;
    }
    coin->setGlobalZOrder(kCoinGlobalZ);
    coin->setLocalZOrder(1);
    coin->setPosition(start);
    // A landed coin goes back to the pool at kLandedScale, so the starting scale is set anew.
    coin->setScale(1.f);
    m_vecCoins.push_back(coin);
    const float rate = Random_Float(1.7f, 2.f);
    const float scale = Random_Float(1.f, 2.f);
    eng::BezierConfig path{control1, control2, end};
    coin->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::EaseIn::create(eng::BezierTo::create(kBurstTime, path), rate),
                           eng::ScaleTo::create(kBurstTime, scale)),
        eng::DelayTime::create(kPause),
        eng::Spawn::create(eng::EaseIn::create(eng::MoveTo::create(homing, target), kHomingRate),
                           eng::ScaleTo::create(homing, kLandedScale)),
        eng::CallFunc::create([this, coin] { Land(coin); })));
}

void AWCoinFlight::Land(eng::Sprite* coin) {
    if (coin) {
        // Off the list before it goes back, or Stop would return the same sprite twice.
        std::erase(m_vecCoins, coin);
        AWObjectPool::Instance()->RestoreSprite(kFrame, coin);
    }
    // The count rises before the callback runs, so the first coin reports 0 and AllLanded is
    // already true inside the last coin's callback.
    const int before = m_nLanded++;
    AWSoundManager::Instance()->PlayEffect("coin", 1.0f);
    if (m_OnLanding) m_OnLanding(before);
}

void AWCoinFlight::Stop() {
    AWObjectPool* pool = AWObjectPool::Instance();
    for (eng::Sprite* coin : m_vecCoins) {
        // Ends the chain before its call to Land, so a stopped coin neither counts as landed nor
        // reaches the callback.
        coin->stopAllActions();
        if (pool) pool->RestoreSprite(kFrame, coin);
    }
    m_vecCoins.clear();
    if (!m_pPopup) return;
    // Several pictureless coins can wait under the same tag, and each call stops one of them.
    while (m_pPopup->getActionByTag(kBlindLandingTag))
        m_pPopup->stopActionByTag(kBlindLandingTag);
}
