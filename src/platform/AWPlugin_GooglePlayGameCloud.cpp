// The cloud copy of the save file: one snapshot, "GameSave", holding the file's bytes.
#include "app/AWGameManager.h"
#include "base/Trace.h"
#include "eng/base/Log.h"
#include "platform/AWPlayGamesHandOver.h"
#include "platform/AWPlugin_GooglePlayGame.h"
#include "popups/lobby/AWPopupLoadingBar.h"
#include "tables/GameData.h"
#include "tables/SaveLayout.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUISystem.h"

namespace pg = sdk::playgames;

namespace {

// Result kinds of the cloud result popup.
constexpr int kSaved = 0;
constexpr int kSaveFailed = 1;
constexpr int kLoaded = 2;
constexpr int kLoadFailed = 3;

AWGameManager* Manager() { return AWGameManager::Instance(); }
// The record in play, which a save sends and a load replaces. It is null without a game manager or
// before the manager has one, so each use tests it.
GameData* Live() { return Manager() ? Manager()->m_pGameData : nullptr; }
// The spare record a cloud copy is read into for the comparison, which leaves the player's own
// progress untouched until the load is confirmed.
GameData* Second() { return Manager() ? Manager()->m_pCloudData : nullptr; }

void Open(PopupType type, int param) {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(type, param);
}

void CloseLoading() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Fast(PopupType::LoadingBar);
}

// The opening of the loading indicator on screen now; -1 while it is closed.
int ShownIndicator() {
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (!popups || !popups->IsOpen(PopupType::LoadingBar)) return -1;
    // The number tells one opening from the next: if a request began under opening 4 and the
    // indicator was closed and shown again, this gives another value and the request no longer
    // counts it as its own.
    const auto* bar = dynamic_cast<const AWPopupLoadingBar*>(popups->Get(PopupType::LoadingBar));
    return bar ? bar->GetOpenings() : -1;
}

int ShownScreen() {
    const AWUISystem* screens = AWUISystem::Instance();
    return screens ? static_cast<int>(screens->GetCurState()) : -1;
}

// Serves the log line only. Every action but the two save steps reads as "load", kActionNone
// included.
const char* RequestName(int action) {
    switch (action) {
        case AWPlugin_GooglePlayGame::kActionCompareForSave:
        case AWPlugin_GooglePlayGame::kActionCommit:
            return "save";
        default:
            return "load";
    }
}

}  // namespace

// Requests ---------------------------------------------------------------------------------

bool AWPlugin_GooglePlayGame::IsCloudAction(int action) {
    // Relies on the four cloud actions being consecutive in the enum, 3 to 6: kActionLeaderboards
    // (2) is outside and kActionApply (6) inside. A new action has to keep that order.
    return action >= kActionCompareForSave && action <= kActionApply;
}

int AWPlugin_GooglePlayGame::SignInFailedKind(int action) {
    // A save's comparison that cannot read reports the load-failed kind, as a failed read does.
    return action == kActionCommit ? kSaveFailed : kLoadFailed;
}

void AWPlugin_GooglePlayGame::BeginCloudRequest(int action) {
    // The same action may come here twice, once before the sign-in and again when its step runs;
    // returning keeps the screen it was first asked from. The test for 0 or more is needed because
    // a closed indicator gives -1 on both sides, which would pass as a match with nothing shown.
    if (m_CloudRequest.action == action && m_CloudRequest.indicator == ShownIndicator() &&
        m_CloudRequest.indicator >= 0)
        return;
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->OpenEx(PopupType::LoadingBar, 0);
    // Read after OpenEx so that the number belongs to the opening just made. With an older one,
    // CloudRequestLive would drop the request's own answer.
    m_CloudRequest = {action, ShownScreen(), ShownIndicator()};
}

// Each step that follows an answer calls this first and stops on false. The request lives on only
// if it is still remembered, its own opening of the indicator is up and the asking screen is
// current. An indicator opened since by something else is left alone.
bool AWPlugin_GooglePlayGame::CloudRequestLive(const char* answer) {
    const CloudRequest request = m_CloudRequest;
    const int shown = ShownIndicator();
    const bool ours = request.indicator >= 0 && shown == request.indicator;
    if (request.action != kActionNone && ours && request.screen == ShownScreen()) return true;
    eng::log("playgames: the cloud %s's %s answered after the player left it; dropped",
             RequestName(request.action), answer);
    // Left open over another screen, it would take every touch there.
    if (ours) CloseLoading();
    m_CloudRequest = {};
    // A cloud action still waiting for a sign-in goes with the request, or a later sign-in would
    // run it unasked. A waiting list screen (1 or 2) is kept.
    if (IsCloudAction(m_nPendingAction)) m_nPendingAction = kActionNone;
    return false;
}

void AWPlugin_GooglePlayGame::SaveData() { Request(kActionCompareForSave); }

void AWPlugin_GooglePlayGame::LoadData() { Request(kActionCompareForLoad); }

void AWPlugin_GooglePlayGame::SaveData_Real() { Request(kActionCommit); }

void AWPlugin_GooglePlayGame::LoadData_Real() { Request(kActionApply); }

void AWPlugin_GooglePlayGame::SaveData_Interior() {
    if (m_bEnabled) LoadData_Interior_Compare(false);
}

void AWPlugin_GooglePlayGame::LoadData_Interior() {
    if (m_bEnabled) LoadData_Interior_Compare(true);
}

std::vector<uint8_t> AWPlugin_GooglePlayGame::str_to_vector(const std::string& text) {
    // Copies by iterator rather than as a C string, so zero bytes inside the save survive the trip
    // both ways.
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string AWPlugin_GooglePlayGame::vec_to_string(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void AWPlugin_GooglePlayGame::FinishCloudRequest() {
    // Once forgotten, the request cannot be revived: an answer that still arrives finds
    // kActionNone in CloudRequestLive and is dropped.
    m_CloudRequest = {};
    CloseLoading();
}

// The way into the result popup for failures and for finished saves and loads. A comparison that
// succeeds goes to a panel instead.
void AWPlugin_GooglePlayGame::EndWith(int resultKind) {
    VELLORA_TRACE("cloud result %d", resultKind);
    FinishCloudRequest();
    Open(PopupType::Cloud, resultKind);
}

// The comparison read ----------------------------------------------------------------------

void AWPlugin_GooglePlayGame::LoadData_Interior_Compare(bool forLoad) {
    if (!m_bEnabled) return;
    // Kept in a member because the answer comes later, when OnCompareRead needs it to choose the
    // panel and to decide how a bad copy ends.
    m_bCompareForLoad = forLoad;
    BeginCloudRequest(forLoad ? kActionCompareForLoad : kActionCompareForSave);
    if (!m_pGameServices) {
        EndWith(kLoadFailed);
        return;
    }
    const AWPlayGamesHandOver main(*this);
    // Held weakly so that a callback still waiting does not keep the services alive; the lock
    // inside does so only while the read runs.
    std::weak_ptr<pg::GameServices> services = m_pGameServices;
    m_pGameServices->OpenSnapshot(pg::DataSource::CacheOrNetwork, kSnapshotName,
                                  pg::ConflictPolicy::MostRecentlyModified,
                                  [main, services](const pg::OpenResponse& open) {
                                      // On the services' thread: the blocking read belongs here, never on the
                                      // main thread. A failed open makes the read fail; services released
                                      // meanwhile (at the app's end) have no one to answer.
                                      std::shared_ptr<pg::GameServices> alive = services.lock();
                                      if (!alive) return;
                                      pg::ReadResponse read = alive->ReadSnapshotBlocking(open.metadata);
                                      main.Post([read = std::move(read)](AWPlugin_GooglePlayGame& front) {
                                          front.OnCompareRead(read);
                                      });
                                  });
}

// A failed read ends in the result popup. An empty snapshot opens the panel with -1. A refused
// copy ends a load but lets a save go on with -1, and a good copy passes its own progress to the
// panel.
void AWPlugin_GooglePlayGame::OnCompareRead(const pg::ReadResponse& read) {
    if (!CloudRequestLive("read")) return;
    if (read.status != pg::Status::Valid) {
        EndWith(kLoadFailed);
        return;
    }
    std::string bytes = vec_to_string(read.data);
    GameData* second = Second();
    int progress = -1;
    std::string why;
    savelayout::Shape shape;
    if (bytes.empty()) {
        m_strCloudData.clear();
    } else if (!savelayout::CheckCopy(bytes, shape, why) || !second || !second->SaveToData(bytes)) {
        // Nothing of a bad copy reaches the live record. Saving over it mends the cloud.
        eng::logError("vellora: the cloud copy is refused: %s",
                      why.empty() ? "no record to hold it" : why.c_str());
        m_strCloudData.clear();
        if (m_bCompareForLoad) {
            EndWith(kLoadFailed);
            return;
        }
    } else {
        // The raw bytes are held as well as the parsed record, since LoadData_Interior_real
        // applies this string after the player confirms.
        m_strCloudData = std::move(bytes);
        progress = second->m_nSavedProgress[0];
    }
    if (progress < 0 && second) {
        // No copy to show: nothing of an earlier one stays.
        second->m_mapSSD.clear();
        second->Init();
    }
    // The request ends here although the player has yet to answer the panel; its OK begins a new
    // one with its own indicator.
    FinishCloudRequest();
    Open(m_bCompareForLoad ? PopupType::CloudLoadFlow : PopupType::CloudSaveFlow, progress);
}

// The commit ---------------------------------------------------------------------------------

void AWPlugin_GooglePlayGame::SaveData_Interior_real() {
    if (!m_bEnabled) return;
    BeginCloudRequest(kActionCommit);
    std::string bytes;
    GameData* live = Live();
    // The bytes are taken now, before the snapshot opens, so progress made while the services
    // answer is not part of this save.
    if (!m_pGameServices || !live || !live->GetDataToString(bytes)) {
        EndWith(kSaveFailed);
        return;
    }
    const AWPlayGamesHandOver main(*this);
    m_pGameServices->OpenSnapshot(
        pg::DataSource::CacheOrNetwork, kSnapshotName, pg::ConflictPolicy::MostRecentlyModified,
        [main, bytes = std::move(bytes)](const pg::OpenResponse& open) {
            // Both are copied into the posted step, which runs after this callback has returned
            // and its reference can no longer be relied on.
            main.Post([open, bytes](AWPlugin_GooglePlayGame& front) { front.OnCommitOpened(open, bytes); });
        });
}

void AWPlugin_GooglePlayGame::OnCommitOpened(const pg::OpenResponse& open, const std::string& bytes) {
    // Nothing goes to the cloud once the player cannot see how it ended.
    if (!CloudRequestLive("open")) return;
    // The services are tested again because they may have been released between the opening and
    // this step.
    if (open.status != pg::Status::Valid || !m_pGameServices) {
        EndWith(kSaveFailed);
        return;
    }
    pg::SnapshotMetadataChange change;
    change.description = kSnapshotDescription;
    const AWPlayGamesHandOver main(*this);
    m_pGameServices->CommitSnapshot(
        open.metadata, change, str_to_vector(bytes), [main](const pg::CommitResponse& commit) {
            const pg::Status status = commit.status;
            main.Post([status](AWPlugin_GooglePlayGame& front) { front.OnCommitFinished(status); });
        });
}

void AWPlugin_GooglePlayGame::OnCommitFinished(pg::Status status) {
    // The commit has already been answered by now, so a drop here withholds only the popup and
    // undoes nothing in the cloud.
    if (!CloudRequestLive("commit")) return;
    EndWith(status == pg::Status::Valid ? kSaved : kSaveFailed);
}

// The load -------------------------------------------------------------------------------------

void AWPlugin_GooglePlayGame::LoadData_Interior_real() {
    if (!m_bEnabled) return;
    BeginCloudRequest(kActionApply);
    GameData* live = Live();
    // Preset because an empty copy stops the condition below before LoadCloudCopy is called with
    // it, and the log still needs a reason.
    std::string why = "no cloud copy is held";
    if (m_strCloudData.empty() || !live || !live->LoadCloudCopy(m_strCloudData, why)) {
        eng::logError("vellora: the cloud copy was not loaded: %s", why.c_str());
        EndWith(kLoadFailed);
        return;
    }
    EndWith(kLoaded);
    // The main menu was drawn from the record before the load, so it is refreshed if it exists.
    if (AWUISystem* screens = AWUISystem::Instance())
        if (auto* map = dynamic_cast<AWUIMainMenu*>(screens->GetHandle(UIState::MainMenu))) map->ReUpdate();
    // Dropped only after a successful load, so the same copy cannot be applied twice; a failed
    // load leaves it held.
    m_strCloudData.clear();
}
