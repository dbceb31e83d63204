#include "drive/AWUIDump.h"

#include <cmath>
#include <cstdio>

#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/widgets/Widget.h"
#include "ui/AWPopupBase.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIBase.h"
#include "ui/AWUIControls.h"
#include "ui/AWUISystem.h"

namespace {

struct Box {
    eng::Vec2 centre;
    eng::Size size;
};

// The widget's content rectangle in design points (scaled, unrotated).
Box WorldBox(const eng::Widget& widget) {
    const eng::Size content = widget.getContentSize();
    const eng::Vec2 a = widget.convertToWorldSpace({0.f, 0.f});
    const eng::Vec2 b = widget.convertToWorldSpace({content.width, content.height});
    return {{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

bool OnScreen(const eng::Vec2& point) {
    const eng::View& view = eng::Engine::instance().getView();
    const eng::Vec2 origin = view.getVisibleOrigin();
    const eng::Size size = view.getVisibleSize();
    return point.x >= origin.x && point.y >= origin.y && point.x <= origin.x + size.width &&
           point.y <= origin.y + size.height;
}

bool Touchable(const AWUIControls::Control& c, const Box& box) {
    const eng::Widget& w = *c.widget;
    if (!w.isRunning() || !w.isAncestorsVisible()) return false;
    if (!c.bListWhenOff && !(w.isTouchEnabled() && w.isEnabled())) return false;
    return box.size.width > 0.f && box.size.height > 0.f && OnScreen(box.centre) &&
           w.isClippingParentContainsPoint(box.centre);
}

long Round(float v) { return std::lround(v); }

bool DimBackgroundUp(AWPopupSystem* popups) {
    return popups && popups->m_pAlphaBG && popups->m_pAlphaBG->getParent() && popups->m_pAlphaBG->isVisible();
}

// A touch catcher as large as the screen takes every touch before anything under it.
bool CoversScreen(const Box& box) {
    const eng::View& view = eng::Engine::instance().getView();
    const eng::Vec2 origin = view.getVisibleOrigin();
    const eng::Size size = view.getVisibleSize();
    return box.centre.x - box.size.width / 2 <= origin.x + 0.5f &&
           box.centre.y - box.size.height / 2 <= origin.y + 0.5f &&
           box.centre.x + box.size.width / 2 >= origin.x + size.width - 0.5f &&
           box.centre.y + box.size.height / 2 >= origin.y + size.height - 0.5f;
}

}  // namespace

bool AWDumpControls(const AWUIControls& controls, std::string& out) {
    bool covers = false;
    for (const AWUIControls::Control& c : controls.All()) {
        const Box box = WorldBox(*c.widget);
        if (!Touchable(c, box)) continue;
        covers = covers || CoversScreen(box);
        char line[160];
        std::snprintf(line, sizeof line, " %ld %ld %ld %ld", Round(box.centre.x), Round(box.centre.y),
                      Round(box.size.width), Round(box.size.height));
        out += "node " + c.id + line;
        if (c.extra) {
            const std::string words = c.extra();
            if (!words.empty()) out += " " + words;
        }
        out += '\n';
    }
    return covers;
}

std::string AWDumpUI(AWUISystem* screens, AWPopupSystem* popups) {
    std::string out =
        "screen " + std::to_string(screens ? static_cast<int>(screens->GetCurState()) : 0) + "\n";
    if (popups)
        for (PopupType type : popups->m_vecOpenPopup)
            out += "popup " + std::to_string(static_cast<int>(type)) + "\n";
    // The vignette's blocker takes every touch while a fade runs.
    if (screens && screens->IsFading()) return out;
    if (popups)
        for (auto it = popups->m_vecOpenPopup.rbegin(); it != popups->m_vecOpenPopup.rend(); ++it)
            if (const AWPopupBase* popup = popups->Get(*it); popup && AWDumpControls(popup->Controls(), out))
                return out;
    if (screens && !DimBackgroundUp(popups))
        if (const AWUIBase* screen = screens->GetHandle()) AWDumpControls(screen->Controls(), out);
    return out;
}

std::string AWDumpUI() { return AWDumpUI(AWUISystem::GetPtr(), AWPopupSystem::Instance()); }
