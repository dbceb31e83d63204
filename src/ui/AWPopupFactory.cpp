/*
 * Ties popup types to the classes that implement them, so the popup manager can make a popup from
 * its type alone. Each row pairs a type with an instance of MakePopup, a plain function that only
 * allocates; the manager then runs init(0) and holds the reference. The manager takes the table in
 * Start and builds from it either at once or at the first Get of a type. Its own code names no
 * concrete popup class, so a new popup is made known by an include and a row here.
 */
#include "ui/AWPopupFactory.h"

#include <vector>

#include "popups/ingame/AWPopupAllClear.h"
#include "popups/ingame/AWPopupInBoardFocus.h"
#include "popups/ingame/AWPopupInClear.h"
#include "popups/ingame/AWPopupInClearStage.h"
#include "popups/ingame/AWPopupInContinue.h"
#include "popups/ingame/AWPopupInGameState.h"
#include "popups/ingame/AWPopupInItemFire.h"
#include "popups/ingame/AWPopupInMission.h"
#include "popups/ingame/AWPopupInNoMatch.h"
#include "popups/ingame/AWPopupInOver.h"
#include "popups/ingame/AWPopupInShop.h"
#include "popups/ingame/AWPopupInStop.h"
#include "popups/ingame/AWPopupInTutorial.h"
#include "popups/lobby/AWPopupBomulBox.h"
#include "popups/lobby/AWPopupCloud.h"
#include "popups/lobby/AWPopupCloudFlow.h"
#include "popups/lobby/AWPopupCloudLoadCheck.h"
#include "popups/lobby/AWPopupDaily.h"
#include "popups/lobby/AWPopupExit.h"
#include "popups/lobby/AWPopupFlyGold.h"
#include "popups/lobby/AWPopupGDPR.h"
#include "popups/lobby/AWPopupGoogle.h"
#include "popups/lobby/AWPopupHealing.h"
#include "popups/lobby/AWPopupHealingMap.h"
#include "popups/lobby/AWPopupHelp.h"
#include "popups/lobby/AWPopupLanguage.h"
#include "popups/lobby/AWPopupLoadingBar.h"
#include "popups/lobby/AWPopupMoreGame.h"
#include "popups/lobby/AWPopupRate.h"
#include "popups/lobby/AWPopupReward.h"
#include "popups/lobby/AWPopupSetting.h"
#include "popups/lobby/AWPopupShop.h"
#include "popups/lobby/AWPopupTreasure.h"
#include "popups/lobby/AWPopupWarning.h"

// One row per popup class that exists: {PopupType::Daily, &MakePopup<AWPopupDaily>}.
// A type without a row has no popup: Get answers null and opening it does nothing.
std::span<const AWPopupFactoryRow> AWPopupFactoryTable() {
    // The order of the rows has no meaning, since the manager searches by type. Keep one row per
    // type: the search stops at the first match, so a second row for Shop would never be used. A
    // type must also lie between kPopupTypeFirst and kPopupTypeLast, or building everything at
    // Start passes it over. Being a local static, the table is filled at the first call, not
    // during program start.
    static const std::vector<AWPopupFactoryRow> kRows = {
        {PopupType::InClear, &MakePopup<AWPopupInClear>},
        {PopupType::InClearStage, &MakePopup<AWPopupInClearStage>},
        {PopupType::InContinue, &MakePopup<AWPopupInContinue>},
        {PopupType::InOver, &MakePopup<AWPopupInOver>},
        {PopupType::InNoMatch, &MakePopup<AWPopupInNoMatch>},
        {PopupType::InStop, &MakePopup<AWPopupInStop>},
        {PopupType::InTutorial, &MakePopup<AWPopupInTutorial>},
        {PopupType::InBoardFocus, &MakePopup<AWPopupInBoardFocus>},
        {PopupType::InItemFire, &MakePopup<AWPopupInItemFire>},
        {PopupType::InMission, &MakePopup<AWPopupInMission>},
        {PopupType::InGameState, &MakePopup<AWPopupInGameState>},
        {PopupType::Exit, &MakePopup<AWPopupExit>},
        {PopupType::Help, &MakePopup<AWPopupHelp>},
        {PopupType::Language, &MakePopup<AWPopupLanguage>},
        {PopupType::Rate, &MakePopup<AWPopupRate>},
        {PopupType::Setting, &MakePopup<AWPopupSetting>},
        {PopupType::Treasure, &MakePopup<AWPopupTreasure>},
        {PopupType::MoreGame, &MakePopup<AWPopupMoreGame>},
        {PopupType::Healing, &MakePopup<AWPopupHealing>},
        {PopupType::HealingMap, &MakePopup<AWPopupHealingMap>},
        {PopupType::Warning, &MakePopup<AWPopupWarning>},
        {PopupType::GDPR, &MakePopup<AWPopupGDPR>},
        {PopupType::Daily, &MakePopup<AWPopupDaily>},
        {PopupType::InShop, &MakePopup<AWPopupInShop>},
        {PopupType::Shop, &MakePopup<AWPopupShop>},
        {PopupType::AllClear, &MakePopup<AWPopupAllClear>},
        {PopupType::FlyGold, &MakePopup<AWPopupFlyGold>},
        {PopupType::Reward, &MakePopup<AWPopupReward>},
        {PopupType::BomulBox, &MakePopup<AWPopupBomulBox>},
        {PopupType::Google, &MakePopup<AWPopupGoogle>},
        {PopupType::Cloud, &MakePopup<AWPopupCloud>},
        {PopupType::LoadingBar, &MakePopup<AWPopupLoadingBar>},
        {PopupType::CloudLoadFlow, &MakePopup<AWPopupCloudLoadFlow>},
        {PopupType::CloudSaveFlow, &MakePopup<AWPopupCloudSaveFlow>},
        {PopupType::CloudLoadCheck, &MakePopup<AWPopupCloudLoadCheck>},
    };
    // The span only points at the vector's rows. They must outlive this call because the manager
    // keeps the span for popups built later, which is why the vector is static.
    return kRows;
}
