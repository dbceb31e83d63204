/*
 * Holds the text-to-value tables for the seven stage enumerations and copies them into the
 * dictionaries that name lookups search. The tables are compile-time arrays handed out as spans,
 * so they can be read without an AWCommon, while the dictionaries belong to the one shared
 * AWCommon object. That object is made empty on first use: Instance and then Start must run before
 * a lookup can find a name. Clear empties the dictionaries but keeps the object; release destroys
 * both.
 */
#include "tables/AWCommon.h"

namespace {

using P = PanelType;
// The strings are lookup keys compared exactly, so their odd spellings must stay: were
// Creator_Sprial spelled differently here, that name in a stage file would miss and come back as
// 0. An enumerator added to PanelType needs a row here too, or neither a lookup nor VocabName will
// know it.
constexpr VocabEntry<PanelType> kPanel[] = {
    {"JellyBearStart", P::JellyBearStart},
    {"FoodArrive", P::FoodArrive},
    {"DropDir", P::DropDir},
    {"Warp_Out", P::Warp_Out},
    {"Warp_In", P::Warp_In},
    {"Creator_Key_TimeBomb", P::Creator_Key_TimeBomb},
    {"Creator_Key_Food", P::Creator_Key_Food},
    {"Creator_Key", P::Creator_Key},
    {"Creator_Sprial_TimeBomb", P::Creator_Sprial_TimeBomb},
    {"Creator_Food_TimeBomb", P::Creator_Food_TimeBomb},
    {"Creator_Food_Sprial", P::Creator_Food_Sprial},
    {"Creator_TimeBomb", P::Creator_TimeBomb},
    {"Creator_Sprial", P::Creator_Sprial},
    {"Creator_Food", P::Creator_Food},
    {"Indirect_Cage", P::Indirect_Cage},
    {"Bottle_Cage", P::Bottle_Cage},
    {"Ice_Cage", P::Ice_Cage},
    {"Lolly_Cage", P::Lolly_Cage},
    {"Fixed_Block", P::Fixed_Block},
    {"Bread_Block", P::Bread_Block},
    {"IceCream_Creator", P::IceCream_Creator},
    {"IceCream_Block", P::IceCream_Block},
    {"ConveyerBelt", P::ConveyerBelt},
    {"Cake_A", P::Cake_A},
    {"Cake_B", P::Cake_B},
    {"Cake_C", P::Cake_C},
    {"Cake_D", P::Cake_D},
    {"Cracker", P::Cracker},
    {"S_Tree", P::S_Tree},
    {"MagicColor", P::MagicColor},
    {"Ring", P::Ring},
    {"JewelTree_A", P::JewelTree_A},
    {"JewelTree_B", P::JewelTree_B},
    {"JewelTree_C", P::JewelTree_C},
    {"JewelTree_D", P::JewelTree_D},
    {"Wafer_floor", P::Wafer_floor},
    {"Jam", P::Jam},
    {"Stone_01", P::Stone_01},
    {"Stone_02", P::Stone_02},
    {"Stone_03", P::Stone_03},
    {"Creator_Empty", P::Creator_Empty},
    {"Default_Full", P::Default_Full},
    {"Default_Empty", P::Default_Empty},
};

using B = BlockType;
// Each enumeration has its own table because names recur with other numbers: None is -1 here but 0
// among the colours, and Normal is 0 here but 2 in S_TreeSettingType.
constexpr VocabEntry<BlockType> kBlock[] = {
    {"None", B::None},
    {"Normal", B::Normal},
    {"Line_X", B::Line_X},
    {"Line_Y", B::Line_Y},
    {"Line_C", B::Line_C},
    {"Bomb", B::Bomb},
    {"Rainbow", B::Rainbow},
    {"CondItem_Last", B::CondItem_Last},
    {"Donut", B::Donut},
    {"Spiral", B::Spiral},
    {"JellyBear", B::JellyBear},
    {"TimeBomb", B::TimeBomb},
    {"Mystery", B::Mystery},
    {"Chameleon", B::Chameleon},
    {"JellyMon", B::JellyMon},
    {"Ghost", B::Ghost},
    {"Key", B::Key},
    {"BonusCross", B::BonusCross},
    {"BonusBom", B::BonusBom},
    {"Misson_Food1", B::Misson_Food1},
    {"Misson_Food2", B::Misson_Food2},
    {"Misson_Food3", B::Misson_Food3},
    {"Misson_Food4", B::Misson_Food4},
    {"Misson_Food5", B::Misson_Food5},
    {"Misson_Food6", B::Misson_Food6},
};

using C = ColorType;
// Case counts in these keys: RED is found here, while Red belongs to the MissionKind table and
// would give None from a colour lookup.
constexpr VocabEntry<ColorType> kColor[] = {
    {"None", C::None}, {"RED", C::RED},       {"YELLOW", C::YELLOW}, {"GREEN", C::GREEN},
    {"BLUE", C::BLUE}, {"PURPLE", C::PURPLE}, {"ORANGE", C::ORANGE}, {"Rnd", C::Rnd},
};

using MT = MissionType;
constexpr VocabEntry<MissionType> kMissionType[] = {
    {"OrderN", MT::OrderN}, {"OrderS", MT::OrderS},     {"Wafer", MT::Wafer}, {"Food", MT::Food},
    {"Bear", MT::Bear},     {"IceCream", MT::IceCream}, {"Jam", MT::Jam},     {"Rock", MT::Rock},
    {"Cheese", MT::Cheese}, {"Shield", MT::Shield},     {"Cage", MT::Cage},   {"Ice", MT::Ice},
    {"Cake", MT::Cake},     {"Hidden", MT::Hidden},
};

using MK = MissionKind;
// Shares names such as Wafer, Jam and Cake with kMissionType under different values: Wafer is 2 as
// a type and 30 as a kind.
constexpr VocabEntry<MissionKind> kMissionKind[] = {
    {"OrderN", MK::OrderN},
    {"Red", MK::Red},
    {"Yellow", MK::Yellow},
    {"Green", MK::Green},
    {"Blue", MK::Blue},
    {"Purple", MK::Purple},
    {"Orange", MK::Orange},
    {"Donut", MK::Donut},
    {"Spiral", MK::Spiral},
    {"Bread", MK::Bread},
    {"LollyCage", MK::LollyCage},
    {"IceCage", MK::IceCage},
    {"Cracker", MK::Cracker},
    {"Bottle", MK::Bottle},
    {"S_Tree", MK::S_Tree},
    {"Line", MK::Line},
    {"Line_Line", MK::Line_Line},
    {"Cross", MK::Cross},
    {"Cross_Line", MK::Cross_Line},
    {"Cross_Cros", MK::Cross_Cros},
    {"Bomb", MK::Bomb},
    {"Bomb_Line", MK::Bomb_Line},
    {"Bomb_Cross", MK::Bomb_Cross},
    {"Bomb_Bomb", MK::Bomb_Bomb},
    {"Rainbow", MK::Rainbow},
    {"Rainbow_Line", MK::Rainbow_Line},
    {"Rainbow_Cross", MK::Rainbow_Cross},
    {"Rainbow_Bomb", MK::Rainbow_Bomb},
    {"Rainbow_Rainbow", MK::Rainbow_Rainbow},
    {"TimeBomb", MK::TimeBomb},
    {"Wafer", MK::Wafer},
    {"StrawberryCake", MK::StrawberryCake},
    {"ChocolatePiece", MK::ChocolatePiece},
    {"MintCake", MK::MintCake},
    {"Parfait", MK::Parfait},
    {"WhiteCake", MK::WhiteCake},
    {"Hamburger", MK::Hamburger},
    {"Bear", MK::Bear},
    {"IceCream", MK::IceCream},
    {"Jam", MK::Jam},
    {"Hidden", MK::Hidden},
    {"Cake", MK::Cake},
};

using MS = MysterySettingType;
constexpr VocabEntry<MysterySettingType> kMystery[] = {
    {"Mystery_Basic", MS::Mystery_Basic},       {"Mystery_Easy", MS::Mystery_Easy},
    {"Mystery_Normal", MS::Mystery_Normal},     {"Mystery_Hard", MS::Mystery_Hard},
    {"Mystery_Candy", MS::Mystery_Candy},       {"Mystery_Special", MS::Mystery_Special},
    {"Mystery_Icecream", MS::Mystery_Icecream}, {"Mystery_IceCreamCreator", MS::Mystery_IceCreamCreator},
    {"Mystery_Bear", MS::Mystery_Bear},         {"Mystery_Last_Test", MS::Mystery_Last_Test},
};

using TS = S_TreeSettingType;
constexpr VocabEntry<S_TreeSettingType> kTree[] = {
    {"Basic", TS::Basic}, {"Easy", TS::Easy},           {"Normal", TS::Normal},
    {"Hard", TS::Hard},   {"Last_Test", TS::Last_Test},
};

// E is deduced from both arguments, so pairing a dictionary with the table of another enumeration
// fails to compile. Deduction does not turn an array into a span, so Start has to pass the results
// of the accessor functions and not the arrays themselves.
template <typename E>
void Fill(DictionaryE<std::string, E, std::less<>>& dic, std::span<const VocabEntry<E>> table) {
    for (const auto& entry : table)
        dic.Add(entry.name, entry.value);
}

}  // namespace

// The span points at a static array and copies nothing; it stays valid before Start and after
// release alike.
std::span<const VocabEntry<PanelType>> PanelTypeNames() { return kPanel; }
std::span<const VocabEntry<BlockType>> BlockTypeNames() { return kBlock; }
std::span<const VocabEntry<ColorType>> ColorTypeNames() { return kColor; }
std::span<const VocabEntry<MissionType>> MissionTypeNames() { return kMissionType; }
std::span<const VocabEntry<MissionKind>> MissionKindNames() { return kMissionKind; }
std::span<const VocabEntry<MysterySettingType>> MysterySettingTypeNames() { return kMystery; }
std::span<const VocabEntry<S_TreeSettingType>> S_TreeSettingTypeNames() { return kTree; }

AWCommon* AWCommon::m_pInstance = nullptr;

AWCommon* AWCommon::Instance() {
    if (!m_pInstance) m_pInstance = new AWCommon();
    return m_pInstance;
}

void AWCommon::release() {
    // Deleting a null pointer does nothing, so release may run before Instance or twice in a row.
    delete m_pInstance;
    // Without this reset Instance would hand out the deleted object. With it, the next Instance
    // call builds a new, empty one that needs Start again; pointers taken earlier are no longer
    // valid.
    m_pInstance = nullptr;
}

// Adds to what the dictionaries already hold and does not empty them, so Clear comes first when
// they are to be filled afresh.
void AWCommon::Start() {
    Fill(m_dicPanelType, PanelTypeNames());
    Fill(m_dicBlockType, BlockTypeNames());
    Fill(m_dicColorType, ColorTypeNames());
    Fill(m_dicMissionType, MissionTypeNames());
    Fill(m_dicMissionKind, MissionKindNames());
    Fill(m_dicMysterySettingType, MysterySettingTypeNames());
    Fill(m_dicS_TreeSettingType, S_TreeSettingTypeNames());
}

// Must name each dictionary that Start fills; one left out would keep its old entries through a
// refill. Lookups may still be called afterwards and answer 0 until Start runs again.
void AWCommon::Clear() {
    m_dicPanelType.clear();
    m_dicBlockType.clear();
    m_dicColorType.clear();
    m_dicMissionType.clear();
    m_dicMissionKind.clear();
    m_dicMysterySettingType.clear();
    m_dicS_TreeSettingType.clear();
}
