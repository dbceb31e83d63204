/*
 * Builds a small notice of a panel, a picture and one OK button, hidden until it is opened;
 * opening and closing lean on the base popup.
 */
#include "popups/lobby/AWPopupTreasure.h"

#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"

bool AWPopupTreasure::init(int n) {
    // The base must be set up first; if it fails, nothing is built.
    if (!AWPopupBase::init(n)) return false;
    failkit::AddPanel(this, "bg_popup_s.png", {0.f, 54.f});
    failkit::AddSprite(this, "deco_treasure.png", {4.6f, 223.4f}, 0);
    BuildButton_OK();
    setVisible(false);
    return true;
}

void AWPopupTreasure::BuildButton_OK() {
    eng::Button* button = lobbykit::AddButton(*this, this, "ok", "btn_l_1.png", {0.f, -76.f}, 0,
                                              [this] { ClickCallback_OK(); });
    lobbykit::ButtonText(*this, button, lobbykit::kOkRow, {2.2f, 3.4f}, 28);
}

void AWPopupTreasure::Open(int param) {
    AWPopupBase::Open(param);
    // Run on every opening, not only in init, because the language may have changed since the last
    // one.
    Update_Font();
}

void AWPopupTreasure::Close() { AWPopupBase::Close(); }

void AWPopupTreasure::Update_Font() { AWPopupBase::Update_Font(); }

void AWPopupTreasure::ClickCallback_OK() { failkit::PlayClick(); }
