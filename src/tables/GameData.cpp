/*
 * Keeps the player's record in memory and carries it to and from a save file that has a backup
 * beside it. Loading tries the save file, then the backup, then what can be salvaged from a
 * damaged one, and ends with a fresh file. Changes to gold, items and stage counters are saved at
 * once, and each path that writes the save file runs through Write, which clamps the values,
 * builds the image and replaces the file atomically. Damaged files are renamed aside rather than
 * overwritten. A cloud copy replaces the record only after the present save file has been kept
 * under another name.
 */
#include "tables/GameData.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/AWGameDefine.h"
#include "base/Trace.h"
#include "eng/base/Log.h"
#include "eng/platform/FileUtils.h"
#include "tables/SaveFile.h"
#include "tables/SaveLayout.h"

GameData::GameData() : m_strFileName(kFileName), m_pDisk(&savefile::Disk::real()) {
    AWGameDefine::Instance();
    Init();
}

GameData::~GameData() = default;

// Sets the values of a new player but leaves m_mapSSD alone; dropping the stage records is the job
// of Clear. m_vecItem ends up empty, and stays so until RefillItems copies the stock into it.
void GameData::Init() {
    m_vecItem.clear();
    m_nGold = 1000;
    m_nTotalStar = 0;
    m_nSpare1 = 0;
    m_nFirstRun = 1;
    m_nSpare2 = 0;
    std::fill(std::begin(m_nItemStock), std::end(m_nItemStock), 4);
    m_nSpare3 = 0;
    m_nRated = 0;
    m_nSpare4 = m_nSpare5 = m_nSpare6 = m_nSpare7 = m_nSpare8 = m_nSpare9 = m_nSpare10 = 0;
    std::fill(std::begin(m_nAchieveNext), std::end(m_nAchieveNext), 0);
    m_nBestScore = 0;
    m_nBgmOn = 1;
    m_nSoundOn = 1;
    m_nPushOn = 1;
    m_nSpare11 = 0;
    for (int group = 0; group < kGroups; ++group) {
        m_nSavedProgress[group] = m_nProgress[group] = savelayout::FirstStage(group);
        m_nRecordCount[group] = 0;
    }
    std::fill(std::begin(m_nLeaderboard), std::end(m_nLeaderboard), 0);
    std::fill(std::begin(m_nAchieveDone), std::end(m_nAchieveDone), 0);
    m_nAutoSignIn = 0;
    m_nConsentAge = 0;
    m_nConsentGiven = 0;
    m_nShareTime = 0;
    m_nDailyTime = 0;
    m_nSpare12 = 0;
    m_nSpare13 = 0;
    m_nAllClearTaken = 0;
    m_nVersion = AWGameDefine::Instance()->m_nSaveVersion;
}

SSD* GameData::SSD_GetData(int stage) {
    auto it = m_mapSSD.find(stage);
    return it == m_mapSSD.end() ? nullptr : it->second.get();
}

// Both arguments are ignored: a stage record has no file of its own, so the whole save is written.
bool GameData::SSD_Save(int, SSD*) { return SaveData_PlayerPrefs(); }

// The member pointer lets the three counters share this code. A stage without a record gives 0 and
// saves nothing. At INT32_MAX the counter stays put instead of wrapping, and the returned count
// does not tell whether the save succeeded.
int GameData::AddToCounter(int stage, int32_t SSD::*counter) {
    SSD* record = SSD_GetData(stage);
    if (record == nullptr) return 0;
    if (record->*counter < INT32_MAX) ++(record->*counter);
    SaveData_PlayerPrefs();
    return record->*counter;
}

int GameData::SSD_TotalPlayCnt_Plus(int stage) { return AddToCounter(stage, &SSD::m_nTotalPlayCnt); }
int GameData::SSD_TotalClearCnt_Plus(int stage) { return AddToCounter(stage, &SSD::m_nTotalClearCnt); }
int GameData::SSD_TotalFailCnt_Plus(int stage) { return AddToCounter(stage, &SSD::m_nTotalFailCnt); }

bool GameData::AddGoid(int n) {
    // Adding in 64 bits avoids overflow before the clamp. Gold of 1000 with n = -1500 ends at 0,
    // and a sum above INT32_MAX stops there.
    const int64_t sum = static_cast<int64_t>(m_nGold) + n;
    SetGold(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)));
    return SaveData_PlayerPrefs();
}

// Refuses a negative amount or one above the gold held, and then changes nothing. True means the
// gold was taken in memory, not that the save reached the disk; AddGoid returns the result of the
// save instead.
bool GameData::SubGoid(int n) {
    if (n < 0 || n > m_nGold) return false;
    SetGold(m_nGold - n);
    SaveData_PlayerPrefs();
    return true;
}

// The one place the player's gold moves, so that every change traces.
void GameData::SetGold(int32_t gold) {
    if (gold != m_nGold) VELLORA_TRACE("gold %d -> %d", m_nGold, gold);
    m_nGold = gold;
}

// Copies the working list m_vecItem into the stock that is saved, the reverse of RefillItems. Only
// the length both share is copied, so an empty list leaves the stock as it is.
void GameData::ApplyItem_ex() {
    const std::size_t n = std::min<std::size_t>(m_vecItem.size(), std::size(m_nItemStock));
    for (std::size_t i = 0; i < n; ++i)
        m_nItemStock[i] = m_vecItem[i];
}

bool GameData::ApplyItem() {
    ApplyItem_ex();
    return SaveData_PlayerPrefs();
}

bool GameData::Save() { return SaveData_PlayerPrefs(); }

// Only memory is cleared, no file is written. Pointers obtained from SSD_GetData must not be used
// after this.
void GameData::Clear() { m_mapSSD.clear(); }

void GameData::RefillItems() { m_vecItem.assign(std::begin(m_nItemStock), std::end(m_nItemStock)); }

// The path is cached and rebuilt only when the folder or the file name no longer matches it, which
// spares an allocation on each save. The reference points at that cache, so its text can change on
// a later call.
const std::string& GameData::FilePath() const {
    const std::string& folder = eng::FileUtils::instance().getWritablePath();
    const size_t n = folder.size();
    if (m_strFilePath.size() != n + m_strFileName.size() || m_strFilePath.compare(0, n, folder) != 0 ||
        m_strFilePath.compare(n, std::string::npos, m_strFileName) != 0)
        m_strFilePath.assign(folder).append(m_strFileName);
    return m_strFilePath;
}

// The disk is used by every later read and save, so it must outlive the record or be replaced
// first; null goes back to the real disk.
void GameData::SetDisk(savefile::Disk* disk) { m_pDisk = disk != nullptr ? disk : &savefile::Disk::real(); }

void GameData::MoveAside(const std::string& path) {
    // Not even a damaged file is the business of a record that only shows a copy.
    if (m_bReadOnly) return;
    // Never replace an earlier bad file: each one keeps its own name.
    std::string aside = path + ".corrupt";
    // With path.corrupt and path.corrupt.1 present, the file becomes path.corrupt.2. TrimAside
    // counts on this run having no gaps.
    for (int n = 1; m_pDisk->exists(aside); ++n)
        aside = path + ".corrupt." + std::to_string(n);
    if (m_pDisk->rename(path, aside))
        eng::logError("save: kept %s aside as %s", path.c_str(), aside.c_str());
    else
        eng::logError("save: cannot move %s aside", path.c_str());
}

// Clamps the record and returns true when a value had to move; source only names the origin in the
// log.
bool GameData::KeepInBounds(const std::string& source) {
    const std::string moved = savelayout::ClampToBounds(*this);
    if (moved.empty()) return false;
    eng::logError("save: %s: %s", source.c_str(), moved.c_str());
    return true;
}

bool GameData::KeepInBounds() { return KeepInBounds(FilePath()); }

// Takes over an image that has already passed Check. Returns true when it went on to save, whether
// or not that save succeeded, so that the caller need not save again.
bool GameData::Adopt(const std::string& bytes, const savelayout::Shape& shape, const std::string& source) {
    savelayout::Read(bytes, shape, *this);
    const bool moved = KeepInBounds(source);
    RefillItems();
    // This must be noted before any save: Write looks at it to copy the newer file aside before
    // replacing it with the current layout.
    if (shape.version > savelayout::kVersion) {
        m_nNewerVersion = shape.version;
        m_strNewerSource = source;
    }
    // The file on disk is what a cloud save uploads: it holds what was read.
    if (shape.version < savelayout::kVersion || moved) {
        SaveData_PlayerPrefs_ex(source);
        return true;
    }
    return false;
}

// Moves aside what an interrupted save left, and a backup that cannot be read. A backup that reads
// but is damaged stays, since LoadData_PlayerPrefs checks its contents itself.
void GameData::ClearTheWay(const std::string& path) {
    for (const std::string& left : {path + ".tmp", savefile::backupTempPath(path)})
        if (m_pDisk->exists(left)) MoveAside(left);
    const std::string backup = savefile::backupPath(path);
    std::string bytes;
    if (m_pDisk->read(backup, bytes) == savefile::ReadResult::Failed) {
        eng::logError("save: cannot read the backup %s", backup.c_str());
        MoveAside(backup);
    }
}

void GameData::LoadData_PlayerPrefs() {
    const std::string path = FilePath();
    std::string bytes;
    std::string why;
    savelayout::Shape shape;
    // What a damaged file still holds, should nothing whole be found.
    std::string damaged, damagedBackup;
    const savefile::ReadResult result = m_pDisk->read(path, bytes);
    if (result == savefile::ReadResult::Ok) {
        if (savelayout::Check(bytes, shape, why)) {
            // Runs before Adopt, because Adopt may save at once and the leftovers have to be out
            // of the way by then.
            ClearTheWay(path);
            Adopt(bytes, shape, path);
            return;
        }
        eng::logError("save: %s is damaged: %s", path.c_str(), why.c_str());
        // The bytes are kept for Salvage, as the file is renamed next and the buffer is reused for
        // the backup.
        damaged = std::move(bytes);
        MoveAside(path);
    } else if (result == savefile::ReadResult::Failed) {
        eng::logError("save: cannot read %s", path.c_str());
        MoveAside(path);
    }
    ClearTheWay(path);
    const std::string backup = savefile::backupPath(path);
    if (m_pDisk->read(backup, bytes) == savefile::ReadResult::Ok) {
        if (savelayout::Check(bytes, shape, why)) {
            eng::logError("save: loading the backup %s", backup.c_str());
            // The save file is missing or was moved aside at this point, so it is written again
            // even when Adopt had no reason to save.
            if (!Adopt(bytes, shape, backup)) SaveData_PlayerPrefs();
            return;
        }
        eng::logError("save: the backup %s is damaged too: %s", backup.c_str(), why.c_str());
        damagedBackup = std::move(bytes);
        MoveAside(backup);
    }
    // The main file is tried before the backup. Salvage writes the save file itself, so nothing is
    // left to do when one succeeds.
    if (Salvage(damaged, path) || Salvage(damagedBackup, path)) return;
    Save_interior(path);
}

bool GameData::Salvage(const std::string& bytes, const std::string& path) {
    savelayout::Shape shape;
    if (!savelayout::Salvage(bytes, shape)) return false;
    savelayout::Read(bytes, shape, *this);
    // Counts of 40 and 12 whole records in two groups are logged as 52.
    int records = 0;
    for (const int32_t n : shape.counts)
        records += n;
    eng::logError(
        "save: kept the settings, gold and progress of the damaged file and its %d whole stage records",
        records);
    KeepInBounds(path);
    // The stages past the damage start as new, and the file is whole again at once.
    SaveData_PlayerPrefs_ex(path);
    return true;
}

// Returns true when the save file may be overwritten. A file of version 9 is first copied to the
// save path plus ".v9". If reading or copying fails, the note stays set, so this save is refused
// and the next one tries again. A source that no longer exists leaves nothing to copy.
bool GameData::KeepNewerCopy() {
    if (m_nNewerVersion == 0) return true;
    std::string bytes;
    const savefile::ReadResult result = m_pDisk->read(m_strNewerSource, bytes);
    if (result == savefile::ReadResult::Failed) return false;
    if (result == savefile::ReadResult::Ok) {
        const std::string aside = FilePath() + ".v" + std::to_string(m_nNewerVersion);
        if (!savefile::writeAtomic(*m_pDisk, aside, bytes, false)) return false;
        eng::logError("save: kept the version-%d file as %s", m_nNewerVersion, aside.c_str());
    }
    m_nNewerVersion = 0;
    m_strNewerSource.clear();
    return true;
}

// Everything that can refuse the save comes before writeAtomic, so a refused save leaves the file
// untouched.
bool GameData::Write(const std::string& path, bool fresh) {
    if (m_bReadOnly) {
        eng::logError("save: a record that holds a cloud copy writes no save file; %s left as it is",
                      path.c_str());
        return false;
    }
    // A value out of its bounds would be refused as a cloud copy.
    KeepInBounds(path);
    // The image is made in a buffer the record keeps: the bot saves a few times an attempt.
    std::string& image = m_strImage;
    if (!savelayout::Write(*this, fresh, image)) {
        eng::logError("save: a stage count is outside the file's bounds; nothing written");
        return false;
    }
    const bool saveFile = path == FilePath();
    if (saveFile && !KeepNewerCopy()) {
        eng::logError("save: cannot copy the newer file aside; %s left as it is", path.c_str());
        return false;
    }
    VELLORA_TRACE("save %zu bytes", image.size());
    m_SaveNames.For(path);
    if (!savefile::writeAtomic(*m_pDisk, m_SaveNames, image)) return false;
    // Old leftovers go only after a save has succeeded, and once per record object.
    if (!m_bLeftoversTrimmed && saveFile) {
        m_bLeftoversTrimmed = true;
        for (const std::string& left : {path + ".tmp", savefile::backupTempPath(path)})
            TrimAside(left);
    }
    return true;
}

// Each start after a crash in a save keeps what the crash left as path.corrupt.N; once a save
// has reached the disk they are of no more use, but for the newest.
void GameData::TrimAside(const std::string& path) {
    // MoveAside takes the first free name, so the files run .corrupt, .corrupt.1, ... and
    // the last one is the newest; kept under the first name, it stays the oldest of the run.
    std::vector<std::string> aside;
    // The size is read after the push, so the second name tried is .corrupt.1. For .corrupt,
    // .corrupt.1 and .corrupt.2 the first two are removed and the last is renamed to .corrupt.
    for (std::string name = path + ".corrupt"; m_pDisk->exists(name);
         name = path + ".corrupt." + std::to_string(aside.size()))
        aside.push_back(name);
    if (aside.size() < 2) return;
    for (size_t i = 0; i + 1 < aside.size(); ++i)
        m_pDisk->remove(aside[i]);
    if (m_pDisk->rename(aside.back(), aside.front()))
        eng::logError("save: removed %zu older leftovers of interrupted saves beside %s", aside.size() - 1,
                      aside.front().c_str());
}

bool GameData::SaveData_PlayerPrefs() { return Write(FilePath(), false); }

// Saves to FilePath whatever the argument. Unlike SaveData_PlayerPrefs it then resets m_vecItem
// from the stock, even after a failed save, so item changes not yet passed through ApplyItem are
// lost.
bool GameData::SaveData_PlayerPrefs_ex(const std::string&) {
    const bool saved = Write(FilePath(), false);
    RefillItems();
    return saved;
}

bool GameData::Save_interior(const std::string& path) {
    const bool saved = Write(path, true);
    RefillItems();
    return saved;
}

bool GameData::Clear_File() {
    Init();
    return Save_interior(FilePath());
}

// Hands out the bytes on disk, not the record in memory, so unsaved changes are not in them. On
// failure out is left alone.
bool GameData::GetDataToString(std::string& out) {
    const std::string path = FilePath();
    std::string bytes;
    if (m_pDisk->read(path, bytes) != savefile::ReadResult::Ok) {
        eng::logError("save: cannot read %s for the cloud copy", path.c_str());
        return false;
    }
    savelayout::Shape shape;
    std::string why;
    if (!savelayout::Check(bytes, shape, why)) {
        eng::logError("save: %s is damaged, not copied: %s", path.c_str(), why.c_str());
        return false;
    }
    out = std::move(bytes);
    return true;
}

// Check runs before anything is read, so a refused image leaves the record as it was. Only memory
// changes here; saving is up to the caller.
bool GameData::ReadImage(const std::string& bytes, int32_t& version, std::string& why) {
    savelayout::Shape shape;
    if (!savelayout::Check(bytes, shape, why)) return false;
    savelayout::ReadWhole(bytes, shape, *this);
    KeepInBounds(std::string("a save image"));
    RefillItems();
    version = shape.version;
    return true;
}

bool GameData::SaveToData(const std::string& bytes) {
    int32_t version = 0;
    std::string why;
    savelayout::Shape shape;
    if (!savelayout::CheckCopy(bytes, shape, why) || !ReadImage(bytes, version, why)) {
        eng::logError("save: cloud copy rejected: %s", why.c_str());
        return false;
    }
    // The copy is kept on disk as it loaded, an old one in the current layout.
    std::string image = bytes;
    // A failed Write may have altered image, so it is set back to the original bytes.
    if (version < savelayout::kVersion && !savelayout::Write(*this, false, image)) image = bytes;
    const std::string temp = eng::FileUtils::instance().getWritablePath() + kTempFileName;
    savefile::writeAtomic(*m_pDisk, temp, image, false);
    return true;
}

// Nothing in memory changes until the present file has been kept and the record has been written
// to a buffer. After that, a failed save puts the old record back.
bool GameData::LoadCloudCopy(const std::string& bytes, std::string& why) {
    if (m_bReadOnly) {
        why = "this record only shows a cloud copy";
        return false;
    }
    savelayout::Shape shape;
    // SaveToData checks the copy again, but a bad one has to be refused here, before it can cause
    // the earlier kept file to be replaced.
    if (!savelayout::CheckCopy(bytes, shape, why)) return false;
    // What is on disk now stays beside the save, whatever the copy brings.
    std::string current;
    const savefile::ReadResult read = m_pDisk->read(FilePath(), current);
    if (read == savefile::ReadResult::Failed) {
        why = "the save file cannot be read to keep it";
        return false;
    }
    const std::string kept = eng::FileUtils::instance().getWritablePath() + kBeforeCloudFileName;
    // With no save file yet there is nothing to keep, and loading goes on.
    if (read == savefile::ReadResult::Ok && !savefile::writeAtomic(*m_pDisk, kept, current, false)) {
        why = "the save file cannot be kept as " + kept;
        return false;
    }
    // The record as it is, to go back to when the new save does not reach the disk.
    std::string before;
    if (!savelayout::Write(*this, false, before)) {
        why = "a stage count is outside the file's bounds";
        return false;
    }
    if (!SaveToData(bytes)) {
        why = "the copy was refused";
        return false;
    }
    if (SaveData_PlayerPrefs()) return true;
    int32_t version = 0;
    std::string ignored;
    // The record in memory already holds the cloud copy, so it is read back from the buffer to
    // match the file that was not replaced.
    ReadImage(before, version, ignored);
    why = "the save file cannot be written";
    return false;
}
