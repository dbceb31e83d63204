#pragma once
#include <new>

#include "ui/AWPopupSystem.h"

// The factory entry of one popup class: allocation only; the popup manager runs init(0).
template <class Popup>
AWPopupBase* MakePopup() {
    return new (std::nothrow) Popup();
}
