/*
 * Shows the all-clear popup and pays its one-time gold reward. Opening it records the reward in
 * the save data, then sends coins flying to the gold counter, which starts counting when the first
 * one lands. OK closes the popup and fades out of the game screen, with an interstitial ad marked
 * as pending. Closing stops the flight and resets the counter.
 */
#include "popups/ingame/AWPopupAllClear.h"

#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIBase.h"
#include "ui/AWUISystem.h"

namespace {
const eng::Vec2 kGoldPanel{-191.f, 465.f};
// The coins aim 79 points left of the counter's centre, at its coin.
const eng::Vec2 kFlyTarget{-270.f, 465.f};
constexpr int kTitleRow = 56;  // small text
}  // namespace

bool AWPopupAllClear::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    eng::NineSliceSprite* bg = failkit::AddPanel(this, "bg_popup_m.png", {0.f, 0.f});
    failkit::AddSprite(this, "deco_allclear.png", {0.f, 283.f}, 1);
    failkit::TextRow title;
    title.table = eCSV_DataType::SmallText;
    title.row = kTitleRow;
    title.pos = {0.f, 253.8f};
    title.size = 44;
    title.outline = {0, 71, 115, 168};
    title.outlineWidth = 3.f;
    // Order 2 puts the title above the ribbon sprite, which is added at 1 and overlaps it.
    if (eng::Label* label = failkit::AddTextRow(*this, this, title)) label->setLocalZOrder(2);
    failkit::AddSprite(this, "bonus_1000.png", {0.f, 111.f}, 1);
    // The message is a child of the panel and placed from its centre, so it is left out when the
    // panel could not be made.
    if (bg) {
        // Under the 1000 and over the button, in three lines at most.
        failkit::TextRow message =
            failkit::TitleRow(140, lobbykit::Centre(bg) + eng::Vec2(0.f, -2.6f), 430.f);
        message.size = 28;
        message.fit = {430.f, 112.f};
        failkit::AddTextRow(*this, bg, message);
    }
    BuildButton_OK();
    Build_Gold();
    setVisible(false);
    return true;
}

void AWPopupAllClear::BuildButton_OK() {
    eng::Button* ok = lobbykit::AddButton(*this, this, "ok", "btn_l_1.png", {0.f, -148.5f}, 2,
                                          [this] { ClickCallback_OK(); });
    lobbykit::ButtonText(*this, ok, lobbykit::kOkRow, {2.2f, 3.4f}, 28);
}

void AWPopupAllClear::Build_Gold() {
    m_pGoldLabel = failkit::AddGoldPanel(this, kGoldPanel);
    // The label has to exist first, since the counter writes to the one it is bound to.
    m_GoldCounter.Bind(this, m_pGoldLabel);
}

void AWPopupAllClear::BuildButton_X() {
    lobbykit::AddButton(*this, this, "close", "btn_x.png", {241.6f, 221.f}, 2, [] {
        failkit::PlayClick();
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::AllClear);
    });
}

void AWPopupAllClear::Open(int param) {
    AWPopupBase::Open(param);
    Update_Font();
    // Armed anew at each opening, because the popup object is reused and the last OK left it
    // disarmed.
    m_bOkArmed = true;
    m_GoldCounter.Reset();
    // The flag and the gold in one save: leaving at any moment keeps both.
    if (GameData* data = failkit::Data(); data && data->m_nAllClearTaken == 0) {
        data->m_nAllClearTaken = 1;
        data->AddGoid(kGold);
        // The record already has the gold, so the counter is told of the amount before
        // Update_HaveGold refreshes it; the counting follows when the coins arrive.
        m_GoldCounter.Hold(kGold);
    }
    Update_HaveGold();
    Build_FlyGold();
}

void AWPopupAllClear::Build_FlyGold() {
    m_Flight.Launch(this, kFlyTarget, [this](int landedBefore) {
        // Called for landing coins with the number landed before; only the first, with 0, starts
        // the count, or each later coin would start it again.
        if (landedBefore == 0) Counting_Gold();
    });
}

void AWPopupAllClear::Counting_Gold() { m_GoldCounter.Count("sch_clear_gold_", kGold, kCountTime); }

void AWPopupAllClear::Update_HaveGold() { m_GoldCounter.Refresh(); }

void AWPopupAllClear::Close_FlyGold() { m_Flight.Stop(); }

void AWPopupAllClear::ClickCallback_OK() {
    // A second tap is ignored, so the fade and the ad flag are set off once per opening.
    if (!m_bOkArmed) return;
    m_bOkArmed = false;
    failkit::PlayClick();
    AWUISystem* screens = AWUISystem::GetPtr();
    if (screens) screens->m_bLeaveGame = true;
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) ads->m_bInterstitialPending = true;
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Fast(PopupType::AllClear);
    // Without a screen system the popup has still closed and the ad is still marked; only the fade
    // is skipped.
    if (!screens) return;
    AWUISystem::OnFade();
    // The game screen is hidden before the vignette fade starts.
    if (AWUIBase* game = screens->GetHandle(UIState::Game)) game->setVisible(false);
    screens->Fade_vignette();
}

void AWPopupAllClear::Close() {
    AWPopupBase::Close();
    // The flight's callback points back at this popup, so it is stopped here rather than left to
    // start a count after closing.
    m_Flight.Stop();
    m_GoldCounter.Reset();
}
