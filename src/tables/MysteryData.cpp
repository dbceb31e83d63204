/*
 * Keeps two totals per weight row, one over the whole row and one over the belt columns, and hands
 * the matching total and column list to the inherited pick and draw. InitTotal has to run again
 * after the rows change.
 */
#include "tables/MysteryData.h"

namespace {

// An empty list stands for the whole row. The belt list is a static array, so the returned span
// stays valid.
std::span<const int> columnsFor(bool belt) {
    if (belt) return MysteryData::kBeltColumns;
    return {};
}

}  // namespace

void MysteryData::InitTotal() {
    m_Totals.clear();
    m_BeltTotals.clear();
    for (const auto& row : m_Rows) {
        m_Totals.push_back(Sum(row, {}));
        m_BeltTotals.push_back(Sum(row, kBeltColumns));
    }
}

int MysteryData::PickColumn(int settingType, int r, bool belt) const {
    // The total and the column list must come from the same choice of belt, or r could run past
    // the weights walked.
    return Pick(settingType, TotalAt(belt ? m_BeltTotals : m_Totals, settingType), r, columnsFor(belt));
}

int MysteryData::DrawColumn(int settingType, bool seeded, bool belt) const {
    return Draw(settingType, TotalAt(belt ? m_BeltTotals : m_Totals, settingType), seeded, columnsFor(belt));
}
