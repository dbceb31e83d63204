#include "ui/AWUIMainMenu.h"

#include "app/AWGameManager.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Analytics.h"
#include "services/AWSoundManager.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUITime.h"

bool AWUIMainMenu::init(int n) { return AWUIBase::init(n); }

void AWUIMainMenu::Open() {
    m_bShareRewardAvailable = false;
    AWUIBase::Open();
    GameData* data = AWGameManager::Instance()->m_pGameData;
    if (data && data->m_nBgmOn == 1) {
        AWSoundManager* sound = AWSoundManager::Instance();
        sound->StopBGM();
        sound->PlayBGM(eBGM_Play1, true);
    }
    Check_Daily();
    Check_Share();
    AWPlugin_Analytics::Instance()->LogScreen("lobby");
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) admob->Hide_Banner();
}

void AWUIMainMenu::Close() {
    AWUIBase::Close();
    if (m_pShareBalloon) m_pShareBalloon->stopAllActions();
}

void AWUIMainMenu::Check_Daily() {
    runAction(eng::Sequence::create(eng::DelayTime::create(kCheckDelay),
                                    eng::CallFunc::create([this] { Check_Daily_Interior(); })));
}

void AWUIMainMenu::Check_Daily_Interior() {
    GameData* data = AWGameManager::Instance()->m_pGameData;
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!data || !popups) return;
    const int32_t now = AWNowSeconds();
    if (!AWDayElapsed(now, data->m_nDailyTime)) return;
    // The day is only used up when there is a popup that pays it.
    if (!popups->Get(PopupType::Daily)) return;
    popups->Open(PopupType::Daily, 0);
    data->m_nDailyTime = now;
    data->Save();
}

void AWUIMainMenu::Check_Share() {
    runAction(eng::Sequence::create(eng::DelayTime::create(kCheckDelay),
                                    eng::CallFunc::create([this] { Check_Share_Interior(); })));
}

void AWUIMainMenu::Check_Share_Interior() {
    GameData* data = AWGameManager::Instance()->m_pGameData;
    if (!data) return;
    if (data->m_nShareTime != 0 && !AWDayElapsed(AWNowSeconds(), data->m_nShareTime)) {
        SetShow_Share_Reward(false);
        return;
    }
    m_bShareRewardAvailable = true;
    RunAction_SpriteShareBalloon();
}

void AWUIMainMenu::SetShow_Share_Reward(bool show) {
    if (!m_pShareBalloon) return;
    m_pShareBalloon->setVisible(show);
    if (!show) m_pShareBalloon->stopAllActions();
}

void AWUIMainMenu::RunAction_SpriteShareBalloon() {
    if (!m_pShareBalloon) return;
    m_pShareBalloon->setVisible(true);
    m_pShareBalloon->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.7f, 0.9f), eng::ScaleTo::create(0.4f, 0.9f, 0.8f),
                              eng::ScaleTo::create(0.4f, 0.8f, 0.8f))));
}
