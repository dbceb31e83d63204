/*
 * Turns a loading sprite above a full-screen button that has no visible face. init builds both
 * once and every opening reuses them. Open counts the opening, sets the angle back to 0 and
 * schedules UpdateRot, and Close takes that job off again.
 */
#include "popups/lobby/AWPopupLoadingBar.h"

#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"

bool AWPopupLoadingBar::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    m_bShowLowerLayer = true;
    m_bOpenAction = false;
    m_bAlphaBG = false;
    // The shade is a button without a face: the popup below stays in view, but
    // nothing under it takes a tap while the service works.
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    if (eng::Button* shade = failkit::AddButton(this, "ui_trans.png", {0.f, 0.f}, 0, nullptr)) {
        shade->setScale9Enabled(true);
        shade->setContentSize(visible);
        shade->setZoomScale(0.f);
        AddControl("busy", shade);
    }
    m_pLoading = failkit::AddSprite(this, "loading.png", {0.f, 0.f}, 0);
    if (m_pLoading) m_pLoading->setGlobalZOrder(kGlobalZ_Popup + 1.f);
    setVisible(false);
    return true;
}

void AWPopupLoadingBar::Open(int param) {
    AWPopupBase::Open(param);
    ++m_nOpenings;
    m_fAngle = 0.f;
    if (m_pLoading) m_pLoading->setRotation(0.f);
    schedule(&AWPopupLoadingBar::UpdateRot, 0.f);
}

void AWPopupLoadingBar::UpdateRot(float dt) {
    // The step is scaled by the elapsed time, so the speed does not depend on the frame rate: a dt
    // of 0.05 adds 10 degrees. The angle is not wrapped; the next Open starts it at 0 again.
    m_fAngle += kDegreesPerSecond * dt;
    if (m_pLoading) m_pLoading->setRotation(m_fAngle);
}

void AWPopupLoadingBar::Close() {
    AWPopupBase::Close();
    unschedule(&AWPopupLoadingBar::UpdateRot);
}
