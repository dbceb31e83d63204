/*
 * Works out where the square board lies on the screen and builds the two dimming, touch-catching
 * buttons that cover the space above and below it.
 */
#include "popups/ingame/AWPopupBoardFrame.h"

#include "app/AWGameDefine.h"
#include "eng/core/Engine.h"
#include "eng/widgets/Button.h"
#include "services/AWSoundManager.h"
#include "ui/AWUIDefine.h"

namespace boardframe {

namespace {
constexpr float kWide = 1.3f;
constexpr float kTopHeight = 446.f;
constexpr float kBottomHeight = 316.f;
}  // namespace

// The board is a square as wide as the screen, lowered by the offset and measured from the
// screen's centre: a width of 720 and an offset of 70 give edges at 290 and -430.
Geometry Measure() {
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    const AWGameDefine* define = AWGameDefine::Instance();
    const float offset = define ? define->m_fBoardOffset : 70.f;
    return {visible.width, visible.height, visible.width / 2.f - offset, -visible.width / 2.f - offset};
}

eng::Button* AddFrame(eng::Node* parent, bool top, int opacity, std::function<void()> onBegan) {
    eng::Button* frame = eng::Button::create("bg_vignette.png", "", "", eng::Widget::TextureResType::PLIST);
    if (!frame || !parent) return nullptr;
    const Geometry g = Measure();
    frame->setScale9Enabled(true);
    frame->setContentSize({kWide * g.width, top ? kTopHeight : kBottomHeight});
    // The anchor is the edge next to the board, so the frame's height reaches away from the board.
    frame->setAnchorPoint({0.5f, top ? 0.f : 1.f});
    frame->setPosition(0.f, top ? g.topEdge : g.bottomEdge);
    frame->setZoomScale(0.f);
    frame->setTouchEnabled(true);
    frame->setGlobalZOrder(kGlobalZ_Popup);
    frame->setOpacity(static_cast<uint8_t>(opacity));
    frame->addTouchEventListener([onBegan = std::move(onBegan)](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type == eng::Widget::TouchEventType::BEGAN && onBegan) onBegan();
        if (type == eng::Widget::TouchEventType::ENDED)
            AWSoundManager::Instance()->PlayEffect("button_click", 1.f);
    });
    // This extra reference belongs to the caller, who has to release it.
    frame->retain();
    parent->addChild(frame);
    return frame;
}

}  // namespace boardframe
