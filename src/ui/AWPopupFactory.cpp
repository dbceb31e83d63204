#include "ui/AWPopupFactory.h"

#include <vector>

#include "popups/ingame/AWPopupInClear.h"
#include "popups/ingame/AWPopupInClearStage.h"
#include "popups/ingame/AWPopupInContinue.h"
#include "popups/ingame/AWPopupInMission.h"
#include "popups/ingame/AWPopupInNoMatch.h"
#include "popups/ingame/AWPopupInOver.h"
#include "popups/ingame/AWPopupInStop.h"

// One row per popup class that exists: {PopupType::Daily, &MakePopup<AWPopupDaily>}.
// A type without a row has no popup: Get answers null and opening it does nothing.
std::span<const AWPopupFactoryRow> AWPopupFactoryTable() {
    static const std::vector<AWPopupFactoryRow> kRows = {
        {PopupType::InClear, &MakePopup<AWPopupInClear>},
        {PopupType::InClearStage, &MakePopup<AWPopupInClearStage>},
        {PopupType::InContinue, &MakePopup<AWPopupInContinue>},
        {PopupType::InOver, &MakePopup<AWPopupInOver>},
        {PopupType::InNoMatch, &MakePopup<AWPopupInNoMatch>},
        {PopupType::InStop, &MakePopup<AWPopupInStop>},
        {PopupType::InMission, &MakePopup<AWPopupInMission>},
    };
    return kRows;
}
