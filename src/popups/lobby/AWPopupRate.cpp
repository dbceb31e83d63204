/*
 * Builds a small popup with a message, two pictures and two buttons, once, in init. Open only
 * refreshes the texts. Both buttons close the popup through the popup system; OK then stores the
 * answer in the game data before it leaves for the store page.
 */
#include "popups/lobby/AWPopupRate.h"

#include "app/AWGameDefine.h"
#include "eng/platform/Device.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"

bool AWPopupRate::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    m_bShowLowerLayer = false;
    failkit::AddPanel(this, "bg_popup_s.png", {0.f, 54.f});
    BuildButton_X();
    BuildButton_OK();
    // Under the mascot's feet and over the button: three lines at most.
    failkit::TextRow message = failkit::TitleRow(27, {0.f, 50.f}, 400.f);
    message.table = eCSV_DataType::SmallText;
    message.fit = {400.f, 96.f};
    if (eng::Label* label = failkit::AddTextRow(*this, this, message)) label->setLocalZOrder(10);
    failkit::AddSprite(this, "deco_rate_star.png", {0.f, 316.f}, 2);
    if (eng::Sprite* deco = failkit::AddSprite(this, "deco_rate_charactor.png", {0.f, 209.f}, 3))
        deco->setScale(0.94f);
    setVisible(false);
    return true;
}

void AWPopupRate::Open(int param) {
    AWPopupBase::Open(param);
    // The texts were made in init, perhaps under another language, so they are brought up to date
    // at each opening.
    Update_Font();
}

void AWPopupRate::Close() { AWPopupBase::Close(); }

void AWPopupRate::Update_Font() { AWPopupBase::Update_Font(); }

void AWPopupRate::BuildButton_X() {
    lobbykit::AddButton(*this, this, "close", "btn_x.png", {250.f, 155.f}, 3, [this] { ClickCallback_X(); });
}

void AWPopupRate::BuildButton_OK() {
    eng::Button* button = lobbykit::AddButton(*this, this, "ok", "btn_l_1.png", {0.f, -75.f}, 0,
                                              [this] { ClickCallback_OK(); });
    lobbykit::ButtonText(*this, button, lobbykit::kOkRow, {2.2f, 3.4f}, 28);
}

void AWPopupRate::ClickCallback_OK() {
    failkit::PlayClick();
    // Nothing after this line uses the popup's own members, so the rest does not depend on what
    // closing does to it.
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Rate);
    if (GameData* data = failkit::Data()) {
        data->m_nRated = 1;
        // Saved before the page opens, so the mark is kept if the player does not come back. It
        // records the tap on OK, not that a rating was given. Without game data the page still
        // opens.
        data->Save();
    }
    eng::Device::instance().openUrl(AWGameDefine::Instance()->m_strStorePage);
}

void AWPopupRate::ClickCallback_X() {
    failkit::PlayClick();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Rate);
}
