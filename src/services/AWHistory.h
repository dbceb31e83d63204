#pragma once
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/DictionaryE.h"
#include "base/List.h"

struct sHTClearData {
    int stage = 0;
    int id = 0;
    int score = 0;
    int moveLeft = 0;
    int stars = 0;
    std::string difficulty;
    std::string dummy[4];
};

struct sHTFailData {
    int stage = 0;
    int id = 0;
    int score = 0;
    std::string failReason;
    std::string missionLeft;
    std::string difficulty;
    std::string dummy[4];
};

// A tester's record of stage clears and failures, kept in two CSV files on
// external storage. The game definition switches it off at start-up; while
// off, every operation returns at once and no file is touched.
class AWHistory {
public:
    static constexpr const char* kClearFile = "clear_data.csv";
    static constexpr const char* kFailFile = "fail_data.csv";
    static constexpr const char* kPackageId = "com.vellora.app";
    static constexpr int kMissionKindCount = 42;  // kinds 0-41; 0 is no goal

    // Goals still needed per board of the stage in play, indexed by kind.
    using GoalsLeft = std::vector<std::array<int, kMissionKindCount>>;

    static AWHistory* Instance();
    static void release();

    void SetEnable(bool on) { m_bEnable = on; }
    // The board manager installs what a failure record reads of the stage in
    // play; without it a failure records no goals.
    void SetGoalsLeftSource(std::function<GoalsLeft()> source) { m_GoalsLeftSource = std::move(source); }

    void Load();
    void Save();
    void Load_ClearData();
    void Load_FailData();
    void Save_ClearData();
    void Save_FailData();
    // The files' text, read and written in memory; reading replaces the records.
    void ReadClearText(const std::string& text);
    void ReadFailText(const std::string& text);
    // In stage order, and by id within a stage.
    std::string ClearText();
    std::string FailText();

    void Add_ClearData(int stage, int score, int moveLeft, int stars, int difficulty);
    void Add_FailData(int stage, int score, int failReason, int difficulty);
    void Add_ClearData_Interior(int stage, int score, int moveLeft, int stars, const std::string& difficulty);
    void Add_FailData_Interior(int stage, int score, const std::string& failReason,
                               const std::string& missionLeft, const std::string& difficulty);

    static std::string GetString_Difficulty(int difficulty);
    static std::string GetString_Mission(int kind);
    static std::string GetString_FailReason(int reason);
    // "red 5 ; red 2 ; cake 3": by kind, then by board.
    static std::string GetString_MissionLeft(const GoalsLeft& boards);
    static int GetID_FromCurTime();
    // The app's files folder on external storage; "" when the activity cannot say.
    static std::string getExternStoragePath();
    static List<std::string> split_n(const std::string& text, const char* separators);

    void Clear();
    void Save_GuidePath() {}
    void Test();

    const DictionaryE<int, List<sHTClearData>>& ClearData() const { return m_mapClear; }
    const DictionaryE<int, List<sHTFailData>>& FailData() const { return m_mapFail; }

private:
    AWHistory() = default;

    static AWHistory* m_pInstance;

    bool m_bEnable = true;
    DictionaryE<int, List<sHTClearData>> m_mapClear;
    DictionaryE<int, List<sHTFailData>> m_mapFail;
    std::function<GoalsLeft()> m_GoalsLeftSource;
};
