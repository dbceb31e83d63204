/*
 * Shows a developer's warning on a panel with a fixed red title. The panel, title and button are
 * built once in init, while the message is made anew by each Open for its kind and taken away by
 * Close.
 */
#include "popups/lobby/AWPopupWarning.h"

#include "eng/render/NineSliceSprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "ui/AWPopupSystem.h"

bool AWPopupWarning::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bAlphaBG = false;
    m_pPanel = failkit::AddPanel(this, "popup_bg.png", {0.f, 53.f});
    if (m_pPanel) {
        m_pPanel->setContentSize({557.f, 280.f});
        // Read after the panel is resized, since the centre depends on the size: 557 by 280 has
        // its centre at (278.5, 140), which puts the title at y 222.
        const eng::Vec2 at = lobbykit::Centre(m_pPanel) + eng::Vec2{0.f, 82.f};
        if (eng::Label* title = SetText("Warning", at.x, at.y, eng::Color3B::RED, 50, 0.5f)) {
            title->setGlobalZOrder(kGlobalZ_Popup);
            m_pPanel->addChild(title);
        }
    }
    BuildButton_O();
    setVisible(false);
    return true;
}

void AWPopupWarning::BuildButton_O() {
    lobbykit::AddButton(
        *this, this, "ok", "btn_next.png", {0.f, -148.5f}, 0, [this] { ClickCallback_O(); }, "o.png");
}

void AWPopupWarning::Open(int kind) {
    AWPopupBase::Open(kind);
    // Clears a message left by an opening that had no Close between, so that two texts never
    // overlap. A kind other than kGravityBend then shows the title alone.
    failkit::Remove(m_pText);
    if (kind == kGravityBend && m_pPanel) {
        const eng::Vec2 at = lobbykit::Centre(m_pPanel) - eng::Vec2{0.f, 20.f};
        m_pText =
            SetText("Gravity Direction Bug.\n Correct the bend", at.x, at.y, eng::Color3B::BLACK, 28, 0.5f);
        if (m_pText) {
            m_pText->setGlobalZOrder(kGlobalZ_Popup);
            m_pPanel->addChild(m_pText);
        }
    }
    Update_Font();
}

void AWPopupWarning::Close() {
    AWPopupBase::Close();
    failkit::Remove(m_pText);
}

void AWPopupWarning::ClickCallback_O() {
    failkit::PlayClick();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Warning);
}
