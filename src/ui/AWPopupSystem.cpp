/*
 * Owns the popups and decides which are open, in what order, and whether the dimmed background
 * shows behind them. m_mapPopup holds one reusable object per type, while m_vecOpenPopup lists the
 * open types with the topmost last. Opening closes or hides other popups, starts the background,
 * then attaches the popup; closing calls the popup's Close, takes it off the list and detaches it,
 * at once or after a delay. m_bShowAlphaBG records whether the background is wanted, so it is
 * changed together with each show or hide. Start must supply the factory table before a popup can
 * be opened.
 */
#include "ui/AWPopupSystem.h"

#include <algorithm>

#include "app/AWGameDefine.h"
#include "base/Trace.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "platform/AWPlugin_AdMob.h"
#include "services/AWSpriteSystem.h"
#include "ui/AWNodeFactory.h"
#include "ui/AWPopupBase.h"
#include "ui/AWTouchBlocker.h"

AWPopupSystem* AWPopupSystem::m_pInstance = nullptr;

namespace {
// Tags of the pending delayed closes on the manager, one per popup type.
constexpr int kDelayedCloseTag = 7000;
constexpr float kDimScaleX = 72.f;
constexpr float kDimScaleY = 120.f;
}  // namespace

AWPopupSystem* AWPopupSystem::create_mgr() {
    // The manager is autoreleased and m_pInstance holds no reference, so the caller has to attach
    // or retain it. The pointer is null when init fails.
    m_pInstance = AWCreateNode<AWPopupSystem>();
    return m_pInstance;
}

AWPopupSystem::~AWPopupSystem() {
    for (auto& [type, popup] : m_mapPopup)
        if (popup) popup->release();
    if (m_pAlphaBG) m_pAlphaBG->release();
    // A newer manager may already have taken the pointer, and the old one must not clear it.
    if (m_pInstance == this) m_pInstance = nullptr;
}

bool AWPopupSystem::init() {
    if (!eng::Layer::init()) return false;
    m_pMapPopup = &m_mapPopup;
    setGlobalZOrder(kGlobalZ_Popup);

    m_pAlphaBG = AWSpriteSystem::Instance()->CreateSprite("bg_vignette.png", "bg/");
    if (!m_pAlphaBG) {
        // Keeps the catcher's geometry when the picture is missing.
        m_pAlphaBG = eng::Sprite::create();
        if (!m_pAlphaBG) return false;
        m_pAlphaBG->setContentSize({10.f, 10.f});
    }
    // The background leaves the tree whenever no popup needs it; this reference keeps it alive
    // between showings.
    m_pAlphaBG->retain();
    const AWGameDefine* define = AWGameDefine::Instance();
    m_pAlphaBG->setAnchorPoint({0.5f, 0.5f});
    m_pAlphaBG->setPosition(static_cast<float>(define->m_nHalfWidth),
                            static_cast<float>(define->m_nHalfHeight));
    // The 10 by 10 fallback becomes 720 by 1200 at this scale.
    m_pAlphaBG->setScale(kDimScaleX, kDimScaleY);
    m_pAlphaBG->setLocalZOrder(-1);
    m_pAlphaBG->setGlobalZOrder(kGlobalZ_DimBackground);
    m_pAlphaBG->setTag(kAlphaBgTag);

    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    m_pTouchCatcher = AWTouchBlocker::create(visible);
    if (m_pTouchCatcher) {
        m_pTouchCatcher->setAnchorPoint({0.5f, 0.5f});
        m_pTouchCatcher->setPosition(visible.width * 0.5f, visible.height * 0.5f);
        m_pTouchCatcher->setGlobalZOrder(kGlobalZ_Popup);
        m_pTouchCatcher->m_OnTouchBegan = [this] {
            if (AWPopupBase* top = Get(GetTopPopup())) top->OnTouchBegin_Intercept();
        };
        // As a child of the background, the catcher is in the tree only while the background is.
        m_pAlphaBG->addChild(m_pTouchCatcher);
    }
    m_bShowAlphaBG = false;
    return true;
}

void AWPopupSystem::Start() { Start(AWPopupFactoryTable()); }

AWPopupBase* AWPopupSystem::Make(std::span<const AWPopupFactoryRow> table, PopupType type) {
    auto row = std::find_if(table.begin(), table.end(),
                            [type](const AWPopupFactoryRow& r) { return r.type == type; });
    if (row == table.end() || !row->make) return nullptr;
    AWPopupBase* popup = row->make();
    // The object is not yet shared or autoreleased at this point, so a failed init can delete it
    // directly.
    if (popup && !popup->init(0)) {
        delete popup;
        return nullptr;
    }
    return popup;  // the manager's own reference, released by Clear
}

void AWPopupSystem::Start(std::span<const AWPopupFactoryRow> table) {
    // Once popups exist a second Start is ignored; Clear has to come first for another table to
    // take effect.
    if (!m_mapPopup.empty()) return;
    m_Table = table;
    if (m_bBuildOnFirstUse) return;
    for (int n = kPopupTypeFirst; n <= kPopupTypeLast; ++n) {
        const auto type = static_cast<PopupType>(n);
        // Types without a usable row get no map entry, whereas a popup whose making failed is
        // stored as null. Code that walks the map must therefore test each pointer.
        if (std::none_of(table.begin(), table.end(),
                         [type](const AWPopupFactoryRow& r) { return r.type == type && r.make; }))
            continue;
        m_mapPopup[type] = Make(table, type);
    }
}

void AWPopupSystem::Clear() {
    for (auto& [type, popup] : m_mapPopup)
        if (popup) popup->release();
    m_mapPopup.clear();
}

AWPopupBase* AWPopupSystem::Get(PopupType type) {
    auto it = m_mapPopup.find(type);
    if (it != m_mapPopup.end()) return it->second;
    // A type that has no popup is remembered too, so it is looked up once.
    if (m_bBuildOnFirstUse && !m_Table.empty()) return m_mapPopup[type] = Make(m_Table, type);
    return nullptr;
}

bool AWPopupSystem::IsOpen(PopupType type) const {
    // With no popup built, before Start or after Clear, nothing counts as open.
    if (!m_pMapPopup || m_pMapPopup->empty()) return false;
    return std::find(m_vecOpenPopup.begin(), m_vecOpenPopup.end(), type) != m_vecOpenPopup.end();
}

PopupType AWPopupSystem::GetTopPopup() const {
    return m_vecOpenPopup.empty() ? PopupType::None : m_vecOpenPopup.back();
}

void AWPopupSystem::Open(PopupType type, int param) { OpenInterior(type, param, true); }

void AWPopupSystem::OpenEx(PopupType type, int param) { OpenInterior(type, param, false); }

void AWPopupSystem::OpenInterior(PopupType type, int param, bool withBackground) {
    // A popup in its delayed close is still on the list, so opening it again during that time does
    // nothing.
    if (IsOpen(type)) return;
    AWPopupBase* popup = Get(type);
    if (!popup) return;

    if (popup->m_bPopupStack) {
        // Collected first because closing runs the popup's own code, which could change the list
        // being walked. With popups on layers 0 and 1 open, a new one on layer 1 closes the old
        // layer 1 popup and hides the layer 0 one, unless m_bShowLowerLayer is set.
        std::vector<PopupType> sameLayer;
        for (PopupType open : m_vecOpenPopup) {
            AWPopupBase* other = Get(open);
            if (!other) continue;
            if (other->m_PopupLayer == popup->m_PopupLayer)
                sameLayer.push_back(open);
            else if (!popup->m_bShowLowerLayer && other->m_PopupLayer < popup->m_PopupLayer)
                other->setVisible(false);
        }
        for (PopupType open : sameLayer)
            Close(open);
    } else {
        // A popup that does not stack replaces all others. CloseEx leaves the background alone, so
        // it stays up without a new fade if it was already showing.
        CloseEx();
    }

    if (withBackground && popup->m_bAlphaBG && !m_bShowAlphaBG) {
        m_bShowAlphaBG = true;
        Show_BgAlpha(true, true);
    }

    // A popup taken off by a path that skipped its delayed finish must not be
    // attached twice.
    if (popup->getParent()) popup->removeFromParentAndCleanup(true);
    // Open runs while the popup is still detached, so with the base pop-in it enters the tree at
    // scale 0 instead of flashing at full size. The type is listed only afterwards: inside Open,
    // IsOpen is still false for it.
    popup->Open(param);
    addChild(popup, 0);
    m_vecOpenPopup.push_back(type);
    VELLORA_TRACE("popup open %d", static_cast<int>(type));
    HideBanner();
}

void AWPopupSystem::Close(PopupType type) { CloseDelayed(type, BgOnFinish::FadeWhenLast); }

void AWPopupSystem::Close_AlphaBg(PopupType type) { CloseDelayed(type, BgOnFinish::FadeAlways); }

void AWPopupSystem::Close(PopupType type, bool fade) {
    CloseDelayed(type, fade ? BgOnFinish::FadeWhenLast : BgOnFinish::RemoveWhenLast);
}

void AWPopupSystem::CloseDelayed(PopupType type, BgOnFinish bg) {
    if (!IsOpen(type)) return;
    const int tag = kDelayedCloseTag + static_cast<int>(type);
    // Already closing: its finish is on the way.
    if (getActionByTag(tag)) return;
    // The popup's Close runs now, but the type stays listed and the popup attached until the delay
    // is over.
    if (AWPopupBase* popup = Get(type)) BeginClose(type, popup);
    eng::Action* finish =
        eng::Sequence::create(eng::DelayTime::create(kDelayedClose),
                              eng::CallFunc::create([this, type, bg] { FinishDelayedClose(type, bg); }));
    finish->setTag(tag);
    runAction(finish);
}

void AWPopupSystem::FinishDelayedClose(PopupType type, BgOnFinish bg) {
    // Nothing is left to finish if the type has gone from the list in the meantime.
    if (!RemoveFromStack(type)) return;
    AWPopupBase* popup = Get(type);
    if (!m_vecOpenPopup.empty() && popup) ShowLowerLayers(popup->m_PopupLayer);
    const bool last = m_vecOpenPopup.empty();
    // When another popup is still listed, only FadeAlways takes the background away. When none is,
    // RemoveWhenLast drops it at once and the other two modes fade it.
    if (m_bShowAlphaBG && (last || bg == BgOnFinish::FadeAlways)) {
        m_bShowAlphaBG = false;
        Show_BgAlpha(false, bg != BgOnFinish::RemoveWhenLast);
    }
    if (popup) TakeOff(popup);
}

void AWPopupSystem::Close_Immediate(PopupType type) {
    if (!IsOpen(type)) return;
    // A pending finish left running would take the popup off again if it were reopened within the
    // delay.
    CancelDelayedClose(type);
    RemoveFromStack(type);
    AWPopupBase* popup = Get(type);
    if (popup) {
        BeginClose(type, popup);
        TakeOff(popup);
    }
    if (!m_vecOpenPopup.empty()) {
        if (popup) ShowLowerLayers(popup->m_PopupLayer);
    } else if (m_bShowAlphaBG) {
        m_bShowAlphaBG = false;
        // Only this path hands the popup on, so that it gets OnFadeEnd_BgAlpha when the background
        // has faded out.
        Show_BgAlphaEX(false, true, popup);
    }
}

void AWPopupSystem::Close_Fast(PopupType type) {
    if (!IsOpen(type)) return;
    CancelDelayedClose(type);
    RemoveFromStack(type);
    AWPopupBase* popup = Get(type);
    if (popup) BeginClose(type, popup);
    if (m_bShowAlphaBG) {
        m_bShowAlphaBG = false;
        Show_BgAlpha(false, false);
    }
    if (popup) TakeOff(popup);
}

void AWPopupSystem::Close() {
    if (m_vecOpenPopup.empty()) return;
    const PopupType type = m_vecOpenPopup.back();
    CancelDelayedClose(type);
    m_vecOpenPopup.pop_back();
    if (AWPopupBase* popup = Get(type)) {
        BeginClose(type, popup);
        TakeOff(popup);
    }
    if (m_bShowAlphaBG) {
        m_bShowAlphaBG = false;
        Show_BgAlpha(false, true);
    }
}

void AWPopupSystem::CloseAll() {
    // CloseEx leaves the background to its caller; here it goes without a fade.
    CloseEx();
    if (m_bShowAlphaBG) {
        m_bShowAlphaBG = false;
        Show_BgAlpha(false, false);
    }
}

void AWPopupSystem::CloseEx() {
    // Taken off the stack first, so a popup that opens another while closing
    // keeps it open.
    const std::vector<PopupType> open = std::move(m_vecOpenPopup);
    m_vecOpenPopup.clear();
    for (PopupType type : open) {
        CancelDelayedClose(type);
        if (AWPopupBase* popup = Get(type)) {
            BeginClose(type, popup);
            TakeOff(popup);
        }
    }
}

void AWPopupSystem::Update_OpenedPopup() {
    // OnUpdate may open or close popups, so the loop walks a copy of the list.
    const std::vector<PopupType> open = m_vecOpenPopup;
    for (PopupType type : open) {
        if (AWPopupBase* popup = Get(type)) {
            popup->OnUpdate();
            popup->Update_Font();
        }
    }
}

void AWPopupSystem::Show_BgAlpha(bool show, bool fade) { Show_BgAlphaEX(show, fade, nullptr); }

void AWPopupSystem::Show_BgAlphaEX(bool show, bool fade, AWPopupBase* popup) {
    if (!m_pAlphaBG) return;
    if (show) {
        if (m_pAlphaBG->getParent())
            m_pAlphaBG->stopAllActions();
        else
            addChild(m_pAlphaBG, -1);
        m_pAlphaBG->setOpacity(0);
        m_pAlphaBG->runAction(eng::FadeTo::create(kBgFade, 255));
        return;
    }
    if (!m_pAlphaBG->getParent()) return;
    m_pAlphaBG->stopAllActions();
    if (!fade) {
        m_pAlphaBG->removeFromParentAndCleanup(true);
        return;
    }
    m_pAlphaBG->setOpacity(255);
    m_pAlphaBG->runAction(eng::Sequence::create(eng::FadeTo::create(kBgFade, 0),
                                                eng::CallFunc::create([popup] {
                                                    if (popup) popup->OnFadeEnd_BgAlpha();
                                                }),
                                                eng::RemoveSelf::create(true)));
}

void AWPopupSystem::BeginClose(PopupType type, AWPopupBase* popup) {
    VELLORA_TRACE("popup close %d", static_cast<int>(type));
    // Close can run twice for one opening, when an immediate close overtakes a delayed one, so
    // overrides have to bear a second call.
    popup->Close();
}

void AWPopupSystem::TakeOff(AWPopupBase* popup) {
    // Called before the removal, so the popup still has its parent in Close_After.
    popup->Close_After();
    popup->removeFromParentAndCleanup(true);
}

void AWPopupSystem::ShowLowerLayers(int layer) {
    // Only layers strictly below reappear: closing a layer 2 popup shows those on 0 and 1 again.
    for (PopupType type : m_vecOpenPopup) {
        AWPopupBase* popup = Get(type);
        if (popup && popup->m_PopupLayer < layer) popup->setVisible(true);
    }
}

void AWPopupSystem::CancelDelayedClose(PopupType type) {
    stopActionByTag(kDelayedCloseTag + static_cast<int>(type));
}

bool AWPopupSystem::RemoveFromStack(PopupType type) {
    const auto before = m_vecOpenPopup.size();
    std::erase(m_vecOpenPopup, type);
    // The size comparison tells the caller whether the type was listed at all.
    return m_vecOpenPopup.size() != before;
}

void AWPopupSystem::HideBanner() {
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) admob->Hide_Banner();
}
