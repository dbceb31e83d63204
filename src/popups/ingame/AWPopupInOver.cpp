/*
 * Runs the choices after a lost attempt: restart with selected boosters, watch a video, or leave
 * for the map. The panel, title, X and retry button are built once in init, while the booster
 * toggles and the video button are built by Open and taken down by Close, because they depend on
 * the stage and the stock. Toggle taps only change m_bSelect; the retry handler passes that
 * selection to the board manager. The X may show an interstitial first, and then the map follows
 * through LeaveToMap.
 */
#include "popups/ingame/AWPopupInOver.h"

#include <algorithm>

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"

namespace {

constexpr int kCountSubType = 7;
constexpr float kAdsDelay = 0.1f;
constexpr int kRetryRow = 31;  // small text

// Each toggle has two places because a tutorial stage gets no video button. There the three spread
// evenly at -125, 0 and 125; otherwise they move left to leave room for the video button at 159.
struct ToggleLook {
    const char* picture;
    eng::Vec2 normal;
    eng::Vec2 tutorial;
};
constexpr ToggleLook kToggleLook[AWPopupInOver::kToggles] = {
    {"b_blue.png", {-152.6f, 40.6f}, {-125.f, 40.6f}},
    {"x_blue.png", {-50.6f, 40.6f}, {0.f, 40.6f}},
    {"rainbow.png", {57.8f, 40.6f}, {125.f, 40.6f}},
};
const eng::Vec2 kAdsPos{159.f, 40.6f};

AWBoard* FirstBoard() {
    AWBoardManager* boards = AWBoardManager::Instance();
    return boards ? boards->m_FirstBoard : nullptr;
}

// Where the check mark and the badge sit on a toggle or a prize.
eng::Vec2 Corner(const eng::Node* node, float dy) {
    const eng::Size s = node->getContentSize();
    return {s.width / 2 + 23.4f, s.height / 2 + dy};
}

// Missing data and an entry outside the stock list both count as 0, which the tap handler treats
// as sold out.
int StockOf(int entry) {
    const GameData* data = failkit::Data();
    if (!data || entry < 0 || static_cast<std::size_t>(entry) >= data->m_vecItem.size()) return 0;
    return data->m_vecItem[static_cast<std::size_t>(entry)];
}

}  // namespace

// Only the records are deleted here; the labels are not handed to the pool. After a normal Close
// the map is already empty and this does nothing.
AWPopupInOver::~AWPopupInOver() { ReleaseItems(false); }

bool AWPopupInOver::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    failkit::AddPanel(this, "bg_popup_m.png", {0.f, 18.f});
    if (eng::Sprite* strip = failkit::AddSprite(this, "item_bg.png", {0.f, 40.f}, 0))
        strip->setScale(1.1f, 1.0f);
    // Between the X and the item strip, in at most three lines.
    failkit::TextRow title = failkit::TitleRow(39, {0.f, 176.f}, 370.f);
    title.fit = {370.f, 96.f};
    failkit::AddTextRow(*this, this, title);
    AddControl("close",
               failkit::AddButton(this, "btn_x.png", {241.9f, 238.7f}, 0, [this] { ClickCallback_X(); }));
    if (eng::Button* retry =
            failkit::AddButton(this, "btn_l_1.png", {0.f, -133.7f}, 0, [this] { ClickCallback_Retry(); })) {
        AddControl("retry", retry);
        // The label is a child of the button, so half the button's size places it at the centre.
        const eng::Size s = retry->getContentSize();
        failkit::TextRow label;
        label.table = eCSV_DataType::SmallText;
        label.row = kRetryRow;
        label.pos = {s.width / 2, s.height / 2};
        label.outline = {0, 0, 0, 178};
        label.outlineWidth = 2.f;
        failkit::AddTextRow(*this, retry, label);
    }
    setVisible(false);
    return true;
}

void AWPopupInOver::Open(int param) {
    AWPopupBase::Open(param);
    Update_Font();
    // The popup object is reused, so the retry guard, the prize and the selection of the last
    // opening must be cleared before new toggles are built without check marks.
    m_bRetryTaken = false;
    m_pPrize = nullptr;
    std::fill(std::begin(m_bSelect), std::end(m_bSelect), false);
    AWBoard* board = FirstBoard();
    if (!board) return;
    m_Watch.Start(this, PopupType::InOver);
    const bool tutorial = AWCSVSystem::Instance()->IsTutorial(board->m_StageNo);
    for (int i = 0; i < kToggles; ++i)
        BuildButton_Item(kFirstEntry + i, StockOf(kFirstEntry + i), tutorial);
    if (!tutorial) BuildButton_Ads();
    OnUpdate();
    board->Analytics_GameEnd(false);
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    if (ads) ads->Hide_Banner();
    // Armed once per opening and used up by the first X tap, so a second tap cannot start another
    // ad or leave twice.
    m_bXArmed = true;
    if (ads) ads->Load_interstitial_Resume(false);
}

void AWPopupInOver::BuildButton_Item(int entry, int count, bool tutorial) {
    // Entries start at 3 and the arrays at 0: entry 4 gives index 1, the x_blue.png look and the
    // control name "item-2".
    const int i = entry - kFirstEntry;
    const ToggleLook& look = kToggleLook[i];
    auto* record = new CashItemButton();
    // The record goes into the map before its button exists. If the button cannot be made, the
    // record keeps null pointers, which SetItemCount and the tap handler check for.
    m_mapItem[entry] = record;
    record->pButton = failkit::AddButton(this, look.picture, tutorial ? look.tutorial : look.normal, 0,
                                         [this, entry] { ClickCallback_Item(entry); });
    if (!record->pButton) return;
    AddControl("item-" + std::to_string(i + 1), record->pButton);
    record->pButton->setTouchEnabled(!tutorial);
    if (tutorial) {
        const eng::Size s = record->pButton->getContentSize();
        failkit::AddSprite(record->pButton, "ready_item_rock.png", {s.width / 2, s.height / 2}, 2);
    } else {
        SetItemCount(record, count);
    }
    m_pCheck[i] = failkit::AddSprite(record->pButton, "ic_check.png", Corner(record->pButton, -18.8f), 2);
    if (m_pCheck[i]) m_pCheck[i]->setVisible(false);
    // Listed for removal in Close. The lock picture, check mark and badge are children of the
    // button and leave with it.
    m_vecOpenNodes.push_back(record->pButton);
}

// The first call creates the badge and takes a label from the pool; later calls reuse both and
// change only the text. A record without a button is ignored.
void AWPopupInOver::SetItemCount(CashItemButton* record, int count) {
    if (!record || !record->pButton) return;
    if (!record->pBadge)
        record->pBadge =
            failkit::AddSprite(record->pButton, "num_bg.png", Corner(record->pButton, -18.8f), 2);
    if (!record->pCount) {
        eng::Node* node = AWObjectPool::Instance()->GetObjectHandle(ObjPropType::ETC, kCountSubType,
                                                                    record->pButton, nullptr);
        record->pCount = dynamic_cast<eng::Label*>(node);
        if (record->pCount) {
            // The label comes from a shared pool, so its place, order and scale are set here
            // instead of being taken as given.
            record->pCount->setPosition(Corner(record->pButton, -23.8f));
            record->pCount->setLocalZOrder(3);
            record->pCount->setScale(1.f);
            record->pCount->setGlobalZOrder(kGlobalZ_Popup);
        }
    }
    // The shown number is limited to 0 to 99, so a stock of 120 reads 99. The stock itself is not
    // changed.
    if (record->pCount) record->pCount->setString(std::to_string(std::clamp(count, 0, kMaxCountShown)));
}

void AWPopupInOver::OnUpdate() {
    for (auto& [entry, record] : m_mapItem)
        SetItemCount(record, StockOf(entry));
}

void AWPopupInOver::BuildButton_Ads() {
    m_pAdsButton = failkit::AddButton(this, "ads_itembox.png", kAdsPos, 0, [this] { ClickCallback_Ads(); });
    if (!m_pAdsButton) return;
    AddControl("video", m_pAdsButton);
    const eng::Size s = m_pAdsButton->getContentSize();
    failkit::AddSprite(m_pAdsButton, "ic_ads.png", {s.width / 2, s.height / 2 - 23.1f}, 1);
}

void AWPopupInOver::ClickCallback_Item(int entry) {
    failkit::PlayClick();
    // With nothing in stock the tap opens the shop for this same entry and leaves the selection as
    // it was.
    if (StockOf(entry) < 1) {
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::InShop, entry);
        return;
    }
    const int i = entry - kFirstEntry;
    if (i < 0 || i >= kToggles) return;
    m_bSelect[i] = !m_bSelect[i];
    if (m_pCheck[i]) m_pCheck[i]->setVisible(m_bSelect[i]);
    auto found = m_mapItem.find(entry);
    if (found == m_mapItem.end()) return;
    // Badge and check mark share one corner of the button, so the count is hidden while the toggle
    // is selected and returns when it is cleared.
    if (found->second->pCount) found->second->pCount->setVisible(!m_bSelect[i]);
    if (found->second->pBadge) found->second->pBadge->setVisible(!m_bSelect[i]);
}

// The guard lets one retry through per opening. The selection has to reach the manager before
// Retry_Stage is called, and the popup is closed in between. Index 0 of m_bBoostItem receives the
// toggle for entry 3. No stock is taken here.
void AWPopupInOver::ClickCallback_Retry() {
    if (m_bRetryTaken) return;
    m_bRetryTaken = true;
    failkit::PlayClick();
    AWBoardManager* boards = AWBoardManager::Instance();
    if (boards) std::copy(std::begin(m_bSelect), std::end(m_bSelect), boards->m_bBoostItem);
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Immediate(PopupType::InOver);
    const GameData* data = failkit::Data();
    if (data && data->m_nBgmOn == 1) AWSoundManager::Instance()->PlayBGM_Retry();
    if (boards) boards->Retry_Stage();
}

void AWPopupInOver::ClickCallback_X() {
    if (!m_bXArmed) return;
    m_bXArmed = false;
    failkit::PlayClick();
    // Leaving drops the bonus that Build_Ads_To_Item switched on; a retry keeps it.
    if (AWBoardManager* boards = AWBoardManager::Instance()) boards->m_bOpenBomulBox = false;
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    AWGameManager* game = AWGameManager::Instance();
    // The tests run from left to right, so an ad is shown only after the check reports one. If any
    // test fails, the map follows at once without waiting.
    if (!ads || !game || !ads->Check_interstitial() || !ads->Show_interstitial_Resume()) {
        LeaveToMap();
        return;
    }
    // The map follows once the app is back in front, or after a short wait for an ad that never showed.
    game->m_bForeground = false;
    m_AdWait.Start(this, [this] { LeaveToMap(); });
}

void AWPopupInOver::LeaveToMap() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Fast(PopupType::InOver);
    if (AWUISystem* screens = AWUISystem::GetPtr()) screens->Fade_vignette();
}

void AWPopupInOver::ClickCallback_Ads() {
    failkit::PlayClick();
    AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
    if (!ads) return;
    // The reward type is set before the video is shown, so that it is in place when the result
    // arrives.
    ads->SetRewardType(RewardType::FailedRetry);
    ads->Show_rewarded();
}

// Puts the prize picture where the video button stood. The button is only hidden, and Close
// removes it. Without a button, as on a tutorial stage, nothing happens and the bonus flag stays
// as it was. A repeated call replaces the earlier prize.
void AWPopupInOver::Build_Ads_To_Item(const std::string& picture) {
    if (!m_pAdsButton) return;
    m_pAdsButton->setVisible(false);
    failkit::Remove(m_pPrize);
    m_pPrize = failkit::AddSprite(this, picture, kAdsPos, 1);
    if (m_pPrize) {
        // The picture shrinks to 0.9 and grows to 1.1, 0.4 seconds each way, so one pulse takes
        // 0.8 seconds.
        m_pPrize->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.9f), eng::ScaleTo::create(0.4f, 1.1f))));
        failkit::AddSprite(m_pPrize, "ic_check.png", Corner(m_pPrize, -18.8f), 2);
    }
    if (AWBoardManager* boards = AWBoardManager::Instance()) boards->m_bOpenBomulBox = true;
}

void AWPopupInOver::OnOpen() {
    AWBoard* board = FirstBoard();
    if (!board || !IntersAds_Fail(board->m_StageNo)) return;
    // The ad check is made after the 0.1 second delay, not before it, so it reflects the state at
    // the moment of showing. The callback captures nothing from the popup.
    runAction(eng::Sequence::create(eng::DelayTime::create(kAdsDelay), eng::CallFunc::create([] {
                                        AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance();
                                        if (ads && ads->Check_interstitial()) ads->Show_interstitial_Resume();
                                    })));
}

// Asking has a side effect: a true answer sets the failure count back to 0, so ask once per
// failure. With nFailures at 3, counts 0 to 2 give false, and 3 gives true and resets. A row with
// failure ads off also clears the count, while a stage with no row leaves it alone.
bool AWPopupInOver::IntersAds_Fail(int stage) {
    AWBoardManager* boards = AWBoardManager::Instance();
    const AWBoardManager::stIntersAds* row = boards ? boards->GetIntersAds(stage) : nullptr;
    if (!row) return false;
    if (!row->bOnFailure) {
        boards->m_AdFailCnt = 0;
        return false;
    }
    if (boards->m_AdFailCnt < row->nFailures) return false;
    boards->m_AdFailCnt = 0;
    return true;
}

void AWPopupInOver::ReleaseItems(bool restore) {
    AWObjectPool* pool = AWObjectPool::Instance();
    for (auto& [entry, record] : m_mapItem) {
        if (restore && record->pCount && pool) pool->Restore(ObjPropType::ETC, kCountSubType, record->pCount);
        delete record;
    }
    m_mapItem.clear();
}

void AWPopupInOver::Close() {
    AWPopupBase::Close();
    m_Watch.Stop();
    m_AdWait.Stop();
    // The pooled labels are children of the toggle buttons, so they must go back to the pool
    // before the loop below removes those buttons.
    ReleaseItems(true);
    for (eng::Node* node : m_vecOpenNodes)
        node->removeFromParentAndCleanup(true);
    m_vecOpenNodes.clear();
    // The check marks went with their buttons, so these pointers must not outlive the loop above.
    std::fill(std::begin(m_pCheck), std::end(m_pCheck), nullptr);
    failkit::Remove(m_pAdsButton);
    failkit::Remove(m_pPrize);
}
