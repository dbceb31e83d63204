#pragma once
#include <string>

#include "eng/base/Math.h"

namespace eng {
class Button;
class Label;
class Node;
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
eng::Label* ButtonText(AWPopupBase& popup, eng::Button* button, int row, const eng::Vec2& offset, int size,
                       bool outlined = true);

}  // namespace lobbykit
