/*
 * Dims the space below the board around a pulsing hole and turns touches outside the board into a
 * cancel. init makes the two lasting touch frames and measures where the hole goes; Open builds
 * the clipped dimming and Close removes it. The clip node's stencil carries the circle, and
 * inverted clipping keeps the dim picture from being drawn there.
 */
#include "popups/ingame/AWPopupInItemFire.h"

#include "eng/actions/CompositeActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/render/ClippingNode.h"
#include "eng/render/Sprite.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupBoardFrame.h"
#include "services/AWSpriteSystem.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"

namespace {
constexpr int kTopOpacity = 150;
constexpr int kDimOpacity = 200;
constexpr float kBarX = -221.f;
constexpr float kButtonX[] = {184.f, 308.f, 432.f};
constexpr float kSpotScale = 0.58f;
constexpr float kSpotPulse = 0.51f;
constexpr float kBottomHeight = 316.f;

// The screen is told after the close request, whichever way the popup closes.
void Cancel(bool now) {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) {
        if (now)
            popups->Close_Immediate(PopupType::InItemFire);
        else
            popups->Close(PopupType::InItemFire);
    }
    if (AWUISystem* screens = AWUISystem::GetPtr()) screens->UpdateFromPopUp(1);
}
}  // namespace

// Gives back one reference on each frame, so these pointers must hold one.
AWPopupInItemFire::~AWPopupInItemFire() {
    for (eng::Button* frame : {m_pTop, m_pBottom})
        if (frame) frame->release();
}

// Booster 0 gives -221 + 184 = -37, 1 gives 87 and 2 gives 211. Other numbers give the bar's own
// x, -221.
float AWPopupInItemFire::SpotX(int n) { return kBarX + (n >= 0 && n <= 2 ? kButtonX[n] : 0.f); }

bool AWPopupInItemFire::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = false;
    m_PopupLayer = 0;
    m_bOpenAction = false;
    m_bAlphaBG = false;
    const boardframe::Geometry g = boardframe::Measure();
    m_fBottomY = g.bottomEdge;
    // Halfway between the lower frame's top and the bottom of the screen.
    m_fSpotY = (g.bottomEdge - g.height / 2.f) / 2.f;
    m_pTop = boardframe::AddFrame(this, true, kTopOpacity, [] { Cancel(false); });
    // Below the board the frame only catches touches: the dimming there is the clipped picture with its hole.
    m_pBottom = boardframe::AddFrame(this, false, 0, [] { Cancel(true); });
    AddControl("above", m_pTop);
    AddControl("below", m_pBottom);
    setVisible(false);
    return true;
}

void AWPopupInItemFire::Open(int param) {
    AWPopupBase::Open(param);
    // Opening again without a Close keeps the existing spotlight, at the booster it was built for.
    if (m_pClip) return;
    const boardframe::Geometry g = boardframe::Measure();
    eng::Sprite* dim = AWSpriteSystem::Instance()->CreateSprite("bg_vignette.png", "bg/");
    m_pStencil = eng::Node::create();
    m_pClip = m_pStencil ? eng::ClippingNode::create(m_pStencil) : nullptr;
    if (!dim || !m_pClip) return;
    const eng::Size size = dim->getContentSize();
    // Stretches the picture to 1.3 screen widths by 316, hanging from the board's lower edge. The
    // max avoids a division by zero for an empty picture.
    dim->setScale(1.3f * g.width / std::max(size.width, 1.f), kBottomHeight / std::max(size.height, 1.f));
    dim->setAnchorPoint({0.5f, 1.f});
    dim->setPosition(0.f, m_fBottomY);
    dim->setOpacity(kDimOpacity);
    dim->setLocalZOrder(3);
    dim->setGlobalZOrder(kGlobalZ_Popup);
    eng::Node* holder = eng::Node::create();
    holder->setAnchorPoint({0.f, 0.5f});
    holder->setPosition(kBarX, m_fSpotY);
    holder->setLocalZOrder(2);
    m_pStencil->addChild(holder);
    m_pSpot = AWSpriteSystem::Instance()->CreateSprite("tuto_circle.png", "play/");
    if (m_pSpot) {
        // The holder already stands at kBarX, so that part is taken off again.
        m_pSpot->setPosition(SpotX(param) - kBarX, 0.f);
        m_pSpot->setScale(kSpotScale);
        auto* pulse = eng::ScaleBy::create(0.5f, kSpotPulse);
        // Shrinks from 0.58 to about 0.3 (0.58 * 0.51) and back, half a second each way.
        m_pSpot->runAction(eng::RepeatForever::create(eng::Sequence::create(pulse, pulse->reverse())));
        holder->addChild(m_pSpot);
    }
    m_pClip->setAnchorPoint({0.f, 0.f});
    m_pClip->setPosition(0.f, 0.f);
    // Draws the dim picture outside the stencil, which makes the circle a hole. The alpha
    // threshold keeps the sprite's transparent corners from widening it.
    m_pClip->setInverted(true);
    m_pClip->setAlphaThreshold(0.5f);
    m_pClip->addChild(dim);
    addChild(m_pClip, 1);
}

void AWPopupInItemFire::Close() {
    AWPopupBase::Close();
    if (m_pClip) m_pClip->removeFromParentAndCleanup(true);
    // A null m_pClip is what lets the next Open build again.
    m_pClip = nullptr;
    m_pStencil = nullptr;
    m_pSpot = nullptr;
}
