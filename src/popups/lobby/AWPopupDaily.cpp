/*
 * Builds the popup that shows the day's gold and hands it over. Panel, buttons, amount and message
 * are laid out once in init; Open then decides on each showing whether the video button appears
 * and where OK stands. OK closes the popup and passes the payment to AWPopupFlyGold::Pay, so no
 * gold is credited here. The video button only starts a rewarded ad under the DailyDouble type.
 */
#include "popups/lobby/AWPopupDaily.h"

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "popups/lobby/AWPopupFlyGold.h"
#include "services/AWFontSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"

namespace {
constexpr float kButtonY = -75.f;
constexpr float kOKBeside = 113.6f;
constexpr int kMessageRow = 32;  // basic text
}  // namespace

bool AWPopupDaily::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    failkit::AddPanel(this, "bg_popup_s.png", {0.f, 54.f});
    BuildButton_Reward();
    BuildButton_OK();
    Build_Gold();
    failkit::TextRow message;
    message.row = kMessageRow;
    message.pos = {0.f, 64.f};
    message.color = eng::Color3B::BLACK;
    message.size = 30;
    message.width = 400.f;
    message.outline = {255, 255, 255, 255};
    message.outlineWidth = 2.f;
    if (eng::Label* label = failkit::AddTextRow(*this, this, message)) label->setLocalZOrder(1);
    setVisible(false);
    return true;
}

void AWPopupDaily::BuildButton_Reward() {
    m_pVideoButton = lobbykit::AddButton(*this, this, "video", "btn_watch_ad.png", {-113.9f, kButtonY}, 0,
                                         [this] { ClickCallback_Video(); });
}

void AWPopupDaily::BuildButton_OK() {
    m_pOKButton = lobbykit::AddButton(*this, this, "ok", "btn_m_1.png", {kOKBeside, kButtonY}, 0,
                                      [this] { ClickCallback_OK(); });
    lobbykit::ButtonText(*this, m_pOKButton, lobbykit::kOkRow, {2.2f, 3.4f}, 28);
}

void AWPopupDaily::Build_Gold() {
    failkit::AddSprite(this, "deco_bonus.png", {-8.f, 252.f}, 0);
    failkit::AddSprite(this, "deco_bonus_coin.png", {-66.f, 169.f}, 1);
    // One amount per run of the app, drawn at start-up and paid by the flying gold.
    const AWGameManager* manager = AWGameManager::Instance();
    // The label's text is written only here, so m_nDailyGold has to be final before init runs.
    // Without a manager it reads 0, the same amount the flight would work out.
    const int gold = manager ? manager->m_nDailyGold : 0;
    m_pAmount = AWFontSystem::Instance()->GetText_Number(
        std::to_string(gold), -9.f, 173.f, 2, eng::Color3B(255, 222, 0), 50, 0.f, eng::Size::ZERO,
        eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
    if (!m_pAmount) return;
    m_pAmount->enableOutline(eng::Color4B(214, 133, 0, 255), 4);
    m_pAmount->setGlobalZOrder(kGlobalZ_Popup);
    addChild(m_pAmount, 2);
}

void AWPopupDaily::Open(int param) {
    AWPopupBase::Open(param);
    Update_Font();
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) ads->SetRewardType(RewardType::DailyDouble);
    const GameData* data = failkit::Data();
    // Without game data the video stays hidden. The limit is inclusive: with m_nAdStartStage at
    // 10, progress 9 hides the button and 10 shows it.
    const bool video = data && data->m_nProgress[0] >= AWGameDefine::Instance()->m_nAdStartStage;
    if (m_pVideoButton) m_pVideoButton->setVisible(video);
    // Both cases set the position, because the popup is reused: OK goes to x 113.6 beside the
    // video button, or to 0 when it stands alone.
    if (m_pOKButton) m_pOKButton->setPosition(video ? kOKBeside : 0.f, kButtonY);
}

void AWPopupDaily::Close() { AWPopupBase::Close(); }

void AWPopupDaily::Update_Font() { AWPopupBase::Update_Font(); }

void AWPopupDaily::ClickCallback_OK() {
    failkit::PlayClick();
    AWPopupSystem* popups = AWPopupSystem::Instance();
    // A second tap that arrives once the popup is closed stops here, so the day's gold is not paid
    // twice.
    if (!popups || !popups->IsOpen(PopupType::Daily)) return;
    popups->Close_Immediate(PopupType::Daily);
    AWPopupFlyGold::Pay(AWPopupFlyGold::kDaily);
}

void AWPopupDaily::ClickCallback_Video() {
    failkit::PlayClick();
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    if (!ads) return;
    // Set again right before the ad, in case the reward type has changed since Open set it.
    ads->SetRewardType(RewardType::DailyDouble);
    ads->Show_rewarded();
}
