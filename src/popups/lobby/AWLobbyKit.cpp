/*
 * Gives the lobby popups a test that tells taps from drags, and makers for their buttons, lists
 * and button texts. The makers build on failkit's and register buttons with the popup that owns
 * them. A back button takes two calls: AddBackButton makes it hidden, and FadeInBackButton reveals
 * it later.
 */
#include "popups/lobby/AWLobbyKit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/AWGameDefine.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/core/Node.h"
#include "eng/platform/Device.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWPopupBase.h"

namespace lobbykit {

void TapGuard::Began(const eng::Vec2& at) {
    m_Began = at;
    m_bPressed = true;
}

// Passing the limit drops the press for good: bringing the finger back to its start does not make
// it a tap again. A distance equal to the limit still counts as a tap.
void TapGuard::Moved(const eng::Vec2& at) {
    if (m_bPressed && at.distance(m_Began) > AWGameDefine::Instance()->m_fTouchMoveLimit) m_bPressed = false;
}

bool TapGuard::Ended() {
    const bool tapped = m_bPressed;
    // Spends the press, so another end without a new start gives false.
    m_bPressed = false;
    return tapped;
}

eng::Button* AddButton(AWPopupBase& popup, eng::Node* parent, const std::string& name,
                       const std::string& frame, const eng::Vec2& pos, int localZ,
                       std::function<void()> onEnd, const char* icon) {
    eng::Button* button = failkit::AddButton(parent, frame, pos, localZ, std::move(onEnd));
    // Without a button nothing is registered, and callers get null.
    if (!button) return nullptr;
    button->setScale9Enabled(true);
    popup.AddControl(name, button);
    if (icon) failkit::AddSprite(button, icon, Centre(button), 1);
    return button;
}

eng::Button* AddBackButton(AWPopupBase& popup, int localZ, std::function<void()> onBack) {
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    // The popup's origin is the screen's centre, so half the view is taken off: on a 720 by 1280
    // view the button sits at (-280, -580).
    eng::Button* button = AddButton(
        popup, &popup, "close", "btn_o_1.png", {80.f - visible.width / 2.f, 60.f - visible.height / 2.f},
        localZ,
        [onBack = std::move(onBack)] {
            failkit::PlayClick();
            if (onBack) onBack();
        },
        "back.png");
    if (button) button->setVisible(false);
    return button;
}

void FadeInBackButton(eng::Button* button) {
    if (!button) return;
    button->setVisible(true);
    // Set to 0 along with showing it, so the button does not flash at full opacity before the
    // fade.
    button->setOpacity(0);
    button->runAction(eng::FadeIn::create(0.35f));
}

eng::ScrollView* AddListScroll(eng::Node* parent, const eng::Size& size, const eng::Vec2& pos, int localZ,
                               bool swallow) {
    eng::ScrollView* scroll = eng::ScrollView::create();
    scroll->setDirection(eng::ScrollView::Direction::VERTICAL);
    scroll->setTouchEnabled(true);
    // This is the size of the visible window, not of the scrolled content, which the caller sets.
    scroll->setContentSize(size);
    scroll->setAnchorPoint({0.5f, 1.f});
    scroll->setPosition(pos);
    scroll->setBounceEnabled(true);
    scroll->setSwallowTouches(swallow);
    scroll->setScrollBarEnabled(false);
    scroll->setGlobalZOrder(kGlobalZ_Popup);
    // With no parent the list is returned unattached, and the caller must add it to a node.
    if (parent) parent->addChild(scroll, localZ);
    return scroll;
}

void OpenSitePage(int row) {
    const std::string address =
        AWCSVSystem::Instance()->getValue(eCSV_DataType::Site, row, AWFontSystem::Instance()->m_strColumn);
    // An empty address opens nothing.
    if (!address.empty()) eng::Device::instance().openUrl(address);
}

// The small flag matters for French alone, 20 instead of 28; the other sizes ignore it.
int ListTextSize(int language, bool small) {
    if (language == eLanguage_DE) return 25;
    if (language == eLanguage_IN) return 22;
    if (small && language == eLanguage_FR) return 20;
    return 28;
}

eng::Vec2 Centre(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return {size.width / 2.f, size.height / 2.f};
}

eng::Label* ButtonText(AWPopupBase& popup, eng::Button* button, int row, const eng::Vec2& offset, int size,
                       bool outlined) {
    if (!button) return nullptr;
    failkit::TextRow text;
    text.table = eCSV_DataType::SmallText;
    text.row = row;
    text.pos = Centre(button) + offset;
    text.size = size;
    // Button pictures have a rim; the text keeps off it.
    constexpr float kRim = 12.f;
    const eng::Size box = button->getContentSize();
    // The text is centred on the offset point, so its nearer side limits both halves. On a 200 by
    // 80 button an offset of (30, 10) leaves 200 - 2 * 42 = 116 by 80 - 2 * 16 = 48. The floor of
    // 0 keeps a large offset from giving a negative box.
    text.fit = {std::max(0.f, box.width - 2.f * (std::abs(offset.x) + kRim)),
                std::max(0.f, box.height - 2.f * (std::abs(offset.y) + kRim / 2))};
    text.wrapToFit = true;
    if (outlined) {
        text.outline = {0, 0, 0, 178};
        text.outlineWidth = 2.f;
    }
    eng::Label* label = failkit::AddTextRow(popup, button, text);
    if (label) label->setLocalZOrder(1);
    return label;
}

}  // namespace lobbykit
