/*
 * Provides the frame of a list popup and the builders for its parts: picture buttons that lead to
 * a web page, and a close button that follows its touch from start to end. Open arms the close
 * button through m_bActive and an accepted tap disarms it, so one opening sends one close request
 * from that button.
 */
#include "popups/lobby/AWPopupMoreGame.h"

#include <string>

#include "app/AWGameDefine.h"
#include "eng/platform/Device.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "ui/AWPopupSystem.h"

bool AWPopupMoreGame::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    setVisible(false);
    return true;
}

void AWPopupMoreGame::Open(int param) {
    AWPopupBase::Open(param);
    m_bActive = true;
}

void AWPopupMoreGame::Close() { AWPopupBase::Close(); }

eng::Button* AWPopupMoreGame::AddButton(eng::ScrollView*, int n, float) {
    // The number picks the picture and becomes the button's tag: n = 3 loads cross_3.png from the
    // sprite sheet.
    const std::string frame = "cross_" + std::to_string(n) + ".png";
    eng::Button* button = eng::Button::create(frame, "", "", eng::Widget::TextureResType::PLIST);
    if (!button) return nullptr;
    button->setPosition(0.f, 0.f);
    button->setScale(2.f);
    button->setTag(n);
    button->setTouchEnabled(true);
    // The touch is passed on as well, so a drag that starts on a picture can still move the list
    // behind it.
    button->setSwallowTouches(false);
    button->setScale9Enabled(true);
    const eng::Size image = button->getContentSize();
    button->setContentSize({image.width * 2.f, image.height * 2.f});
    button->setGlobalZOrder(kGlobalZ_Popup);
    button->addTouchEventListener([](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type != eng::Widget::TouchEventType::ENDED) return;
        // Every game of the list leads to the same page.
        eng::Device::instance().openUrl(AWGameDefine::Instance()->m_strMoreGamePage);
    });
    return button;
}

void AWPopupMoreGame::BuildButton_X() {
    eng::Button* button = lobbykit::AddButton(*this, this, "close", "btn_gray_bg.png", {244.f, 411.f}, 1,
                                              nullptr, "icon_x.png");
    if (!button) return;
    button->setContentSize({80.f, 80.f});
    button->addTouchEventListener([this, button](eng::Ref*, eng::Widget::TouchEventType type) {
        // Once a tap has been accepted, the flag stays down until the next Open, so more touches
        // while the popup closes do nothing.
        if (!m_bActive) return;
        switch (type) {
            case eng::Widget::TouchEventType::BEGAN:
                m_CloseTap.Began(button->getTouchBeganPosition());
                break;
            case eng::Widget::TouchEventType::MOVED:
                m_CloseTap.Moved(button->getTouchMovePosition());
                break;
            case eng::Widget::TouchEventType::ENDED:
                failkit::PlayClick();
                // The click has sounded by now whatever the guard answers; only a tap that it
                // accepts goes on to close the popup.
                if (!m_CloseTap.Ended()) break;
                m_bActive = false;
                if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::MoreGame);
                break;
            case eng::Widget::TouchEventType::CANCELLED:
                m_CloseTap.Cancel();
                break;
        }
    });
}
