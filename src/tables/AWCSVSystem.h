#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/AWGameDefine.h"
#include "base/DictionaryE.h"
#include "base/List.h"
#include "tables/AWDecode.h"

// The twelve CSV tables, by their number.
enum class eCSV_DataType : int {
    AchieveData = 0,
    LeaderData,
    RewardGold,
    LevelTarget,
    Howto,
    BasicText,
    SmallText,
    TutorialLevel,
    Setting,
    ScoreData,
    Fortune,
    Site,
};

// Loads the CSV tables once and answers cells by table, row id and column;
// also holds the typed records built from seven of the tables.
class AWCSVSystem : public AWDecode {
public:
    static constexpr int kTableCount = 12;
    static constexpr int kLanguageCount = 17;
    // The text column of each language, in language order.
    static constexpr std::array<const char*, kLanguageCount> kTextColumns = {
        "name_en", "name_kr", "name_jp", "name_de", "name_fr", "name_pt", "name_es", "name_it", "name_ru",
        "name_th", "name_in", "name_ms", "name_tw", "name_cn", "name_ar", "name_br", "name_tr"};

    using Row = std::unordered_map<std::string, std::string>;
    using RowList = std::vector<Row>;
    using Index = DictionaryE<int, int>;

    struct stHelp {
        int Index = 0;
        int type = 0;
        int no = 0;
        int text_height = 0;
        int text_color = 0;
        int gap = 0;
        int posY = 0;
    };
    struct stTutorial {
        int Index = 0;
        int level = 0;
        int next = 0;
        int act = 0;
        int target = 0;
        int level2 = 0;
        List<int> mask;
        int pivot = 0;
        int spine = 0;
    };
    struct stAchivement {
        int Index = 0;
        std::string ios_name;
        std::string id;
        std::string name_en;
        int type = 0;
        int clear_value = 0;
        int point = 0;
    };
    struct stLeaderboard {
        int Index = 0;
        std::string ios_name;
        std::string id;
        std::string name_en;
        int type = 0;
    };
    // The achievement families (stAchivement::type) and the leaderboards (their Index).
    static constexpr int kStageFamily = 1;      // main stages cleared
    static constexpr int kTotalStarFamily = 2;  // best stars over every stage
    static constexpr int kStreakFamily = 3;     // nothing reports it, and the save keeps no sent flags for it
    static constexpr int kScoreFamily = 4;      // best score of a play
    static constexpr int kScoreBoard = 1;
    static constexpr int kStageBoard = 2;
    static constexpr int kTotalStarBoard = 3;

    static AWCSVSystem* Instance();
    static void release();
    ~AWCSVSystem() override;

    // File name of a table under the asset root ("data/setting.aw").
    static const char* FilePath(eCSV_DataType table);
    // Whether getValue turns backslashes into line feeds for this table.
    static bool BackslashIsLineBreak(eCSV_DataType table) { return table != eCSV_DataType::SmallText; }

    // Loads all twelve tables and builds the typed records. A table whose file
    // is missing is logged once and stays empty.
    void Build();
    void Parse(const std::string& path, RowList& rows, Index& index);
    // The parser proper, over plain text.
    static void ParseText(std::string_view text, RowList& rows, Index& index);

    // The cell's text; "" when the table lacks the id or the column.
    std::string getValue(eCSV_DataType table, int id, std::string_view column) const;
    // The cell as stored, nullptr when absent.
    const std::string* FindCell(eCSV_DataType table, int id, std::string_view column) const;
    // What getValue answers for a stored cell of this table.
    static std::string CellText(eCSV_DataType table, std::string_view cell);

    static List<std::string> split_n(std::string_view text, const char* delimiters);
    static void Tokenize(std::string_view text, List<std::string>& tokens, const char* delimiters);
    static List<std::string> split(std::string_view text, const char* delimiters);
    // Leading blanks, optional sign, digits up to the first other byte; 0 when none.
    static int ToInt(std::string_view cell);

    // Typed records.
    void Update_treasure();
    void Update_help();
    void Update_score();
    void Update_tutorial();
    void Update_achivement();
    void Update_leaderboard();
    void Update_leveltarget();
    // The stage count of each group (main stages, side sets 1 to 5) that the
    // stage-target table's rows give.
    static void CountStages(const RowList& rows, int (&counts)[AWGameDefine::kStageModeCount]);
    // The same from the table's file alone, without building the other tables.
    static void ReadStageCounts(int (&counts)[AWGameDefine::kStageModeCount]);

    int get_score(int id);
    void GetTutorial(List<stTutorial*>& list, int level) const;
    bool IsTutorial(int level) const;
    void Clear();

    const RowList& Rows(eCSV_DataType table) const { return m_vecRows[static_cast<int>(table)]; }
    const Index& RowIndex(eCSV_DataType table) const { return m_mapIndex[static_cast<int>(table)]; }

    std::array<RowList, kTableCount> m_vecRows;
    std::array<Index, kTableCount> m_mapIndex;

    DictionaryE<int, int> m_mapRewardGold;
    DictionaryE<int, int> m_mapScore;
    DictionaryE<int, stHelp*> m_mapHelp;
    List<stTutorial*> m_ListTutorial;
    DictionaryE<int, stAchivement*> m_mapAchivement;
    List<stAchivement*> m_ListAchivement;
    DictionaryE<int, stLeaderboard*> m_mapLeaderboard;
    int m_nStageCount[AWGameDefine::kStageModeCount] = {};

private:
    AWCSVSystem() = default;
    static AWCSVSystem* m_pInstance;
};
