/*
 * Defines the enumerations that give stage names their numbers, the name and value pair, and the
 * object that looks names up. Going in, a name passes through a Get method and Find to its
 * dictionary and comes out as an enumerator; going back, VocabName scans a table for the value and
 * needs no AWCommon. The numbers matter outside this header, since stage records keep plain
 * integers that are compared with the cast enumerators.
 */
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "base/DictionaryE.h"

// The stage-data vocabulary: the enumerations that the stage files name by
// text, and the name tables that AWCommon turns into its dictionaries. Names
// are written exactly as the stage files spell them.

enum class PanelType : int {
    // The numbers are sparse and partly negative, so they can't index an array, and none is 0: the
    // 0 that a failed lookup returns matches no PanelType enumerator.
    JellyBearStart = -121,
    FoodArrive = -120,
    DropDir = -34,
    Warp_Out = -31,
    Warp_In = -30,
    Creator_Key_TimeBomb = -28,
    Creator_Key_Food = -27,
    Creator_Key = -26,
    Creator_Sprial_TimeBomb = -25,
    Creator_Food_TimeBomb = -24,
    Creator_Food_Sprial = -23,
    Creator_TimeBomb = -22,
    Creator_Sprial = -21,
    Creator_Food = -20,
    Indirect_Cage = -13,
    Bottle_Cage = -12,
    Ice_Cage = -11,
    Lolly_Cage = -10,
    Fixed_Block = 19,
    Bread_Block = 20,
    IceCream_Creator = 21,
    IceCream_Block = 22,
    ConveyerBelt = 23,
    Cake_A = 24,
    Cake_B = 25,
    Cake_C = 26,
    Cake_D = 27,
    Cracker = 28,
    S_Tree = 29,
    MagicColor = 30,
    Ring = 31,
    JewelTree_A = 32,
    JewelTree_B = 33,
    JewelTree_C = 34,
    JewelTree_D = 35,
    Wafer_floor = 80,
    Jam = 81,
    Stone_01 = 82,
    Stone_02 = 83,
    Stone_03 = 84,
    Creator_Empty = 90,
    Default_Full = 100,
    Default_Empty = 101,
};

enum class BlockType : int {
    // None is -1, so a failed lookup, which gives 0, reads as Normal and not as None.
    None = -1,
    Normal = 0,
    Line_X = 1,
    Line_Y = 2,
    Line_C = 3,
    Bomb = 4,
    Rainbow = 5,
    CondItem_Last = 6,
    Donut = 20,
    Spiral = 21,
    JellyBear = 22,
    TimeBomb = 23,
    Mystery = 30,
    Chameleon = 31,
    JellyMon = 35,
    Ghost = 36,
    Key = 40,
    BonusCross = 90,
    BonusBom = 91,
    Misson_Food1 = 100,
    Misson_Food2 = 101,
    Misson_Food3 = 102,
    Misson_Food4 = 103,
    Misson_Food5 = 104,
    Misson_Food6 = 105,
};

// Counts up from 0, so RED is 1 and Rnd is 7. The six colours carry the same numbers, 1 to 6, in
// MissionKind.
enum class ColorType : int { None = 0, RED, YELLOW, GREEN, BLUE, PURPLE, ORANGE, Rnd };

enum class MissionType : int {
    OrderN = 0,
    OrderS,
    Wafer,
    Food,
    Bear,
    IceCream,
    Jam,
    Rock,
    Cheese,
    Shield,
    Cage,
    Ice,
    Cake,
    Hidden,
};

// Numbers follow from position: Donut is 7, TimeBomb 29, Cake 41. An entry inserted in the middle
// shifts those after it, so code or data holding the old integers would then name other kinds.
enum class MissionKind : int {
    OrderN = 0,
    Red,
    Yellow,
    Green,
    Blue,
    Purple,
    Orange,
    Donut,
    Spiral,
    Bread,
    LollyCage,
    IceCage,
    Cracker,
    Bottle,
    S_Tree,
    Line,
    Line_Line,
    Cross,
    Cross_Line,
    Cross_Cros,
    Bomb,
    Bomb_Line,
    Bomb_Cross,
    Bomb_Bomb,
    Rainbow,
    Rainbow_Line,
    Rainbow_Cross,
    Rainbow_Bomb,
    Rainbow_Rainbow,
    TimeBomb,
    Wafer,
    StrawberryCake,
    ChocolatePiece,
    MintCake,
    Parfait,
    WhiteCake,
    Hamburger,
    Bear,
    IceCream,
    Jam,
    Hidden,
    Cake,
};

enum class MysterySettingType : int {
    Mystery_Basic = 0,
    Mystery_Easy,
    Mystery_Normal,
    Mystery_Hard,
    Mystery_Candy,
    Mystery_Special,
    Mystery_Icecream,
    Mystery_IceCreamCreator,
    Mystery_Bear,
    Mystery_Last_Test,
};

enum class S_TreeSettingType : int { Basic = 0, Easy, Normal, Hard, Last_Test };

template <typename E>
struct VocabEntry {
    // Points at a string literal in the tables, so nobody frees it and it outlives the AWCommon
    // object.
    const char* name;
    E value;
};

// The complete name tables, in declaration order of their enumerations.
std::span<const VocabEntry<PanelType>> PanelTypeNames();
std::span<const VocabEntry<BlockType>> BlockTypeNames();
std::span<const VocabEntry<ColorType>> ColorTypeNames();
std::span<const VocabEntry<MissionType>> MissionTypeNames();
std::span<const VocabEntry<MissionKind>> MissionKindNames();
std::span<const VocabEntry<MysterySettingType>> MysterySettingTypeNames();
std::span<const VocabEntry<S_TreeSettingType>> S_TreeSettingTypeNames();

// The name of a value; nullptr when the table has none (for tools and logs).
template <typename E>
const char* VocabName(std::span<const VocabEntry<E>> table, E value) {
    // A linear scan in which the first match wins. For panels, -34 gives DropDir and 34 gives
    // JewelTree_C, while 0 runs through the whole table without a match.
    for (const auto& entry : table)
        if (entry.value == value) return entry.name;
    // Callers must test for this before building a std::string from the result.
    return nullptr;
}

// Turns the names of the stage files into enumeration values. Only the stage
// parser reads it.
class AWCommon {
public:
    // Creates the object on the first call. The class keeps ownership, so callers end its life
    // through release and don't delete the pointer.
    static AWCommon* Instance();
    static void release();

    // Fills the seven dictionaries from the name tables.
    void Start();
    void Clear();

    // Lookups answer 0 for a name the vocabulary lacks and never insert it.
    PanelType GetPanelType(std::string_view name) const { return Find(m_dicPanelType, name); }
    BlockType GetBlockType(std::string_view name) const { return Find(m_dicBlockType, name); }
    ColorType GetColorType(std::string_view name) const { return Find(m_dicColorType, name); }
    // A miss reads as OrderN here, and in the lookups below as OrderN, Mystery_Basic or Basic, so
    // a misspelled name can't be told from a real one by the result.
    MissionType GetMissionType(std::string_view name) const { return Find(m_dicMissionType, name); }
    MissionKind GetMissionKind(std::string_view name) const { return Find(m_dicMissionKind, name); }
    MysterySettingType GetMysterySettingType(std::string_view name) const {
        return Find(m_dicMysterySettingType, name);
    }
    S_TreeSettingType GetS_TreeSettingType(std::string_view name) const {
        return Find(m_dicS_TreeSettingType, name);
    }

    // With std::less<> a std::string key is compared with a string_view directly, so Find needs no
    // temporary string for each lookup.
    DictionaryE<std::string, PanelType, std::less<>> m_dicPanelType;
    DictionaryE<std::string, BlockType, std::less<>> m_dicBlockType;
    DictionaryE<std::string, ColorType, std::less<>> m_dicColorType;
    DictionaryE<std::string, MissionType, std::less<>> m_dicMissionType;
    DictionaryE<std::string, MissionKind, std::less<>> m_dicMissionKind;
    DictionaryE<std::string, MysterySettingType, std::less<>> m_dicMysterySettingType;
    DictionaryE<std::string, S_TreeSettingType, std::less<>> m_dicS_TreeSettingType;

private:
    template <typename E>
    static E Find(const DictionaryE<std::string, E, std::less<>>& dic, std::string_view name) {
        auto it = dic.find(name);
        return it == dic.end() ? E{} : it->second;
    }

    // Null until Instance first runs, and again after release.
    static AWCommon* m_pInstance;
};
