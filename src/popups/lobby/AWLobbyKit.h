#pragma once
#include <functional>
#include <string>

#include "eng/base/Math.h"

namespace eng {
class Button;
class Label;
class Node;
class ScrollView;
class Touch;
}  // namespace eng

class AWPopupBase;

// What the lobby popups share beyond the popup node makers (failkit).
namespace lobbykit {

// A tap inside a scrolling list: it counts only while the touch stays within
// the tap tolerance of where it began, so that a drag scrolls the list.
class TapGuard {
public:
    void Began(const eng::Vec2& at);
    void Moved(const eng::Vec2& at);
    // True once for a touch that ended as a tap.
    bool Ended();
    void Cancel() { m_bPressed = false; }

private:
    eng::Vec2 m_Began;
    bool m_bPressed = false;
};

// A nine-slice button of a popup that calls onEnd when a touch ends on it,
// listed in the UI dump under `name`, with an optional icon at its centre.
eng::Button* AddButton(AWPopupBase& popup, eng::Node* parent, const std::string& name,
                       const std::string& frame, const eng::Vec2& pos, int localZ,
                       std::function<void()> onEnd, const char* icon = nullptr);
// The round back button 80 by 60 points from the screen's bottom-left
// corner, clicking and then calling onBack; hidden until FadeInBackButton.
eng::Button* AddBackButton(AWPopupBase& popup, int localZ, std::function<void()> onBack);
// Shown at opacity 0 and faded in over 0.35 s (when a popup's pop-in has ended).
void FadeInBackButton(eng::Button* button);
// A vertical list hanging from its top centre at `pos`: bounce on, no scroll
// bar, drawn at the popups' global z. Lists of buttons let their touches through.
eng::ScrollView* AddListScroll(eng::Node* parent, const eng::Size& size, const eng::Vec2& pos, int localZ,
                               bool swallow);
// The site table's rows: the terms of service and the privacy page.
constexpr int kTermsPage = 1;
constexpr int kPrivacyPage = 2;
// Opens the web page of a site-table row in the current language's column.
// The address goes to the activity as an argument, as it stands.
void OpenSitePage(int row);
// The current language's font size for a list-button text of the settings
// and consent popups.
int ListTextSize(int language, bool small);
// The centre of a node's content box, in its own space.
eng::Vec2 Centre(const eng::Node* node);
// A small-text row on a button, centred plus `offset`, white with the dark
// outline the popups' buttons use; registered so that it follows the language.
// It keeps inside the button, as far from its nearer side as from the other:
// a longer text wraps, and shrinks when its lines do not fit either.
eng::Label* ButtonText(AWPopupBase& popup, eng::Button* button, int row, const eng::Vec2& offset, int size,
                       bool outlined = true);

// Small-text rows of the buttons many popups share.
constexpr int kOkRow = 37;
constexpr int kLaterRow = 54;

}  // namespace lobbykit
