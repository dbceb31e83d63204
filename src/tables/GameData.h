#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tables/SSD.h"
#include "tables/SaveFile.h"

namespace savelayout {
struct Shape;
}

// Everything the player has, and the one save file it lives in. Writers change
// the fields and call a save operation, which rewrites the whole file.
class GameData {
public:
    static constexpr const char* kFileName = "myData_2019_10_1st.dat";
    // A downloaded cloud copy is written here while it loads, and left there.
    static constexpr const char* kTempFileName = "myData_2019_10_1st_temp.dat";
    // The save file as it was before the last cloud copy replaced it.
    static constexpr const char* kBeforeCloudFileName = "myData_2019_10_1st_before_cloud.dat";
    static constexpr int kGroups = 6;

    GameData();
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // The defaults of a new save.
    void Init();

    // None when the stage has no record.
    SSD* SSD_GetData(int stage);
    bool SSD_Save(int stage, SSD* record);
    // Each adds one to a counter of the stage's record, saves and answers the
    // new count; a stage without a record is left alone and gives 0.
    int SSD_TotalPlayCnt_Plus(int stage);
    int SSD_TotalClearCnt_Plus(int stage);
    int SSD_TotalFailCnt_Plus(int stage);

    // Gold stays within 0 and the largest int. The answers tell whether the
    // save that follows reached the disk.
    bool AddGoid(int n);
    // Refuses (false, nothing changed, nothing written) a deduction the player
    // cannot pay or a negative one.
    bool SubGoid(int n);

    // Copies the working booster counts into the stock; the first form saves.
    bool ApplyItem();
    void ApplyItem_ex();

    bool Save();
    void Clear();

    // Reads the save file. A file that fails its checks is renamed aside
    // (".corrupt"), then the backup is tried; when neither is whole, what the
    // damaged file still holds (savelayout::Salvage) is kept, the rest as new,
    // and only when nothing is left is a fresh file written. Old versions are
    // converted and rewritten. Values outside their bounds are clamped, with a
    // log line.
    void LoadData_PlayerPrefs();
    // Moves every value outside its bounds (savelayout::ClampToBounds: the
    // progress by the game definition's stage counts) to the nearest one, with
    // one log line; true when one moved.
    bool KeepInBounds();
    // Writes the whole record to its file; false (logged) leaves the previous
    // file in place and the record as it is in memory.
    bool SaveData_PlayerPrefs();
    // The same write, then the working booster counts are refilled. The path is
    // not used: the record writes its own file.
    bool SaveData_PlayerPrefs_ex(const std::string& path);
    // A fresh file at path: the current fields and a zero record for every stage.
    bool Save_interior(const std::string& path);
    // The bytes of the record's file, for the cloud copy; false when the file
    // cannot be read or fails its checks.
    bool GetDataToString(std::string& out);
    // Replaces the record with a downloaded copy, writing only the temporary
    // file. The bytes are checked first (savelayout::CheckCopy); bad bytes give
    // false and leave the record exactly as it was.
    bool SaveToData(const std::string& bytes);
    // A downloaded copy becomes the player's save: checked, the current file
    // kept as kBeforeCloudFileName, applied and saved at once. On false (why
    // says what failed) the record and the save file are as they were.
    bool LoadCloudCopy(const std::string& bytes, std::string& why);
    // Replaces the fields and stage records with those of checked file bytes,
    // writing nothing; on false (why says what is wrong) nothing changed.
    bool ReadImage(const std::string& bytes, int32_t& version, std::string& why);
    // Defaults again, written as a fresh file.
    bool Clear_File();

    // The writable folder followed by m_strFileName.
    const std::string& FilePath() const;
    // The file system the record writes through (tests stop writes short; the bot keeps its saves in memory).
    void SetDisk(savefile::Disk* disk);
    // A record that only holds a downloaded copy for showing: every save is
    // refused, so it can never write the player's save file.
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }

    std::string m_strFileName;
    std::map<int, std::unique_ptr<SSD>> m_mapSSD;
    std::vector<int> m_vecItem;
    int32_t m_nGold;
    int32_t m_nTotalStar;
    int32_t m_nSpare1;
    int32_t m_nFirstRun;
    int32_t m_nSpare2;
    int32_t m_nItemStock[6];
    int32_t m_nSpare3;
    int32_t m_nRated;
    int32_t m_nSpare4;
    int32_t m_nSpare5;
    int32_t m_nSpare6;
    int32_t m_nSpare7;
    int32_t m_nSpare8;
    int32_t m_nSpare9;
    int32_t m_nSpare10;
    int32_t m_nAchieveNext[4];
    int32_t m_nBestScore;
    int32_t m_nBgmOn;
    int32_t m_nSoundOn;
    int32_t m_nPushOn;
    int32_t m_nSpare11;
    int32_t m_nSavedProgress[kGroups];
    int32_t m_nProgress[kGroups];
    int32_t m_nRecordCount[kGroups];
    int32_t m_nLeaderboard[6];
    int32_t m_nAchieveDone[60];
    int32_t m_nAutoSignIn;
    int32_t m_nConsentAge;
    int32_t m_nConsentGiven;
    int32_t m_nShareTime;
    int32_t m_nDailyTime;
    int32_t m_nSpare12;
    int32_t m_nSpare13;
    int32_t m_nAllClearTaken;
    int32_t m_nVersion;

private:
    void SetGold(int32_t gold);
    int AddToCounter(int stage, int32_t SSD::*counter);
    void RefillItems();
    // Takes checked bytes into the record; an old version is rewritten at once
    // (true), a newer one remembered so that it is copied aside first.
    bool Adopt(const std::string& bytes, const savelayout::Shape& shape, const std::string& source);
    // Keeps what a damaged file still holds and saves; false when it holds nothing.
    bool Salvage(const std::string& bytes, const std::string& path);
    bool KeepInBounds(const std::string& source);
    // Removes all but the newest of the files MoveAside made of path.
    void TrimAside(const std::string& path);
    bool Write(const std::string& path, bool fresh);
    bool KeepNewerCopy();
    void MoveAside(const std::string& path);
    // What would block every later save is moved aside: the leftovers of an
    // interrupted save, and a backup that cannot be read.
    void ClearTheWay(const std::string& path);

    savefile::Disk* m_pDisk;
    bool m_bReadOnly = false;
    // The leftovers of interrupted saves are trimmed after the first save that succeeds.
    bool m_bLeftoversTrimmed = false;
    // Write's image buffer, kept for its capacity.
    std::string m_strImage;
    // FilePath's answer, made again only when the folder or the name changes: a save asks for it.
    mutable std::string m_strFilePath;
    // The names Write's last file is written under.
    savefile::AtomicNames m_SaveNames;
    // A file of a newer version is copied aside before it is first overwritten.
    int m_nNewerVersion = 0;
    std::string m_strNewerSource;
};
