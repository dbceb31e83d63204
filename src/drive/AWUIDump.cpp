#include "drive/AWUIDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

bool Holds(const Box& box, const eng::Vec2& point) {
    return std::fabs(point.x - box.centre.x) <= box.size.width / 2 &&
           std::fabs(point.y - box.centre.y) <= box.size.height / 2;
}

// Every widget under node that takes the touches at its place before anything under the popup:
// shown, touch on and swallowing (a board frame that dims above or below the board, a panel
// of buttons), whether or not it is listed itself.
void CollectTouchTakers(const eng::Node& node, std::vector<Box>& out) {
    if (!node.isVisible()) return;
    if (const auto* widget = dynamic_cast<const eng::Widget*>(&node);
        widget && widget->isRunning() && widget->isTouchEnabled() && widget->isEnabled() &&
        widget->isSwallowTouches())
        out.push_back(WorldBox(*widget));
    for (const eng::Node* child : node.getChildren())
        CollectTouchTakers(*child, out);
}

// The node lines of one list, leaving out the controls under what a popup above takes touches on.
bool DumpControls(const AWUIControls& controls, std::string& out, const std::vector<Box>& above) {
    bool covers = false;
    for (const AWUIControls::Control& c : controls.All()) {
        const Box box = WorldBox(*c.widget);
        if (!Touchable(c, box)) continue;
        if (std::any_of(above.begin(), above.end(),
                        [&box](const Box& taker) { return Holds(taker, box.centre); }))
            continue;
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

}  // namespace

bool AWDumpControls(const AWUIControls& controls, std::string& out) {
    return DumpControls(controls, out, {});
}

std::string AWDumpUI(AWUISystem* screens, AWPopupSystem* popups) {
    std::string out =
        "screen " + std::to_string(screens ? static_cast<int>(screens->GetCurState()) : 0) + "\n";
    if (popups)
        for (PopupType type : popups->m_vecOpenPopup)
            out += "popup " + std::to_string(static_cast<int>(type)) + "\n";
    // The vignette's blocker takes every touch while a fade runs.
    if (screens && screens->IsFading()) return out;
    // What a popup's widgets cover, a tap there never reaches below.
    std::vector<Box> above;
    if (popups)
        for (auto it = popups->m_vecOpenPopup.rbegin(); it != popups->m_vecOpenPopup.rend(); ++it) {
            const AWPopupBase* popup = popups->Get(*it);
            if (!popup) continue;
            if (DumpControls(popup->Controls(), out, above)) return out;
            CollectTouchTakers(*popup, above);
        }
    if (screens && !DimBackgroundUp(popups))
        if (const AWUIBase* screen = screens->GetHandle()) DumpControls(screen->Controls(), out, above);
    return out;
}

std::string AWDumpUI() { return AWDumpUI(AWUISystem::GetPtr(), AWPopupSystem::Instance()); }
