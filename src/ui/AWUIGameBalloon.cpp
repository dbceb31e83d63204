/*
 * Runs the two word balloons of the in-game top bar: the rewarded-ad balloon with its turning
 * light, and the speech balloon that carries a fortune text. Check_AdsBalloon records a request,
 * Update_AdsBalloonCheck holds it until the ad side can answer, and Update_AdsBalloon_1 builds the
 * balloon, whose click hands over the reward type and starts the video. Both balloons hang on
 * m_pTopNode, so the top bar must exist first, and they use the same corner, so the ad balloon
 * takes the speech balloon down. A banner pause hides the banner for a while, and
 * Update_BannerPause asks for it again.
 */
#include <string>

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMissionSystem.h"
#include "eng/actions/Actions.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "services/RandomSeed.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

// Held in m_nAdsRewardType from ClearAdsBalloon until Update_AdsBalloon_1 stores the reward of a
// real kind.
constexpr int kNoBalloonReward = 10;
constexpr float kBannerPauseSeconds = 15.f;
constexpr int kBannerPauseAfterMoves = 6;
// Comes to 60 degrees per second, a full turn every six seconds.
constexpr float kLightDegreesPerSecond = 200.f * 0.3f;
// Only the activity back end waits for its answer whether a video is ready.
constexpr float kActivityAnswerWait = 1.f;
// Balloons and light are children of the same top node, so 9 keeps the light behind the balloons
// at 10.
constexpr int kBalloonZ = 10;
constexpr int kLightZ = 9;
constexpr int kBalloonTextZ = 12;
// The bonus box's kinds a kind-3 balloon can promise.
constexpr int kBonusFiveMoves = 4;
constexpr int kBonusRainbow = 3;

// Text row, reward icon and reward type of each balloon kind (index = kind - 1).
struct BalloonLook {
    int textRow;
    const char* icon;
    RewardType reward;
};
// The row order matters, because kind 1 reads row 0 and kind 3 reads row 2. The icon in the last
// row stands for five moves; Update_AdsBalloon_1 replaces it when the rainbow is drawn.
constexpr BalloonLook kLooks[] = {
    {65, "ic_itembox.png", RewardType::BalloonFirst},
    {66, "ic_itembox.png", RewardType::BalloonSecond},
    {67, "ic_bonus_move.png", RewardType::BalloonThird},
};

}  // namespace

// Goes back to nothing requested and nothing shown. The nodes are only forgotten, not removed, so
// a balloon that is still attached stays with its parent and can no longer be reached through
// these members.
void AWUIGame::ClearAdsBalloon() {
    m_nAdsBalloonKind = 0;
    m_bAdsBalloonCheck = false;
    m_fAdsBalloonCheckTime = 0.f;
    m_bAdsBalloonUp = false;
    m_nAdsRewardType = kNoBalloonReward;
    m_nAdsBalloonBonus = 0;
    m_fAdsLightAngle = 0.f;
    m_bBannerPause = false;
    m_fBannerPauseTime = 0.f;
    m_bBalloonDone = false;
    m_bSpeechBalloonShown = false;
    m_bSpeechBalloonWanted = false;
    ForgetAdsBalloonNodes();
}

// Meant for the moment when the parent has already let its children go, as in End_DayNight;
// removing the nodes here would touch objects that may be gone.
void AWUIGame::ForgetAdsBalloonNodes() {
    m_pAdsBalloon = nullptr;
    m_pAdsLight = nullptr;
    m_pSpeechBalloon = nullptr;
}

// There is one slot for the kind, so a second request replaces the first and starts the wait
// again.
void AWUIGame::Check_AdsBalloon(eAdsBallon kind) {
    m_nAdsBalloonKind = static_cast<int>(kind);
    m_bAdsBalloonCheck = true;
    m_fAdsBalloonCheckTime = 0.f;
}

void AWUIGame::Update_AdsBalloonCheck(float dt) {
    if (!m_bAdsBalloonCheck) return;
    m_fAdsBalloonCheckTime += dt;
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    // Without the activity back end there is no answer to wait for, so the balloon comes up on the
    // first tick after the request.
    if (!ads || !ads->m_bJavaMode) {
        m_bAdsBalloonCheck = false;
        Update_AdsBalloon_1(static_cast<eAdsBallon>(m_nAdsBalloonKind));
        return;
    }
    // The answer is looked at before the time limit, so one that arrives on the same tick as the
    // limit still counts. If no video is ready, a load is started and this request is dropped, not
    // retried.
    if (ads->m_bRewardAnswered) {
        m_bAdsBalloonCheck = false;
        if (ads->m_bRewardReady)
            Update_AdsBalloon_1(static_cast<eAdsBallon>(m_nAdsBalloonKind));
        else
            ads->Max_Load_Reward_Ads();
        return;
    }
    if (m_fAdsBalloonCheckTime > kActivityAnswerWait) m_bAdsBalloonCheck = false;
}

void AWUIGame::Update_AdsBalloon_1(eAdsBallon kind) {
    const int k = static_cast<int>(kind);
    // kLooks has three rows and is read at k - 1, so the range is tested first. Kind 0, the
    // cleared state, leaves here before the banner is touched.
    if (k < 1 || k > 3) return;
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) ads->Hide_Banner();
    // A pause still counting would ask for the banner again while this balloon is up.
    m_bBannerPause = false;
    if (m_pSpeechBalloon) m_pSpeechBalloon->removeFromParentAndCleanup(true);
    m_pSpeechBalloon = nullptr;
    Create_AdsBalloon(m_bNightSky);
    if (!m_pAdsBalloon) return;

    const BalloonLook& look = kLooks[k - 1];
    std::string icon = look.icon;
    if (kind == eAdsBallon::Third) {
        // The icon promises the bonus the reward box will give.
        const bool fiveMoves = Random_Int(0, 100) < 51;
        // A draw of 50 gives five moves and keeps the table's icon; a draw of 51 gives the rainbow
        // and swaps the icon.
        m_nAdsBalloonBonus = fiveMoves ? kBonusFiveMoves : kBonusRainbow;
        if (!fiveMoves) icon = "rainbow.png";
    }
    m_nAdsRewardType = static_cast<int>(look.reward);

    const std::string text = AWCSVSystem::Instance()->getValue(eCSV_DataType::SmallText, look.textRow,
                                                               AWFontSystem::Instance()->m_strColumn);
    eng::Label* label = AWFontSystem::Instance()->GetLabel(
        text, 0.f, 0.f, kBalloonTextZ, eng::Color3B(224, 35, 60), 24, 1.f, eng::Size::ZERO,
        eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (label) label->enableOutline(eng::Color4B(255, 255, 255, 255), 2);
    eng::Sprite* reward = AWSpriteSystem::Instance()->CreateSprite(icon, "panel/");
    eng::Sprite* mark = AWSpriteSystem::Instance()->CreateSprite("ic_ads.png", "panel/");
    const float textWidth = label ? label->getContentSize().width : 0.f;
    const float iconWidth = reward ? reward->getContentSize().width : 0.f;
    // A text 120 wide and an icon 40 wide give w = 200; the icon is then centred at 160 and ends
    // at 180, 20 short of the right edge. A missing label or icon counts as zero width.
    const float w = textWidth + iconWidth + 40.f;
    m_pAdsBalloon->setContentSize({w, 80.f});

    const float y = m_bNightSky ? 33.f : 47.f;
    if (label) {
        label->setPosition(w - iconWidth - 24.f, y);
        m_pAdsBalloon->addChild(label, kBalloonTextZ);
    }
    if (reward) {
        reward->setAnchorPoint({0.5f, 0.5f});
        reward->setPosition(w - iconWidth / 2 - 20.f, y);
        m_pAdsBalloon->addChild(reward, 1);
    }
    if (mark) {
        mark->setAnchorPoint(m_bNightSky ? eng::Vec2{1.f, 1.f} : eng::Vec2{0.f, 0.f});
        mark->setPosition(m_bNightSky ? eng::Vec2{w - 24.f, 100.f} : eng::Vec2{w + 6.5f, 15.4f});
        m_pAdsBalloon->addChild(mark, 1);
    }
    m_bAdsBalloonUp = true;
    const AWBoardManager* boards = AWBoardManager::Instance();
    AWSoundManager::Instance()->PlayEffect("hidden_get", boards ? boards->GetEffectVolume() : 1.f);
}

// Takes the old balloon down first, so at most one is up. If the top node or the button is
// missing, m_pAdsBalloon stays null, which tells Update_AdsBalloon_1 to stop.
void AWUIGame::Create_AdsBalloon(bool night) {
    RemoveAdsBalloon();
    if (!m_pTopNode) return;
    eng::Button* balloon = eng::Button::create(night ? "bubble_word_1.png" : "bubble_word.png", "", "",
                                               eng::Widget::TextureResType::PLIST);
    if (!balloon) return;
    const float mid = m_SkySize.width / 2;
    balloon->setZoomScale(0.01f);
    balloon->setTouchEnabled(true);
    balloon->setScale9Enabled(true);
    // The anchor is on the right edge, so the balloon grows to the left when its width is set. By
    // night it hangs down from its top edge, by day it stands on its bottom edge.
    balloon->setAnchorPoint(night ? eng::Vec2{1.f, 1.f} : eng::Vec2{1.f, 0.f});
    balloon->setPosition(night ? eng::Vec2{mid + 90.f, 262.f} : eng::Vec2{mid + 81.f, 142.f});
    // The size stays zero until Update_AdsBalloon_1 has measured the text and the icon.
    balloon->setContentSize(eng::Size::ZERO);
    balloon->setGlobalZOrder(static_cast<float>(m_nHudZOrder));
    balloon->addTouchEventListener([this](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type == eng::Widget::TouchEventType::ENDED) ClickCallback_AdsBalloon();
    });
    m_pTopNode->addChild(balloon, kBalloonZ);
    m_pAdsBalloon = balloon;
    // Listed by the UI dump while it is up; a balloon taken down is no longer running.
    AddControl("button-balloon", balloon);
    AWSoundManager::Instance()->PlayEffect("bonus_item", 1.f);

    if (m_pAdsLight) {
        m_pAdsLight->setPosition(night ? eng::Vec2{mid, 215.f} : eng::Vec2{mid - 10.f, 192.f});
        m_pAdsLight->setVisible(true);
    }
    // Two quick swells take 4 x 0.16 = 0.64 seconds, then the balloon rests for three.
    balloon->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.16f, 1.2f), eng::ScaleTo::create(0.16f, 1.f),
        eng::ScaleTo::create(0.16f, 1.2f), eng::ScaleTo::create(0.16f, 1.f), eng::DelayTime::create(3.f))));
}

// The light is a pooled scene part, so ReturnSceneParts gives it back with the rest of the bar. It
// is taken once per top bar and stays hidden until Create_AdsBalloon places and shows it.
void AWUIGame::Create_AdsBalloon_LightEffect() {
    if (!m_pTopNode) return;
    m_pAdsLight = TakeScenePart("result_light_eff_2.png", "popup/", m_pTopNode);
    if (!m_pAdsLight) return;
    m_pAdsLight->setAnchorPoint({0.5f, 0.5f});
    m_pAdsLight->setScale(0.4f);
    m_pAdsLight->setVisible(false);
    m_pAdsLight->setLocalZOrder(kLightZ);
}

// The angle advances only while the light is visible, so a light shown again goes on from where it
// stopped.
void AWUIGame::Update_AdsLight(float dt) {
    if (!m_pAdsLight || !m_pAdsLight->isVisible()) return;
    m_fAdsLightAngle += dt * kLightDegreesPerSecond;
    m_pAdsLight->setRotation(m_fAdsLightAngle);
}

// Leaves m_bAdsBalloonUp and the light as they are; a caller that ends the balloon has to set
// those itself.
void AWUIGame::RemoveAdsBalloon() {
    if (m_pAdsBalloon) m_pAdsBalloon->removeFromParentAndCleanup(true);
    m_pAdsBalloon = nullptr;
}

void AWUIGame::SetShow_AdsBalloon(bool show) {
    if (!m_pAdsBalloon) return;
    RemoveAdsBalloon();
    m_bAdsBalloonUp = show;
    if (m_pAdsLight) m_pAdsLight->setVisible(show);
}

void AWUIGame::ClickCallback_AdsBalloon() {
    AWSoundManager::Instance()->PlayEffect("button_click", 1.f);
    const AWBoardManager* boards = AWBoardManager::Instance();
    const AWBoard* board = boards ? boards->m_CurBoard : nullptr;
    // Only a board that waits for a move may be left for a video.
    if (!board || !board->IsStepWait_NoSwitch()) return;
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) {
        // The trip to the background during the video is not a pause.
        ads->m_bBalloonVideo = true;
        ads->SetRewardType(static_cast<RewardType>(m_nAdsRewardType));
        ads->Show_rewarded();
    }
    if (!m_pAdsBalloon) return;
    RemoveAdsBalloon();
    m_bAdsBalloonUp = false;
    if (m_pAdsLight) m_pAdsLight->setVisible(false);
}

void AWUIGame::Start_AdsBalloon() {
    // The mission system is looked up when the half second is over rather than captured now,
    // because it may have gone by then.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create([] {
                                        if (AWMissionSystem* goals = AWMissionSystem::Instance())
                                            goals->Check_RewardAds();
                                    })));
}

// An open tutorial blocks the banner in every mode. In Main mode, or without a board manager,
// m_nProgress[0] must also have reached m_nBannerStage, equality being enough; other modes skip
// that test.
void AWUIGame::Show_Banner_ex() {
    const AWPopupSystem* popups = AWPopupSystem::Instance();
    if (popups && popups->IsOpen(PopupType::InTutorial)) return;
    const AWBoardManager* boards = AWBoardManager::Instance();
    if (!boards || boards->m_StageMode == eCurrentStage_Mode::Main) {
        const AWGameManager* game = AWGameManager::Instance();
        const GameData* data = game ? game->m_pGameData : nullptr;
        if (!data || data->m_nProgress[0] < AWGameDefine::Instance()->m_nBannerStage) return;
    }
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) ads->Show_Banner_Real();
}

// Starts one banner pause and then stays quiet until m_bBalloonDone is cleared. With 20 start
// moves, 15 left means 5 made, which is too few; 14 left means 6 and starts it. Without a mission
// system the count is 0.
void AWUIGame::Update_Balloon(int) {
    const AWUISystem* screens = AWUISystem::GetPtr();
    if ((screens && screens->m_bPause) || m_bBalloonDone) return;
    if (m_pAdsBalloon && m_pAdsBalloon->isVisible()) return;
    const AWMissionSystem* goals = AWMissionSystem::Instance();
    const int made = goals ? goals->m_StartMoves - AWMissionSystem::LiveMoves() : 0;
    if (made < kBannerPauseAfterMoves) return;
    m_fBannerPauseTime = 0.f;
    m_bBalloonDone = true;
    m_bSpeechBalloonShown = true;
    m_bSpeechBalloonWanted = true;
    m_bBannerPause = true;
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) ads->Hide_Banner();
}

void AWUIGame::Update_BannerPause(float dt) {
    if (!m_bBannerPause) return;
    m_fBannerPauseTime += dt;
    // The pause ends once the time has passed 15 seconds, even if Show_Banner_ex then decides
    // against a banner.
    if (m_fBannerPauseTime <= kBannerPauseSeconds) return;
    if (m_pSpeechBalloon) m_pSpeechBalloon->removeFromParentAndCleanup(true);
    m_pSpeechBalloon = nullptr;
    m_bSpeechBalloonShown = false;
    Show_Banner_ex();
    m_bBannerPause = false;
    m_fBannerPauseTime = 0.f;
}

void AWUIGame::CreateBalloon(bool night) {
    if (m_pSpeechBalloon) m_pSpeechBalloon->removeFromParentAndCleanup(true);
    m_pSpeechBalloon = nullptr;
    if (!m_pTopNode) return;
    eng::NineSliceSprite* bubble = AWSpriteSystem::Instance()->CreateScaleSprite(
        night ? "bubble_word_1.png" : "bubble_word.png", "play/");
    if (!bubble) return;
    const float mid = m_SkySize.width / 2;
    bubble->setAnchorPoint(night ? eng::Vec2{1.f, 1.f} : eng::Vec2{1.f, 0.f});
    bubble->setPosition(night ? eng::Vec2{mid + 90.f, 262.f} : eng::Vec2{mid + 81.f, 142.f});
    m_pTopNode->addChild(bubble, kBalloonZ);
    m_pSpeechBalloon = bubble;
    AWGameManager* game = AWGameManager::Instance();
    if (!game) return;
    const std::string text = AWCSVSystem::Instance()->getValue(
        eCSV_DataType::Fortune, game->GetFortuneIndex(), AWFontSystem::Instance()->m_strColumn);
    eng::Label* label =
        AWFontSystem::Instance()->GetLabel(text, 0.f, 0.f, 1, eng::Color3B::BLACK, 20, 0.5f, eng::Size::ZERO,
                                           eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (!label) return;
    const eng::Size size = label->getContentSize();
    // A label of 100 by 20 gives a bubble of 135 by 55. The text then sits at height 34.5 by day
    // and 20.5 by night, 7 off the middle at 27.5.
    bubble->setContentSize({size.width + 35.f, size.height + 35.f});
    label->setPosition(bubble->getContentSize().width / 2,
                       bubble->getContentSize().height / 2 + (night ? -7.f : 7.f));
    bubble->addChild(label, 1);
}

void AWUIGame::SetShow_Balloon(bool show) {
    if (show) {
        m_bSpeechBalloonShown = true;
        return;
    }
    if (m_pSpeechBalloon) m_pSpeechBalloon->removeFromParentAndCleanup(true);
    m_pSpeechBalloon = nullptr;
}

void AWUIGame::SetPos_AdsBalloon_LightEffect(const eng::Vec2& pos) {
    if (m_pAdsLight) m_pAdsLight->setPosition(pos);
}

void AWUIGame::SetShow_AdsBalloon_LightEffect(bool show) {
    if (m_pAdsLight) m_pAdsLight->setVisible(show);
}
