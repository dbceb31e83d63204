/*
 * Turns a setting type into a column by weight, through the inherited pick and draw, and a column
 * into a piece through a fixed table. InitTotal has to run again after the rows change, since both
 * ways of choosing a column use its totals.
 */
#include "tables/S_TreeData.h"

namespace {

using B = BlockType;
using C = ColorType;

// Indexed by column, so the order must match the weight columns: column 0 gives a normal piece of
// random colour, column 5 a rainbow without one.
constexpr S_TreeData::Outcome kOutcomes[S_TreeData::kColumns] = {
    {B::Normal, C::Rnd},    {B::Line_X, C::Rnd},   {B::Line_Y, C::Rnd},  {B::Line_C, C::Rnd},
    {B::Bomb, C::Rnd},      {B::Rainbow, C::None}, {B::Donut, C::None},  {B::Spiral, C::None},
    {B::JellyBear, C::Rnd}, {B::TimeBomb, C::Rnd}, {B::Mystery, C::Rnd}, {B::Chameleon, C::Rnd},
    {B::JellyMon, C::Rnd},  {B::Ghost, C::None},   {B::Key, C::Rnd},
};

}  // namespace

void S_TreeData::InitTotal() {
    m_Totals.clear();
    for (const auto& row : m_Rows)
        m_Totals.push_back(Sum(row, {}));
}

int S_TreeData::PickColumn(int settingType, int r) const {
    return Pick(settingType, TotalAt(m_Totals, settingType), r, {});
}

int S_TreeData::DrawColumn(int settingType, bool seeded) const {
    return Draw(settingType, TotalAt(m_Totals, settingType), seeded, {});
}

S_TreeData::Outcome S_TreeData::ColumnOutcome(int column) {
    // Both ends are checked, so -1 and 15 fall back to the normal column instead of reading
    // outside the table.
    if (column < 0 || column >= kColumns) return kOutcomes[kNormalColumn];
    return kOutcomes[column];
}
