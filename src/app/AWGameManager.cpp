/*
 * Start-up comes in two stages: init() loads the history, save data and tables and puts up the
 * logo, and Start_After() later builds the language, sprite sheets, screens, popups and board
 * manager on top of them. SetStage() only records a stage, a mode and a popup flag; OnChange()
 * reads them when the screen really switches. The board manager hangs in the tree only around a
 * stage and lives on an extra reference in between. Clear() empties the other managers first and
 * releases them afterwards, and leaves the save pointers null for the destructor.
 */
#include "app/AWGameManager.h"

#include <string>
#include <utility>

#include "base/Trace.h"
#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMatchDefine.h"
#include "board/AWMissionSystem.h"
#include "effects/AWParticleManager.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/EventListener.h"
#include "eng/input/KeyCode.h"
#include "eng/platform/Device.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/TextureCache.h"
#include "pieces/AWAbilityManager.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Analytics.h"
#include "platform/AWPlugin_GooglePlayGame.h"
#include "platform/AWPlugin_Noti.h"
#include "popups/ingame/AWPopupInClear.h"
#include "popups/lobby/AWPopupDaily.h"
#include "popups/lobby/AWPopupFlyGold.h"
#include "services/AWFontSystem.h"
#include "services/AWHistory.h"
#include "services/AWObjectPool.h"
#include "services/AWResPlist.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "services/RandomSeed.h"
#include "tables/AWCSVSystem.h"
#include "tables/AWCommon.h"
#include "tables/AWTableManager.h"
#include "tables/GameData.h"
#include "tables/SettingsFile.h"
#include "ui/AWPopupBase.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"
#include "ui/AWUILogo.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUISystem.h"

namespace {

void PlayPopupSound() { AWSoundManager::Instance()->PlayEffect("popup", 1.0f); }

// Deletes a front that the manager holds with an extra reference and as a child.
template <typename Front>
void DropFront(eng::Node* manager) {
    // The extra reference taken in Start_After() keeps the front alive through this removal, so
    // release() still has an object to work on. Without a front, the removal is skipped and
    // release() is called all the same.
    if (Front* front = Front::Instance()) manager->removeChild(front, true);
    Front::release();
}

}  // namespace

AWGameManager* AWGameManager::m_pInstance = nullptr;

AWGameManager* AWGameManager::create() { return eng::initAndAutorelease(new AWGameManager()); }

// After Clear() both pointers are null and the deletes do nothing. The comparison keeps a newer
// manager registered if one has already taken over m_pInstance.
AWGameManager::~AWGameManager() {
    delete m_pGameData;
    delete m_pCloudData;
    if (m_pInstance == this) m_pInstance = nullptr;
}

bool AWGameManager::init() {
    // Set before the steps below, so that code they reach can already find the manager through
    // Instance().
    m_pInstance = this;
    if (!eng::Node::init()) return false;
    AWHistory::Instance()->Load();
    VELLORA_TRACE("manager: history");
    LoadGameData();
    VELLORA_TRACE("manager: save data");
    AWResPlist::Instance()->Build();
    VELLORA_TRACE("manager: particle definitions");
    AWCSVSystem::Instance()->Build();
    VELLORA_TRACE("manager: tables");
    // Has to follow the table build, because Config() reads its settings and fortune ids from
    // AWCSVSystem.
    Config();
    VELLORA_TRACE("manager: config");
    Open_UILogo();
    VELLORA_TRACE("manager: logo");
    return true;
}

// The listener is kept in m_pKeyListener so that onExit() can take out exactly this one; each
// entry makes a new one.
void AWGameManager::onEnter() {
    eng::Node::onEnter();
    eng::EventListenerKeyboard* listener = eng::EventListenerKeyboard::create();
    listener->onKeyPressed = [this](eng::KeyCode key, eng::Event* event) { onKeyPressed(key, event); };
    listener->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
    eng::Engine::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    m_pKeyListener = listener;
}

void AWGameManager::onExit() {
    if (m_pKeyListener) {
        eng::Engine::instance().getEventDispatcher().removeEventListener(m_pKeyListener);
        // With the pointer cleared, a further exit without a new entry removes nothing.
        m_pKeyListener = nullptr;
    }
    eng::Node::onExit();
}

void AWGameManager::onKeyPressed(eng::KeyCode, eng::Event*) {}

// Back acts on release and the press handler is empty, so holding the key down does nothing until
// it is let go.
void AWGameManager::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) BackKey();
}

// Start-up ---------------------------------------------------------------------

void AWGameManager::LoadGameData() {
    // Only this record reads the stored player data; the second one gets no more than the starting
    // values of Init().
    m_pGameData = new GameData();
    m_pGameData->Init();
    m_pGameData->LoadData_PlayerPrefs();
    m_pCloudData = new GameData();
    m_pCloudData->Init();
    // It only shows a downloaded copy; the player's file is the live record's.
    m_pCloudData->SetReadOnly(true);
}

void AWGameManager::Config() {
    AWCSVSystem* csv = AWCSVSystem::Instance();
    AWGameDefine::Instance()->ReadSettings(*csv);
    for (const auto& [id, row] : csv->RowIndex(eCSV_DataType::Fortune)) {
        (void)row;
        // The first list keeps the full set of ids for refills, while the pile is drawn down by
        // GetFortuneIndex(). Both are appended to, so running Config() twice would enter every id
        // twice.
        m_vecFortune.push_back(id);
        m_vecFortunePile.push_back(id);
    }
}

void AWGameManager::Open_UILogo() {
    AWUILogo* logo = AWUILogo::create();
    if (!logo) return;
    logo->Open();
    addChild(logo);
    // A plain pointer without a reference of its own: the logo lives as a child of this node, and
    // the pointer only serves Close_UILogo().
    m_pLogo = logo;
}

void AWGameManager::Close_UILogo() {
    // Makes a second close harmless, since the first one leaves the pointer null.
    if (!m_pLogo) return;
    removeChild(m_pLogo, true);
    m_pLogo = nullptr;
}

namespace {

// The device languages the game has texts for ("in" is Indonesian's old code, "id"
// its current one); any other starts in English.
constexpr std::pair<std::string_view, eLanguageType> kDeviceLanguages[] = {
    {"en", eLanguage_EN}, {"ko", eLanguage_KR}, {"ja", eLanguage_JP}, {"de", eLanguage_DE},
    {"fr", eLanguage_FR}, {"pt", eLanguage_PT}, {"es", eLanguage_ES}, {"it", eLanguage_IT},
    {"ru", eLanguage_RU}, {"th", eLanguage_TH}, {"in", eLanguage_IN}, {"id", eLanguage_IN},
    {"ms", eLanguage_MS}, {"zh", eLanguage_CN}, {"ar", eLanguage_AR}, {"tr", eLanguage_TR}};

// Where a region has a text column of its own.
struct RegionLanguage {
    std::string_view language;
    std::string_view region;
    eLanguageType text;
};
// Compared letter by letter, so the region has to arrive in lower case: "pt" with "BR" would miss
// this table and end as eLanguage_PT.
constexpr RegionLanguage kRegionLanguages[] = {{"pt", "br", eLanguage_BR},
                                               {"zh", "tw", eLanguage_TW},
                                               {"zh", "hk", eLanguage_TW},
                                               {"zh", "mo", eLanguage_TW}};

}  // namespace

// The region table is searched first, because the plain table would already answer "pt" or "zh"
// and hide the regional text. So "pt" with "br" gives eLanguage_BR, while "pt" with another region
// or none falls through to eLanguage_PT. A code in neither table gives nullopt, and the caller
// picks the default.
std::optional<int> AWGameManager::LanguageOfDeviceCode(std::string_view code, std::string_view region) {
    for (const RegionLanguage& known : kRegionLanguages)
        if (code == known.language && region == known.region) return known.text;
    for (const auto& [known, language] : kDeviceLanguages)
        if (code == known) return language;
    return std::nullopt;
}

// Joins the table's codes in order; the separator is left out before the first one, giving "en,
// ko, ja" and so on. Both Indonesian codes appear.
std::string AWGameManager::DeviceLanguageCodes() {
    std::string codes;
    for (const auto& [known, language] : kDeviceLanguages)
        codes += (codes.empty() ? "" : ", ") + std::string(known);
    return codes;
}

void AWGameManager::Start_Language() {
    // The language the player chose in the language popup wins over the device's.
    const settingsfile::Settings settings =
        settingsfile::Load(savefile::Disk::real(), eng::FileUtils::instance().getWritablePath());
    // A negative result means the stored code is unknown; 0 counts as a valid language, hence the
    // comparison with >= 0.
    if (const int chosen = AWLanguageOfCode(settings.language); chosen >= 0) {
        AWFontSystem::Instance()->Chage(static_cast<eLanguageType>(chosen));
        return;
    }
    // An empty setting passes silently, as no choice was stored. A code that is set but unknown is
    // logged, and the start goes on with the device's language.
    if (!settings.language.empty() && eng::firstReport("settings language " + settings.language))
        eng::log("settings: no language \"%s\"; the device's is used", settings.language.c_str());
    const eng::Device& device = eng::Device::instance();
    const int language =
        LanguageOfDeviceCode(device.getLanguageCode(), device.getRegionCode()).value_or(eLanguage_EN);
    AWFontSystem::Instance()->Chage(static_cast<eLanguageType>(language));
}

// The second stage, run once the tables and save data of init() are in place. Language and time
// scale come before the managers, so that whatever those build starts with both set. The board
// manager is created here but not yet added to the tree.
void AWGameManager::Start_After() {
    VELLORA_TRACE("start-after");
    Start_Language();
    VELLORA_TRACE("start-after: language %d", static_cast<int>(AWFontSystem::Instance()->GetLanguageType()));
    // Applies the stored speed, so a value given to SetTimeSpeed() before this point is kept;
    // otherwise it is 1.
    eng::Engine::instance().setTimeScale(m_fTimeSpeed);

    addChild(AWAbilityManager::create_mgr());
    VELLORA_TRACE("start-after: ability manager");

    if (AWSpriteSystem::Instance()->IsPacked()) {
        eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
        for (const char* sheet : kSpriteSheets)
            frames.addSpriteFramesWithFile(sheet);
        const eng::TextureCache& textures = eng::TextureCache::instance();
        // Has to follow the sheet loads, since it searches the texture cache by a part of the file
        // name. When the sprites are not packed, this block is skipped and both texture pointers
        // stay null.
        m_pTexSprite = textures.getTextureForKeyContaining("pack_sprite.png");
        m_pTexPlay3 = textures.getTextureForKeyContaining("pack_play3.png");
    }
    VELLORA_TRACE("start-after: sprite sheets");

    AWAutoPlay::Instance()->Start();
    AWCommon::Instance()->Start();
    AWObjectPool::Instance()->Start();
    AWParticleManager::Instance()->Start();
    VELLORA_TRACE("start-after: vocabulary, object pool, effects");

    if (AWUISystem* screens = AWUISystem::create_mgr()) {
        screens->Start();
        // Together with the board at 0 and the popups at 2, this puts the screens above the board
        // and below the popups.
        screens->setLocalZOrder(1);
        screens->BuiidShader_vignette();
        addChild(screens);
        // Must be set before the call to ChangeUI() below, which returns at once while this
        // pointer is null and would leave the splash unopened.
        m_pUISystem = screens;
        VELLORA_TRACE("start-after: screen manager");
        ChangeUI(UIState::Splash);
    }

    // The day's gold is drawn once a run, where building the daily popup first drew it: a video
    // or a share paid before that popup is ever opened pays this amount too.
    Init_DailyGold();
    if (AWPopupSystem* popups = AWPopupSystem::create_mgr()) {
        // A player opens a few of the 35 popups in a run; building all of them here was a third of
        // the start to the map.
        popups->SetBuildOnFirstUse(true);
        popups->Start();
        popups->setLocalZOrder(2);
        addChild(popups);
    }
    VELLORA_TRACE("start-after: popup manager");

    if (AWBoardManager* boards = AWBoardManager::create_mgr()) {
        boards->Start();
        boards->setLocalZOrder(0);
        // The board manager is not added here: AttachBoardManager() does that on entering a stage,
        // and OnChange() removes it on leaving. This reference keeps it alive whenever it has no
        // parent.
        boards->retain();
        boards->setTag(kBoardManagerTag);
        m_pBoardManager = boards;
    }
    VELLORA_TRACE("start-after: board manager");

    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::create_mgr()) {
        // A second reference besides the one held by the parent; DropFront() counts on it at
        // teardown, and the same goes for the reminders below.
        ads->retain();
        addChild(ads);
    }
    if (AWPlugin_Noti* reminders = AWPlugin_Noti::create_mgr()) {
        reminders->retain();
        addChild(reminders);
    }
    VELLORA_TRACE("start-after: advertisement and notification fronts");

    // Cleared only after the managers above have started, so during the first run they still read
    // 1. It is saved at once, so the next launch reads 0.
    if (m_pGameData->m_nFirstRun == 1) {
        m_pGameData->m_nFirstRun = 0;
        m_pGameData->SaveData_PlayerPrefs();
        VELLORA_TRACE("start-after: first run cleared");
    }
    m_bStartDone = true;
    VELLORA_TRACE("start-after: done");
}

// Screens and stages ---------------------------------------------------------------

UIState AWGameManager::CurState() const {
    // Reports None while there is no screen manager, so callers can compare states before start-up
    // has finished.
    const AWUISystem* screens = AWUISystem::GetPtr();
    return screens ? screens->GetCurState() : UIState::None;
}

void AWGameManager::ChangeUI(UIState state) {
    if (!m_pUISystem) return;
    // The state is read on both sides of the call because Change() may leave it where it was; only
    // a real move is traced.
    const UIState before = m_pUISystem->GetCurState();
    m_pUISystem->Change(state);
    const UIState after = m_pUISystem->GetCurState();
    if (after != before) VELLORA_TRACE("ui-state %d", static_cast<int>(after));
}

void AWGameManager::AttachBoardManager() {
    if (!m_pBoardManager) return;
    m_pBoardManager->Open();
    // The tag lookup keeps the manager from being added a second time while it is still a child;
    // Open() runs in either case.
    if (!getChildByTag(kBoardManagerTag)) addChild(m_pBoardManager, 0, kBoardManagerTag);
}

// Nothing switches here. OnChange() uses the stage and mode on the way into a stage, and the popup
// flag and mode on the way back to the map.
void AWGameManager::SetStage(int stage, bool returnPopups, eCurrentStage_Mode mode) {
    m_nStage = stage;
    m_bReturnPopups = returnPopups;
    m_eStageMode = mode;
}

// Which way to go follows from the current screen: a stage leads to the map, the map leads into
// the recorded stage, and any other state leads to the map.
void AWGameManager::OnChange() {
    AWSoundManager::Instance()->PlayEffect("play_click", 1.0f);
    switch (CurState()) {
        case UIState::Game: {
            if (m_pBoardManager) {
                m_pBoardManager->Close();
                // The parent lets go of the manager, but the extra reference from Start_After()
                // keeps it, and the next stage attaches the same object again.
                if (getChildByTag(kBoardManagerTag)) removeChild(m_pBoardManager, true);
            }
            ChangeUI(UIState::MainMenu);
            AWPopupSystem* popups = AWPopupSystem::Instance();
            if (m_bReturnPopups && popups) {
                // The request counts for one return only; left set, it would open both popups
                // again after the next stage.
                m_bReturnPopups = false;
                popups->OpenEx(PopupType::Healing, 0);
                const int mode = static_cast<int>(m_eStageMode);
                // Modes 2 to 5 become 1 to 4, and any other mode gives 0: mode 3 opens the popup
                // with 2, mode 6 with 0.
                popups->Open(PopupType::HealingMap, mode >= 2 && mode <= 5 ? mode - 1 : 0);
            }
            break;
        }
        case UIState::MainMenu:
            AttachBoardManager();
            ChangeUI(UIState::Game);
            // Comes last, so the board is attached and the Game screen requested before the stage
            // is set up.
            if (m_pBoardManager) m_pBoardManager->Chage_Stage(m_nStage, m_eStageMode);
            break;
        default:
            ChangeUI(UIState::MainMenu);
            break;
    }
}

// Outside a stage neither the screens nor the board get this tick. Within one, the screens go
// before the board.
void AWGameManager::Update(float dt) {
    AWUISystem* screens = AWUISystem::GetPtr();
    if (!screens || screens->GetCurState() != UIState::Game) return;
    screens->Update(dt);
    if (AWBoardManager* boards = AWBoardManager::Instance()) boards->Update(dt);
}

// The stage comes from the argument and m_nStage is left alone, but the mode is still the one last
// given to SetStage().
void AWGameManager::Chage_Scene(UIState state, int stage) {
    ChangeUI(state);
    if (state == UIState::Game && m_pBoardManager) m_pBoardManager->Chage_Stage(stage, m_eStageMode);
}

void AWGameManager::Chage_Stage(int stage) {
    if (m_pBoardManager) m_pBoardManager->Chage_Stage(stage, m_eStageMode);
}

// Input and lifecycle ------------------------------------------------------------------

void AWGameManager::BackKey() {
    AWUISystem* screens = AWUISystem::GetPtr();
    AWPopupSystem* popups = AWPopupSystem::Instance();
    // m_bBackKey is false during the pause started by CanBackKey(), and presses in that time are
    // dropped rather than queued.
    if (!m_bBackKey || !screens || !popups) return;
    // The popup opened last sits at the back of the list and is the one that answers the key.
    const PopupType top = popups->m_vecOpenPopup.empty() ? PopupType::None : popups->m_vecOpenPopup.back();

    if (screens->GetCurState() == UIState::Game) {
        const auto* game = dynamic_cast<const AWUIGame*>(screens->GetHandle(UIState::Game));
        // While the stage's buttons are off, the key works only if the result popup is on top; any
        // other press is ignored and starts no pause.
        if (game && game->IsTouchEnabled_Buttons()) {
            if (top == PopupType::None) {
                PlayPopupSound();
                popups->Open(PopupType::InStop, 0);
            } else {
                // The screen is told before the popup gets the key, so it hears of the cancel
                // while the popup is still in the open list.
                if (top == PopupType::InItemFire) screens->UpdateFromPopUp(1);
                PlayPopupSound();
                // A popup that exists decides for itself what back means; without an object, its
                // type is simply closed.
                if (AWPopupBase* popup = popups->Get(top))
                    popup->OnBackKey();
                else
                    popups->Close(top);
            }
            CanBackKey(kBackKeyDebounce);
        } else if (top == PopupType::InClear) {
            // Goals met: only the result acts, closing on the way back to the map.
            PlayPopupSound();
            popups->Close(PopupType::InClear);
            screens->Fade_vignette();
            CanBackKey(kBackKeyDebounce);
        }
        return;
    }

    if (top == PopupType::None) {
        PlayPopupSound();
        popups->Open(PopupType::Exit, 0);
    } else if (top == PopupType::GDPR || top == PopupType::LoadingBar) {
        // The consent popup stays, and the key stays live; so does the loading indicator,
        // whose request would otherwise answer under a second one.
        PlayPopupSound();
        return;
    } else if (auto* daily = dynamic_cast<AWPopupDaily*>(popups->Get(PopupType::Daily));
               daily && top == PopupType::Daily) {
        // The day is used up when the popup opens: dismissing it takes its gold as OK does.
        PlayPopupSound();
        daily->ClickCallback_OK();
    } else {
        // Also taken when Daily is on top but has no AWPopupDaily object: it is then closed
        // without the OK step.
        PlayPopupSound();
        popups->Close(top);
    }
    CanBackKey(kBackKeyDebounce);
}

// Shuts the key and opens it again by a delayed action on this node. Overlapping calls do not add
// up: the first action to finish reopens the key. BackKey() itself cannot cause an overlap, as it
// returns while the flag is false.
void AWGameManager::CanBackKey(float seconds) {
    m_bBackKey = false;
    runAction(eng::Sequence::create(eng::DelayTime::create(seconds),
                                    eng::CallFunc::create([this] { m_bBackKey = true; })));
}

// The board hears of it only during a stage, but the foreground flag drops on any screen.
void AWGameManager::Event_HomeKey() {
    if (m_pUISystem && m_pUISystem->GetCurState() == UIState::Game && m_pBoardManager)
        m_pBoardManager->Event_HomeKey();
    m_bForeground = false;
}

void AWGameManager::EventForeground() {
    m_bForeground = true;
    if (m_pUISystem) {
        m_pUISystem->EventForeground();
        // On the map a return also runs the daily check, as the game may have been away for long.
        if (m_pUISystem->GetCurState() == UIState::MainMenu) {
            if (auto* map = dynamic_cast<AWUIMainMenu*>(m_pUISystem->GetHandle(UIState::MainMenu)))
                map->Check_Daily();
        }
    }
    // The screen manager is tested here because PayShareReward() uses it without a check of its
    // own.
    if (m_bShareReward && m_pUISystem) PayShareReward();
}

// Paid through the flying gold on the map or in a stage. In any other state
// the reward stays pending for a later return instead of being dropped.
void AWGameManager::PayShareReward() {
    AWPopupSystem* popups = AWPopupSystem::Instance();
    // Leaves before the flag is cleared, so the reward is still pending at the next return.
    if (!popups) return;
    switch (m_pUISystem->GetCurState()) {
        case UIState::Game:
            if (auto* result = dynamic_cast<AWPopupInClear*>(popups->Get(PopupType::InClear)))
                result->SetShow_Share_Reward(false);
            AWPopupFlyGold::Pay(AWPopupFlyGold::kResultGold);
            break;
        case UIState::MainMenu:
            if (auto* map = dynamic_cast<AWUIMainMenu*>(m_pUISystem->GetHandle(UIState::MainMenu)))
                map->SetShow_Share_Reward(false);
            AWPopupFlyGold::Pay(AWPopupFlyGold::kDailyDouble);
            break;
        default:
            // Skips the reset below, which is what keeps the reward pending on other screens.
            return;
    }
    // Reached only after a payment, so coming back once more pays nothing.
    m_bShareReward = false;
}

// Helpers ----------------------------------------------------------------------------------

int AWGameManager::GetScheduleID() {
    // Hands out 0 to 9999 and then starts again at 0, so a number comes back after 10000 calls.
    if (m_nScheduleID >= kScheduleIdLimit) m_nScheduleID = 0;
    return m_nScheduleID++;
}

void AWGameManager::Init_DailyGold() {
    // The upper bound is exclusive, so r runs from 0 to 9 and r - 1 stays within the nine entries.
    // A draw of 1 gives 200 and 9 gives 2000; 300 comes from two draws, 0 and 2.
    const int r = Random_Int(0, 10);
    m_nDailyGold = r == 0 ? kDailyGoldZero : kDailyGold[r - 1];
}

int AWGameManager::GetFortuneIndex() {
    // An empty pile is refilled from the full list. If it is still empty, the table had no rows,
    // and -1 is returned before a draw over zero entries.
    if (m_vecFortunePile.empty()) m_vecFortunePile = m_vecFortune;
    if (m_vecFortunePile.empty()) return -1;
    const int i = Random_Int(0, static_cast<int>(m_vecFortunePile.size()));
    const int id = m_vecFortunePile[static_cast<size_t>(i)];
    // Taking the id out prevents a repeat within a round. Across a refill, the last id of one
    // round can still be the first of the next.
    m_vecFortunePile.erase(m_vecFortunePile.begin() + i);
    return id;
}

void AWGameManager::SetTimeSpeed(float speed) {
    // Stored as well as applied, because Start_After() sets the engine's scale again from this
    // field.
    m_fTimeSpeed = speed;
    eng::Engine::instance().setTimeScale(speed);
}

void AWGameManager::Force_Change(int stage) {
    m_nStage = stage;
    // During a stage the board is already attached and open, so only the stage changes; from any
    // other screen it must be attached first.
    if (CurState() != UIState::Game) AttachBoardManager();
    ChangeUI(UIState::Game);
    if (m_pBoardManager) m_pBoardManager->Chage_Stage(stage, m_eStageMode);
}

void AWGameManager::ResetStage_Editor() {
    if (m_pBoardManager) m_pBoardManager->Retry_Stage();
}

void AWGameManager::CheckPathDirection() {
    if (CurState() == UIState::Game && m_pBoardManager) m_pBoardManager->CheckWarning_PathAnimaton();
}

void AWGameManager::DropBlock_Editor() {
    m_bDropBlock = true;
    // Without a board in play only the switch changes, and it holds for later.
    if (AWBoard* board = m_pBoardManager ? m_pBoardManager->m_CurBoard : nullptr)
        board->SetMatchState(MatchState::Playing);
}

void AWGameManager::LockDropBlock_Editor() {
    m_bDropBlock = false;
    if (AWBoard* board = m_pBoardManager ? m_pBoardManager->m_CurBoard : nullptr)
        board->SetMatchState(MatchState::Playing);
}

void AWGameManager::AllBurstBlock_Editor() {
    if (AWAbilityManager* abilities = AWAbilityManager::Instance()) abilities->Co_AllBlockBrust();
}

// Teardown ---------------------------------------------------------------------------------

void AWGameManager::Clear() {
    // Works in two passes: managers are emptied while all of them still exist, and releases begin
    // only afterwards, so a Clear() that reaches into another manager does not meet a released
    // one. Keep new managers to the same split.
    VELLORA_TRACE("clear");
    delete m_pGameData;
    delete m_pCloudData;
    // Nulled because the destructor deletes both pointers again.
    m_pGameData = nullptr;
    m_pCloudData = nullptr;

    AWSoundManager::Instance()->Clear();
    AWTableManager::Instance()->Clear();
    AWCommon::Instance()->Clear();
    if (AWUISystem* screens = AWUISystem::Instance()) screens->Clear();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Clear();
    if (AWBoardManager* boards = AWBoardManager::Instance()) boards->Clear();
    AWParticleManager::Instance()->Clear();
    AWCSVSystem::Instance()->Clear();
    AWObjectPool::Instance()->Clear();

    AWHistory::release();
    AWTableManager::release();
    AWSoundManager::release();
    AWCommon::release();
    AWMatchDefine::release();
    AWParticleManager::release();
    AWUISystem::release();
    if (m_pBoardManager) {
        // The manager has a parent only if the game ends with the board attached. It leaves the
        // tree first, and the extra reference keeps it valid until release().
        if (m_pBoardManager->getParent()) m_pBoardManager->removeFromParentAndCleanup(true);
        AWBoardManager::release();
        m_pBoardManager = nullptr;
    }
    AWMissionSystem::release();
    AWPopupSystem::release();
    AWGameDefine::release();
    AWCSVSystem::release();
    AWResPlist::release();
    AWFontSystem::release();
    AWSpriteSystem::release();
    AWAutoPlay::release();
    AWObjectPool::release();
    DropFront<AWPlugin_AdMob>(this);
    AWPlugin_Analytics::release();
    AWPlugin_GooglePlayGame::release();
    DropFront<AWPlugin_Noti>(this);
}
