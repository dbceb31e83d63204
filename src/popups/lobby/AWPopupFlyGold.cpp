/*
 * Credits won gold and plays the coins that show it arriving. Pay is the entry: it opens the
 * popup, or queues the mode while a flight is under way. Open works out amount and target, credits
 * the gold, has the target counter hold it back and launches the coins; the first landing starts
 * the count and the last one closes the popup. Close_After then starts the next queued mode.
 */
#include "popups/lobby/AWPopupFlyGold.h"

#include "app/AWGameManager.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "popups/ingame/AWPopupInClear.h"
#include "popups/lobby/AWPopupShop.h"
#include "tables/GameData.h"
#include "ui/AWGoldCounter.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUISystem.h"
#include "ui/AWUITime.h"

bool AWPopupFlyGold::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    m_bShowLowerLayer = true;
    m_bOpenAction = false;
    m_bAlphaBG = false;
    setVisible(false);
    return true;
}

int AWPopupFlyGold::AmountOf(int mode, int dailyGold) {
    switch (mode) {
        case kMapVideo:
        case kResultGold:
        case kShopGold:
            return kRewardGold;
        case kDailyDouble:
            // With a daily gold of 120 this pays 240, where kDaily pays 120.
            return 2 * dailyGold;
        case kDaily:
            return dailyGold;
        default:
            return 0;
    }
}

bool AWPopupFlyGold::IsDaily(int mode) { return mode == kDailyDouble || mode == kDaily; }

namespace {
// Relies on the three map modes being consecutive, 0 to 2; a new map mode has to fall inside that
// range.
bool OntoTheMap(int mode) { return mode >= AWPopupFlyGold::kMapVideo && mode <= AWPopupFlyGold::kDaily; }
}  // namespace

// For a visible area of 720 by 1280 the map target is (-292, 594.6) and the result and shop target
// is (-309, 586). Only the second follows the left edge as the width changes.
eng::Vec2 AWPopupFlyGold::TargetOf(int mode, const eng::Size& visible) {
    if (OntoTheMap(mode)) return {-292.f, visible.height / 2 - 45.4f};
    if (mode == kResultGold || mode == kShopGold)
        return {51.f - visible.width / 2, visible.height / 2 - 54.f};
    return {0.f, 0.f};
}

AWGoldTarget* AWPopupFlyGold::TargetCounter(int mode) {
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (OntoTheMap(mode)) {
        AWUISystem* screens = AWUISystem::GetPtr();
        // Null is a normal answer: the gold is still credited and the coins still fly, but no
        // counter holds or counts.
        if (!screens || screens->GetCurState() != UIState::MainMenu) return nullptr;
        return dynamic_cast<AWUIMainMenu*>(screens->GetHandle(UIState::MainMenu));
    }
    if (!popups) return nullptr;
    if (mode == kResultGold && popups->IsOpen(PopupType::InClear))
        return dynamic_cast<AWPopupInClear*>(popups->Get(PopupType::InClear));
    if (mode == kShopGold && popups->IsOpen(PopupType::Shop))
        return dynamic_cast<AWPopupShop*>(popups->Get(PopupType::Shop));
    return nullptr;
}

void AWPopupFlyGold::Pay(int mode) {
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups) return;
    auto* fly = dynamic_cast<AWPopupFlyGold*>(popups->Get(PopupType::FlyGold));
    if (fly && popups->IsOpen(PopupType::FlyGold)) {
        // Opening again now would overwrite the mode, amount and target of the flight under way.
        fly->m_queMode.push_back(mode);
        return;
    }
    popups->OpenEx(PopupType::FlyGold, mode);
}

void AWPopupFlyGold::Open(int mode) {
    AWPopupBase::Open(mode);
    m_nFlyMode = mode;
    const AWGameManager* manager = AWGameManager::Instance();
    m_nFlyAmount = AmountOf(mode, manager ? manager->m_nDailyGold : 0);
    const eng::Vec2 target = TargetOf(mode, eng::Engine::instance().getView().getVisibleSize());
    m_pTarget = TargetCounter(mode);
    m_bCounted = false;
    // Paid now, in one save with the day a daily reward uses up; the counter holds it back until
    // the coins land.
    if (m_nFlyAmount > 0 && manager && manager->m_pGameData) {
        // An amount of 0 skips this block, so the day is not used up when nothing is paid.
        if (IsDaily(mode)) manager->m_pGameData->m_nDailyTime = AWNowSeconds();
        manager->m_pGameData->AddGoid(m_nFlyAmount);
    }
    // Held and later counted in with the same amount; StartCount is the other half of this call.
    if (m_pTarget) m_pTarget->GoldCounter().Hold(m_nFlyAmount);
    m_Flight.Launch(this, target, [this](int landedBefore) { OnLanding(landedBefore); });
}

void AWPopupFlyGold::OnLanding(int landedBefore) {
    if (landedBefore == 0) StartCount();
    if (m_Flight.AllLanded())
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::FlyGold);
}

void AWPopupFlyGold::StartCount() {
    if (m_bCounted) return;
    // Both the first landing and Close come here, and the flag lets only one of them count. It
    // starts out true, so a Close with no flight before it counts nothing.
    m_bCounted = true;
    if (m_pTarget) m_pTarget->Counting_Gold(m_nFlyAmount);
}

void AWPopupFlyGold::Close() {
    AWPopupBase::Close();
    m_Flight.Stop();
    // Closed before a coin landed: the counter still shows the gold arriving.
    StartCount();
    // Cleared only after StartCount, which needs the target; the other way round, an early close
    // would leave the gold held back on the counter.
    m_pTarget = nullptr;
}

void AWPopupFlyGold::Close_After() {
    if (m_queMode.empty()) return;
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups) return;
    // One mode per close: with two queued, the second waits until the first one's flight has
    // closed.
    const int next = m_queMode.front();
    m_queMode.pop_front();
    // The manager takes this popup off after Close_After: the next flight opens on the next frame.
    popups->runAction(eng::CallFunc::create([next] { Pay(next); }));
}
