/*
 * Builds and runs the question whether to leave the game. init places the panel, its message and
 * two picture buttons, and hides the popup until it is opened. X goes through the popup manager to
 * close it, while O ends the engine directly.
 */
#include "popups/lobby/AWPopupExit.h"

#include "eng/core/Engine.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "ui/AWPopupSystem.h"

namespace {
constexpr float kMessageWidth = 440.f;
constexpr float kMessageHeight = 120.f;
}  // namespace

bool AWPopupExit::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    eng::NineSliceSprite* panel = failkit::AddPanel(this, "bg_popup_m.png", {0.f, 11.f});
    if (panel) {
        // Wrapped inside the panel, above the two buttons.
        failkit::TextRow message =
            failkit::TitleRow(34, lobbykit::Centre(panel) + eng::Vec2{0.f, 86.6f}, kMessageWidth);
        // The box is as wide as the wrap width, so the two have to change together; the height of
        // 120 is what keeps a long translation clear of the buttons.
        message.fit = {kMessageWidth, kMessageHeight};
        // The label is a child of the panel, which is why its position starts from the panel's
        // centre and not from the popup's origin.
        if (eng::Label* label = failkit::AddTextRow(*this, panel, message)) label->setLocalZOrder(1);
    }
    BuildButton_X();
    BuildButton_O();
    setVisible(false);
    return true;
}

void AWPopupExit::Open(int param) {
    AWPopupBase::Open(param);
    Update_Font();
}

void AWPopupExit::Close() { AWPopupBase::Close(); }

void AWPopupExit::Update_Font() { AWPopupBase::Update_Font(); }

void AWPopupExit::BuildButton_X() {
    lobbykit::AddButton(
        *this, this, "close", "btn_m_2.png", {-113.5f, -133.5f}, 0, [this] { ClickCallback_X(); }, "x.png");
}

void AWPopupExit::BuildButton_O() {
    lobbykit::AddButton(
        *this, this, "ok", "btn_m_1.png", {112.6f, -133.5f}, 0, [this] { ClickCallback_O(); }, "o.png");
}

void AWPopupExit::ClickCallback_X() {
    failkit::PlayClick();
    // Closing goes through the manager and not through this object's own Close, so that the
    // manager's record of open popups stays right.
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Exit);
}

void AWPopupExit::ClickCallback_O() {
    failkit::PlayClick();
    // Nothing to save: every change was saved when it happened.
    eng::Engine::instance().end();
}
