/*
 * Builds a small notice panel once, keeps it hidden, and hands the player on to the stage-failed
 * popup when the exit button or the back key is used. The attempt watch runs from Open to Close.
 */
#include "popups/ingame/AWPopupInNoMatch.h"

#include "eng/widgets/Button.h"
#include "ui/AWPopupSystem.h"

bool AWPopupInNoMatch::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    failkit::AddPanel(this, "bg_popup_xs.png", {0.f, 14.f});
    BuildButton_Exit();
    BuildText_Guide(3);
    setVisible(false);
    return true;
}

void AWPopupInNoMatch::Open(int param) {
    AWPopupBase::Open(param);
    Update_Font();
    m_Watch.Start(this, PopupType::InNoMatch);
}

void AWPopupInNoMatch::Close() {
    AWPopupBase::Close();
    m_Watch.Stop();
}

void AWPopupInNoMatch::BuildButton_Exit() {
    AddControl("close",
               failkit::AddButton(this, "btn_x.png", {247.f, 166.f}, 0, [this] { ClickCallback_Exit(); }));
}

void AWPopupInNoMatch::BuildText_Guide(int row) {
    failkit::TextRow guide;
    guide.row = row;
    guide.pos = {0.f, 80.f};
    guide.color = eng::Color3B::BLACK;
    guide.size = 32;
    guide.width = 370.f;
    failkit::AddTextRow(*this, this, guide);
}

void AWPopupInNoMatch::ClickCallback_Exit() {
    failkit::PlayClick();
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups) return;
    // The close is requested before InOver is opened, so the two are not asked to show together.
    // Without a popup system neither step happens.
    popups->Close(PopupType::InNoMatch);
    popups->Open(PopupType::InOver, 0);
}
