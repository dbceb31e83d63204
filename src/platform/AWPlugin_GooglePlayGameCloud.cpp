// The cloud copy of the save file: one snapshot, "GameSave", holding the file's bytes.
#include "app/AWGameManager.h"
#include "base/Trace.h"
#include "eng/base/Log.h"
#include "platform/AWPlayGamesHandOver.h"
#include "platform/AWPlugin_GooglePlayGame.h"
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
GameData* Live() { return Manager() ? Manager()->m_pGameData : nullptr; }
GameData* Second() { return Manager() ? Manager()->m_pCloudData : nullptr; }

void ShowLoading() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->OpenEx(PopupType::LoadingBar, 0);
}

void Open(PopupType type, int param) {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(type, param);
}

}  // namespace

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
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string AWPlugin_GooglePlayGame::vec_to_string(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void AWPlugin_GooglePlayGame::EndWith(int resultKind) {
    VELLORA_TRACE("cloud result %d", resultKind);
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Fast(PopupType::LoadingBar);
    Open(PopupType::Cloud, resultKind);
}

// The comparison read ----------------------------------------------------------------------

void AWPlugin_GooglePlayGame::LoadData_Interior_Compare(bool forLoad) {
    if (!m_bEnabled) return;
    m_bCompareForLoad = forLoad;
    ShowLoading();
    if (!m_pGameServices) {
        EndWith(kLoadFailed);
        return;
    }
    const AWPlayGamesHandOver main;
    pg::GameServices* services = m_pGameServices.get();
    m_pGameServices->OpenSnapshot(pg::DataSource::CacheOrNetwork, kSnapshotName,
                                  pg::ConflictPolicy::MostRecentlyModified,
                                  [main, services](const pg::OpenResponse& open) {
                                      // On the services' thread: the blocking read belongs here, never on the
                                      // main thread. A failed open makes the read fail.
                                      pg::ReadResponse read = services->ReadSnapshotBlocking(open.metadata);
                                      main.Post([read = std::move(read)](AWPlugin_GooglePlayGame& front) {
                                          front.OnCompareRead(read);
                                      });
                                  });
}

void AWPlugin_GooglePlayGame::OnCompareRead(const pg::ReadResponse& read) {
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
        m_strCloudData = std::move(bytes);
        progress = second->m_nSavedProgress[0];
    }
    if (progress < 0 && second) {
        // No copy to show: nothing of an earlier one stays.
        second->m_mapSSD.clear();
        second->Init();
    }
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Fast(PopupType::LoadingBar);
    Open(m_bCompareForLoad ? PopupType::CloudLoadFlow : PopupType::CloudSaveFlow, progress);
}

// The commit ---------------------------------------------------------------------------------

void AWPlugin_GooglePlayGame::SaveData_Interior_real() {
    if (!m_bEnabled) return;
    ShowLoading();
    std::string bytes;
    GameData* live = Live();
    if (!m_pGameServices || !live || !live->GetDataToString(bytes)) {
        EndWith(kSaveFailed);
        return;
    }
    const AWPlayGamesHandOver main;
    m_pGameServices->OpenSnapshot(
        pg::DataSource::CacheOrNetwork, kSnapshotName, pg::ConflictPolicy::MostRecentlyModified,
        [main, bytes = std::move(bytes)](const pg::OpenResponse& open) {
            main.Post([open, bytes](AWPlugin_GooglePlayGame& front) { front.OnCommitOpened(open, bytes); });
        });
}

void AWPlugin_GooglePlayGame::OnCommitOpened(const pg::OpenResponse& open, const std::string& bytes) {
    if (open.status != pg::Status::Valid || !m_pGameServices) {
        EndWith(kSaveFailed);
        return;
    }
    pg::SnapshotMetadataChange change;
    change.description = kSnapshotDescription;
    const AWPlayGamesHandOver main;
    m_pGameServices->CommitSnapshot(
        open.metadata, change, str_to_vector(bytes), [main](const pg::CommitResponse& commit) {
            const pg::Status status = commit.status;
            main.Post([status](AWPlugin_GooglePlayGame& front) { front.OnCommitFinished(status); });
        });
}

void AWPlugin_GooglePlayGame::OnCommitFinished(pg::Status status) {
    EndWith(status == pg::Status::Valid ? kSaved : kSaveFailed);
}

// The load -------------------------------------------------------------------------------------

void AWPlugin_GooglePlayGame::LoadData_Interior_real() {
    if (!m_bEnabled) return;
    GameData* live = Live();
    std::string why = "no cloud copy is held";
    if (m_strCloudData.empty() || !live || !live->LoadCloudCopy(m_strCloudData, why)) {
        eng::logError("vellora: the cloud copy was not loaded: %s", why.c_str());
        VELLORA_TRACE("cloud result %d", kLoadFailed);
        Open(PopupType::Cloud, kLoadFailed);
        return;
    }
    VELLORA_TRACE("cloud result %d", kLoaded);
    Open(PopupType::Cloud, kLoaded);
    if (AWUISystem* screens = AWUISystem::Instance())
        if (auto* map = dynamic_cast<AWUIMainMenu*>(screens->GetHandle(UIState::MainMenu))) map->ReUpdate();
    m_strCloudData.clear();
}
