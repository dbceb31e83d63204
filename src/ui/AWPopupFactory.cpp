#include "ui/AWPopupFactory.h"

#include <vector>

// One row per popup class that exists: {PopupType::Daily, &MakePopup<AWPopupDaily>}.
// A type without a row has no popup: Get answers null and opening it does nothing.
std::span<const AWPopupFactoryRow> AWPopupFactoryTable() {
    static const std::vector<AWPopupFactoryRow> kRows = {};
    return kRows;
}
