#pragma once
#include <string>

class AWPopupSystem;
class AWUISystem;
class AWUIControls;

// `vellora --dump-ui`: what a player could touch now, one line each.
//   screen <UIState>
//   popup <PopupType>                      every open popup, bottom to top
//   node <id> <x> <y> <w> <h> [key=value]  topmost first
// x y is the centre of the control's touch rectangle and w h its size, in
// design points, so "tap x y" hits it. A control is listed while it and its
// ancestors are visible, it is running, its touch is on (or it asks to be
// listed regardless) and its centre lies on screen inside every clipping
// ancestor. Nothing is listed during a screen fade, the screen's own
// controls are not while the popups' dim background covers them, nothing
// under a popup is while one of its controls covers the whole screen, and no
// control is whose centre lies under a widget of a popup above that takes the
// touch there (the frames of the booster spotlight and the board focus).
std::string AWDumpUI(AWUISystem* screens, AWPopupSystem* popups);
// The game's own managers.
std::string AWDumpUI();

// The node lines of one list, in its order; true when a listed control covers the whole screen.
bool AWDumpControls(const AWUIControls& controls, std::string& out);
