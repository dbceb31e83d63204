/*
 * Builds and runs the free-gold popup. The nodes are made once in init and stay hidden; Open then
 * places the gold panel, restarts and refreshes the counter, and decides whether the video button
 * shows. Open and Close form a pair: the ad plugin's front flag and the game screen's banner are
 * changed in one and put back in the other. Gold reaches the label through m_GoldCounter, either
 * by the refresh on each update or by a count started from Counting_Gold.
 */
#include "popups/lobby/AWPopupShop.h"

#include "app/AWGameDefine.h"
#include "eng/core/Engine.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/Widget.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Analytics.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIBase.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {
constexpr float kOrnamentZ = 12.f;
constexpr int kTitleRow = 60;  // small text

// Null unless the game is the current screen, so Open and Close leave the banner alone over other
// screens.
AWUIGame* ShownGame() {
    AWUISystem* screens = AWUISystem::GetPtr();
    if (!screens || screens->GetCurState() != UIState::Game) return nullptr;
    return dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game));
}
}  // namespace

bool AWPopupShop::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 2;
    m_bShowLowerLayer = false;

    if (eng::NineSliceSprite* bg = failkit::AddPanel(this, "bg_popup_store.png", {0.f, 27.f}))
        bg->setContentSize({584.f, 595.f});
    for (auto [frame, x] :
         {std::pair{"bg_popup_deco_l.png", -254.9f}, std::pair{"bg_popup_deco_r.png", 255.f}})
        if (eng::Sprite* ornament = failkit::AddSprite(this, frame, {x, -232.9f}, 1))
            ornament->setGlobalZOrder(kOrnamentZ);
    if (eng::Sprite* plate = failkit::AddSprite(this, "store_title.png", {2.f, 333.9f}, 1)) {
        failkit::TextRow title;
        title.table = eCSV_DataType::SmallText;
        title.row = kTitleRow;
        // The label is a child of the plate, so its place is in the plate's own space, 7.5 below
        // the centre.
        title.pos = lobbykit::Centre(plate) + eng::Vec2(0.f, -7.5f);
        title.size = 44;
        title.outline = {216, 71, 73, 255};
        title.outlineWidth = 3.f;
        // Inside the plate's rounded ends.
        title.fit = {plate->getContentSize().width - 40.f, 0.f};
        if (eng::Label* label = failkit::AddTextRow(*this, plate, title)) label->setLocalZOrder(2);
    }

    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    // Counted from the middle of the view: 146 in from the left edge and 54 down from the top. A
    // view of 720 by 1280 gives (-214, 586).
    m_vGoldPlace = {146.f - visible.width / 2, visible.height / 2 - 54.f};
    m_pGoldLabel = failkit::AddGoldPanel(this, m_vGoldPlace, &m_pGoldPanel);
    m_GoldCounter.Bind(this, m_pGoldLabel);

    lobbykit::AddButton(*this, this, "close", "btn_x.png", {272.7f, 312.6f}, 0,
                        [this] { ClickCallback_X(); });
    m_pVideoButton = lobbykit::AddButton(*this, this, "video", "btn_bg_ads.png", {63.1f, -324.5f}, 0,
                                         [this] { ClickCallback_Video(); });
    if (m_pVideoButton)
        failkit::AddSprite(m_pVideoButton, "btn_icon_ads.png", lobbykit::Centre(m_pVideoButton), 3);
    setVisible(false);
    return true;
}

void AWPopupShop::Open(int param) {
    AWPopupBase::Open(param);
    PlaceGoldPanel();
    Update_Font();
    m_GoldCounter.Reset();
    Update_HaveGold();
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    // Close clears this flag again, so each opening needs its Close.
    if (ads) ads->m_bServiceUiFront = true;
    if (ads && ShownGame()) ads->Hide_Banner();
    if (AWPlugin_Analytics* analytics = AWPlugin_Analytics::Instance()) analytics->LogScreen("shop");
    const GameData* data = failkit::Data();
    // The button appears once the progress reaches the ad start stage: with a start of 10,
    // progress 9 hides it and 10 shows it. Without game data it stays hidden.
    const bool video = data && data->m_nProgress[0] >= AWGameDefine::Instance()->m_nAdStartStage;
    if (m_pVideoButton) m_pVideoButton->setVisible(video);
}

// Goes back to the popup's own place first, so that a place taken over the stage map does not last
// into an opening over another screen.
void AWPopupShop::PlaceGoldPanel() {
    if (!m_pGoldPanel) return;
    m_pGoldPanel->setPosition(m_vGoldPlace);
    AWUISystem* screens = AWUISystem::GetPtr();
    const AWUIBase* map =
        screens && screens->GetCurState() == UIState::MainMenu ? screens->GetHandle() : nullptr;
    // Opening comes before the popup manager takes the popup in.
    const eng::Node* parent = getParent() ? getParent() : AWPopupSystem::Instance();
    if (!map || !parent) return;
    for (const AWUIControls::Control& control : map->Controls().All()) {
        if (control.id != "button-gold") continue;
        // The difference of two world points gives the panel's place: a button centre at (100,
        // 1200) and a popup at (360, 640) give (-260, 560).
        const eng::Size size = control.widget->getContentSize();
        // The popup is still at scale 0 here; at full size its own space is its position's.
        const eng::Vec2 at = control.widget->convertToWorldSpace({size.width / 2, size.height / 2}) -
                             parent->convertToWorldSpace(getPosition());
        m_pGoldPanel->setPosition(at);
    }
}

void AWPopupShop::Close() {
    AWPopupBase::Close();
    // The gold of a count under way is already credited.
    m_GoldCounter.Reset();
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) ads->m_bServiceUiFront = false;
    if (AWUIGame* game = ShownGame()) game->Show_Banner_ex();
}

void AWPopupShop::Update_Font() { AWPopupBase::Update_Font(); }

void AWPopupShop::OnUpdate() { Update_HaveGold(); }

void AWPopupShop::Update_HaveGold() { m_GoldCounter.Refresh(); }

// Only runs the count on the label; no gold is credited here.
void AWPopupShop::Counting_Gold(int amount) {
    m_GoldCounter.Count("sch_shop_count_gold_", amount, kCountTime);
}

void AWPopupShop::ClickCallback_X() {
    failkit::PlayClick();
    // Closes by type through the popup system instead of calling Close directly.
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Shop);
}

void AWPopupShop::ClickCallback_Video() {
    failkit::PlayClick();
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    if (!ads) return;
    // The reward is chosen before the video is asked for, so that FreeGold is already set when it
    // starts.
    ads->SetRewardType(RewardType::FreeGold);
    ads->Show_rewarded();
}
