// The controls around the stage map's scroll: the gold counter and its
// count-up, the watch-video and share buttons, the bottom bar's buttons, and
// the daily and share checks that run when the map opens.
#include <string>
#include <utility>

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_GooglePlayGame.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWShare.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUITime.h"

namespace {

constexpr const char* kFolder = "main/";
constexpr float kControlZ = 3.f;
constexpr int kVideoTextRow = 61;  // small text: "Free"
// This amount is only printed here, as "+300". The tap hands AdMob a reward type and no number, so
// changing it alters the label and not the request.
constexpr int kVideoGold = 300;

// Gives the node's centre in its own space, which is where its children are placed: a 110 by 110
// button gives (55, 55). The size has to be final before the call, as later resizing does not move
// children already placed.
eng::Vec2 Half(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return {s.width / 2, s.height / 2};
}

void PlayClick() { AWSoundManager::Instance()->PlayEffect("button_click", 1.0f); }

}  // namespace

// Returns null when the bar is missing or no button could be created, so a caller that adds
// children must check first. Position and size are set with a centred anchor, so pos is the
// button's middle in the bar's space. A caller may still resize the button afterwards, as
// BuildButton_Video does.
eng::Button* AWUIMainMenu::MakeButton(eng::Node* bar, const char* frame, const eng::Vec2& pos, int localZ,
                                      std::function<void()> act) {
    if (!bar) return nullptr;
    eng::Button* button = eng::Button::create();
    if (!button) return nullptr;
    AWSpriteSystem::Instance()->SetButtonTexture(button, frame, kFolder);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setZoomScale(0.1f);
    button->setTouchEnabled(true);
    button->setScale9Enabled(true);
    button->setGlobalZOrder(kControlZ);
    button->setPosition(pos);
    button->addTouchEventListener([act = std::move(act)](eng::Ref*, eng::Widget::TouchEventType type) {
        // The other phases of a touch stop here, so one tap gives one sound and one act. An empty
        // act leaves just the click.
        if (type != eng::Widget::TouchEventType::ENDED) return;
        PlayClick();
        if (act) act();
    });
    bar->addChild(button, localZ);
    return button;
}

// The controls ---------------------------------------------------------------------------------

void AWUIMainMenu::Build_HaveGold() {
    const eng::Size t = m_TopSize;
    m_pGoldButton = MakeButton(m_pTopBar, "bg_gold.png", {t.width / 2 - 201.8f, t.height - 45.4f}, 1,
                               [this] { OpenPopup(static_cast<int>(PopupType::Shop)); });
    if (!m_pGoldButton) return;
    AddControl("button-gold", m_pGoldButton);
    const eng::Vec2 b = Half(m_pGoldButton);
    // The number is right-aligned at 62 points right of the centre, and the add sign is centred at
    // 87, which leaves 25 points between the two positions.
    m_pGoldLabel = AWFontSystem::Instance()->GetText_Number_Outline(
        "0", b.x + 62.f, b.y + 1.4f, 3, eng::Color3B::WHITE, eng::Color4B(51, 51, 51, 255), 26, 1.0f,
        eng::Size::ZERO, eng::TextHAlignment::RIGHT, eng::TextVAlignment::CENTER);
    if (m_pGoldLabel) {
        m_pGoldLabel->setGlobalZOrder(kControlZ);
        m_pGoldButton->addChild(m_pGoldLabel, 3);
    }
    // Update_HaveGold and Counting_Gold go through m_GoldCounter and not through the label, so the
    // counter must get its label here before either is of use.
    m_GoldCounter.Bind(this, m_pGoldLabel);
    if (eng::Sprite* add = AWSpriteSystem::Instance()->CreateSprite("add.png", kFolder)) {
        add->setPosition(b.x + 87.f, b.y + 1.f);
        add->setGlobalZOrder(kControlZ);
        m_pGoldButton->addChild(add, 3);
    }
}

void AWUIMainMenu::BuildButton_Video() {
    const eng::Size t = m_TopSize;
    m_pVideoButton = MakeButton(m_pTopBar, "btn_video.png", {t.width / 2 + 250.f, t.height - 165.f}, 2, [] {
        if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) {
            // Show_rewarded takes no argument that says what the view is for, so the type has to
            // be set before it.
            admob->SetRewardType(RewardType::MapVideo);
            admob->Show_rewarded();
        }
    });
    if (!m_pVideoButton) return;
    // Resized before Half is taken, because both labels are placed from the new centre.
    m_pVideoButton->setContentSize({110.f, 110.f});
    AddControl("button-video", m_pVideoButton);
    const eng::Vec2 b = Half(m_pVideoButton);
    AWFontSystem* fonts = AWFontSystem::Instance();
    const std::string free =
        AWCSVSystem::Instance()->getValue(eCSV_DataType::SmallText, kVideoTextRow, fonts->m_strColumn);
    const eng::Color4B outline(90, 67, 200, 255);
    if (eng::Label* label =
            fonts->GetLabel(free, b.x, b.y - 10.8f, 4, eng::Color3B::WHITE, 26, 0.5f, eng::Size::ZERO,
                            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER)) {
        label->enableOutline(outline, 2);
        label->setGlobalZOrder(kControlZ);
        m_pVideoButton->addChild(label, 4);
        // This record repeats what the label was just built with: row 61 of the small text, size
        // 26, centred anchor, an outline 2 wide. A change to the label needs the same change here,
        // or the two disagree.
        st_fontinfo info;
        info.nIndex = kVideoTextRow;
        info.nTableType = static_cast<int>(eCSV_DataType::SmallText);
        info.fFontSize = 26.f;
        info.fAnchorX = 0.5f;
        info.bOutline = true;
        info.OutlineColor = outline;
        info.fOutlineSize = 2.f;
        info.pLabel = label;
        m_vecFontInfo.push_back(info);
    }
    // Made of a sign and digits with no table row behind it, so it gets no entry in m_vecFontInfo.
    if (eng::Label* plus = fonts->GetText_PoetsenOne(
            "+" + std::to_string(kVideoGold), b.x, b.y - 34.4f, 4, eng::Color3B(255, 215, 94), 22, 0.5f,
            eng::Size::ZERO, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER)) {
        plus->enableOutline(eng::Color4B(227, 134, 0, 255), 2);
        plus->setGlobalZOrder(kControlZ);
        m_pVideoButton->addChild(plus, 4);
    }
}

// The four bottom controls share y = 54 and mirror each other about the bar's middle, at 235 and
// 86 points to either side. On a bar 720 wide their centres are x = 125, 274, 446 and 595.
void AWUIMainMenu::BuildButton_Setting() {
    const eng::Size u = m_BottomSize;
    AddControl("button-settings", MakeButton(m_pBottomBar, "btn_setting.png", {u.width / 2 - 235.f, 54.f}, 2,
                                             [this] { OpenPopup(static_cast<int>(PopupType::Setting)); }));
}

void AWUIMainMenu::BuildButton_Healing() {
    const eng::Size u = m_BottomSize;
    AddControl("button-sidesets", MakeButton(m_pBottomBar, "btn_healing.png", {u.width / 2 - 86.f, 54.f}, 2,
                                             [this] { OpenPopup(static_cast<int>(PopupType::Healing)); }));
}

// The tap only opens a popup; starting the plugin is left to Init_GPG.
void AWUIMainMenu::BuildButton_Google() {
    const eng::Size u = m_BottomSize;
    AddControl("button-playgames", MakeButton(m_pBottomBar, "btn_google.png", {u.width / 2 + 86.f, 54.f}, 2,
                                              [this] { OpenPopup(static_cast<int>(PopupType::Google)); }));
}

// Leaving goes through a popup as well, so the tap itself quits nothing.
void AWUIMainMenu::BuildButton_Exit() {
    const eng::Size u = m_BottomSize;
    AddControl("button-exit", MakeButton(m_pBottomBar, "btn_exit.png", {u.width / 2 + 235.f, 54.f}, 2,
                                         [this] { OpenPopup(static_cast<int>(PopupType::Exit)); }));
}

void AWUIMainMenu::BuildButton_Share() {
    const eng::Size t = m_TopSize;
    eng::Button* share =
        MakeButton(m_pTopBar, "btn_share.png", {t.width / 2 - 270.4f, 2.f}, 2, [this] { Share(); });
    // Without the button m_pShareBalloon is not assigned, and the balloon methods return early on
    // a null balloon.
    if (!share) return;
    AddControl("button-share", share);
    const eng::Vec2 b = Half(share);
    m_pShareBalloon = AWSpriteSystem::Instance()->CreateSprite("btn_share_bonus.png", kFolder);
    if (!m_pShareBalloon) return;
    // Above the button, under the gold counter: beside it, it would hang over the logo's ribbon.
    m_pShareBalloon->setPosition(b.x, b.y + 64.f);
    m_pShareBalloon->setGlobalZOrder(kControlZ);
    // Hidden until Check_Share_Interior finds a reward due. As a child of the button it moves and
    // hides with it.
    m_pShareBalloon->setVisible(false);
    share->addChild(m_pShareBalloon, 1);
}

void AWUIMainMenu::BuildButton_Like() {
    const eng::Size t = m_TopSize;
    MakeButton(m_pTopBar, "m_btn_like.png", {t.width / 2 - 168.f, t.height - 128.f}, 2, [] {
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close();
    });
}

void AWUIMainMenu::BuildButton_MoreGame() {
    const eng::Size u = m_BottomSize;
    MakeButton(m_pBottomBar, "btn_share.png", {u.width / 2 + 115.6f, 54.f}, 2, [] {
        if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) admob->Show_rewarded();
    });
}

// Gold ---------------------------------------------------------------------------------------

void AWUIMainMenu::Update_HaveGold() { m_GoldCounter.Refresh(); }

void AWUIMainMenu::Counting_Gold(int amount) {
    m_GoldCounter.Count("sch_count_gold_", amount, kGoldCountTime);
}

// Video --------------------------------------------------------------------------------------

void AWUIMainMenu::SetShow_VideoButton(bool show) {
    // Changes visibility alone: the pulse is neither started nor stopped, so RunAction_Video has
    // to follow a show for the button to move.
    if (m_pVideoButton) m_pVideoButton->setVisible(show);
}

// Does nothing on a hidden button, so the button must be shown first. Stopping the old actions and
// resetting the scale keep repeated calls from stacking pulses or starting one from a half-grown
// size. One round lasts 0.22 + 0.22 + 0.5 = 0.94 s.
void AWUIMainMenu::RunAction_Video() {
    if (!m_pVideoButton || !m_pVideoButton->isVisible()) return;
    m_pVideoButton->stopAllActions();
    m_pVideoButton->setScale(1.f);
    m_pVideoButton->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.22f, 1.2f), eng::ScaleTo::create(0.22f, 1.0f), eng::DelayTime::create(0.5f))));
}

// Daily and share ----------------------------------------------------------------------------

void AWUIMainMenu::Check_Daily() {
    runAction(eng::Sequence::create(eng::DelayTime::create(kCheckDelay),
                                    eng::CallFunc::create([this] { Check_Daily_Interior(); })));
}

void AWUIMainMenu::Check_Daily_Interior() {
    GameData* data = Data();
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!data || !popups) return;
    const int32_t now = AWNowSeconds();
    // m_nDailyTime is read here and not written, so until it is moved elsewhere each later check
    // offers the reward again.
    if (!AWDayElapsed(now, data->m_nDailyTime)) return;
    if (!popups->Get(PopupType::Daily)) return;
    // The day is used up only with its gold (AWPopupFlyGold), in the same save: a popup
    // closed by anything else, or a crash before its gold, offers the day again.
    popups->Open(PopupType::Daily, 0);
}

void AWUIMainMenu::Check_Share() {
    runAction(eng::Sequence::create(eng::DelayTime::create(kCheckDelay),
                                    eng::CallFunc::create([this] { Check_Share_Interior(); })));
}

void AWUIMainMenu::Check_Share_Interior() {
    const GameData* data = Data();
    if (!data) return;
    // When nothing is due the balloon is hidden but m_bShareRewardAvailable is left alone; this
    // path counts on the flag having been cleared beforehand.
    if (!AWShareRewardDue(*data)) {
        SetShow_Share_Reward(false);
        return;
    }
    // Set apart from the balloon, so a share still carries the reward when the balloon's picture
    // is missing.
    m_bShareRewardAvailable = true;
    RunAction_SpriteShareBalloon();
}

void AWUIMainMenu::SetShow_Share_Reward(bool show) {
    if (!m_pShareBalloon) return;
    m_pShareBalloon->setVisible(show);
    // Hiding ends the endless animation too. Showing starts none; that is the job of
    // RunAction_SpriteShareBalloon.
    if (!show) m_pShareBalloon->stopAllActions();
}

void AWUIMainMenu::RunAction_SpriteShareBalloon() {
    if (!m_pShareBalloon) return;
    m_pShareBalloon->setVisible(true);
    m_pShareBalloon->stopAllActions();
    // Each round takes 3 x 0.4 = 1.2 s and squashes width and height separately. It ends at 0.8 by
    // 0.8, where the next round begins, so the full size of 1 is not reached again.
    m_pShareBalloon->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.7f, 0.9f), eng::ScaleTo::create(0.4f, 0.9f, 0.8f),
                              eng::ScaleTo::create(0.4f, 0.8f, 0.8f))));
}

// The flag is passed as it stands at the tap. A tap before the delayed check has run therefore
// shares without a reward.
void AWUIMainMenu::Share() { AWShareGame(m_bShareRewardAvailable); }

void AWUIMainMenu::Check_GDPR() {
    const GameData* data = Data();
    // Only a stored 0 opens the popup; any other value, or missing data, skips it. Unlike the
    // daily and share checks this one acts at once.
    if (data && data->m_nConsentGiven == 0) OpenPopup(static_cast<int>(PopupType::GDPR));
}

// Play Games -----------------------------------------------------------------------------------

void AWUIMainMenu::Init_GPG(int action) {
    AWPlugin_GooglePlayGame* front = AWPlugin_GooglePlayGame::Instance();
    // The flag belongs to this screen object, so the plugin is started once however often Init_GPG
    // is called on it.
    if (!m_bGPGStarted) {
        front->Start_Plugin();
        m_bGPGStarted = true;
    }
    // Stored before Init_GPG runs, so the action is already in place for whatever that call sets
    // off.
    front->SetPendingAction(action);
    // Built once; later calls only leave the action.
    const sdk::playgames::PlatformConfiguration platform;
    front->Init_GPG(platform);
}
