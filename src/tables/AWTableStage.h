#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <rapidjson/fwd.h>

#include "base/List.h"
#include "tables/AWDecode.h"
#include "tables/StageBounds.h"

// One floor layer of a cell.
struct PanelData {
    int32_t type = 0;  // PanelType
    int32_t defence = 0;
    int32_t value = 0;
    std::string addData;
};

// One goal.
struct MissionInfo {
    int32_t type = 0;  // MissionType
    int32_t kind = 0;  // MissionKind
    int32_t count = 0;
    int32_t startCount = 0;
};

// One hidden stone under the floor.
struct HiddenInfo {
    int32_t type = 0;
    int32_t rot = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// One board of a stage as its stage file describes it. Per-cell arrays are
// indexed column + row * 9; colour arrays run RED to ORANGE.
class AWTableStage : public AWDecode {
public:
    static constexpr int kCells = 81;
    static constexpr int kLines = 9;
    static constexpr int kColors = 6;

    // How the stage file stores a field; the table of fields drives both the
    // loader and the tools that print or write stage files.
    enum class Kind : uint8_t { Int, Int64, Bool, Ints, Bools, Names, Name, Panels, Missions, Hiddens };
    enum class Vocab : uint8_t { None, Panel, Block, Color, MissionType, MissionKind, Mystery, STree };
    struct Field {
        const char* key;
        Kind kind;
        Vocab vocab;
        int count;  // entries of an array field
        void* (*at)(AWTableStage&);
        // Integers outside it are read as its nearest end, and the lint refuses them.
        stagebounds::Range range = stagebounds::kAny;
    };
    // Every field in record order, by its stage-file key.
    static std::span<const Field> Fields();

    AWTableStage();
    ~AWTableStage() override;
    AWTableStage(const AWTableStage&) = delete;
    AWTableStage& operator=(const AWTableStage&) = delete;

    // Fills the record from the stage file at path; false when the file cannot
    // be read or its text is not a JSON object.
    bool Load(const std::string& path);
    // Fills the record from the plain JSON text of a stage file. Values outside
    // their bounds are clamped; clamped, when given, then says which. False
    // when the text is no JSON object, and why, when given, says so.
    bool LoadFromText(std::string_view text, std::string* clamped = nullptr, std::string* why = nullptr);
    // The game never writes a stage record.
    bool Save() { return true; }

    // Parses the way every stage and weight file is parsed (eng::json::parse):
    // UTF-8 from memory, a byte-order mark skipped, no recursion, a document
    // nested too deep refused, whatever follows the root value ignored. False
    // on a parse error or a root that is not an object; why, when given, then
    // says which in one line.
    static bool ParseDocument(std::string_view text, rapidjson::Document& doc, std::string* why = nullptr);

    // The colours a row of kColors weights brings: those weighing above 0.
    static int ColorsInPlay(const int32_t* weights);

    List<PanelData*> panels[kCells];
    int32_t items[kCells];
    int32_t colors[kCells];
    int32_t divide_index;
    int32_t divide_dir;
    bool defaultSpawnLine[kLines];
    bool foodSpawnLine[kLines];
    bool SpiralSpawnLine[kLines];
    bool DonutSpawnLine[kLines];
    bool TimeBombSpawnLine[kLines];
    bool MysterySpawnLine[kLines];
    bool ChameleonSpawnLine[kLines];
    bool KeySpawnLine[kLines];
    bool appearColor[kColors];
    int64_t scoreStar1;
    int64_t scoreStar2;
    int64_t scoreStar3;
    int32_t limit_Move;
    int32_t moves[3];
    int32_t hardProbability[kColors];
    int32_t normalProbability[kColors];
    int32_t easyProbability[kColors];
    int32_t dropDirections[kCells];
    int32_t missionType;
    bool isOrderNMission;
    bool isOrderSMission;
    bool isWaferMission;
    bool isFoodMission;
    bool isBearMission;
    bool isIceCreamMission;
    bool isJamMission;
    bool isStoneMission;
    bool isGodFaceMission;
    List<MissionInfo*> missionInfo;
    List<HiddenInfo*> hiddenInfo;
    int32_t food_MaxExist, food_Interval, food_SpawnCnt;
    int32_t Spiral_MinExist, Spiral_MaxExist, Spiral_Interval, Spiral_SpawnCnt;
    int32_t Donut_MinExist, Donut_MaxExist, Donut_Interval, Donut_SpawnCnt;
    int32_t TimeBomb_MinExist, TimeBomb_MaxExist, TimeBomb_Interval, TimeBomb_SpawnCnt;
    int32_t TimeBomb_FirstCount;
    int32_t Bear_MaxExist;
    int32_t Bear_Interval;
    int32_t IceCream_Interval;
    int32_t IceCreamCreator_Interval;
    int32_t Mystery_SettingType;
    int32_t Mystery_MinExist, Mystery_MaxExist, Mystery_Interval, Mystery_SpawnCnt;
    int32_t Chameleon_MinExist, Chameleon_MaxExist, Chameleon_Interval, Chameleon_SpawnCnt;
    int32_t Key_MinExist, Key_MaxExist, Key_Interval, Key_SpawnCnt;
    int32_t frogCount;
    int32_t S_Tree_SettingType;
    int32_t JewelTreeItem[4];
    int32_t JewelTreeItemColor[4];

private:
    void ReadRoot(const rapidjson::Value& root, std::string* clamped);
};
