#pragma once
#include <span>

#include "tables/AWWeightTable.h"

// The mystery weight table: per MysterySettingType a row of weights over what
// a mystery piece turns into (column meanings belong to the cell's change).
class MysteryData : public AWWeightTable {
public:
    static constexpr int kColumns = 21;
    // The columns whose outcome is a piece alone: all a piece on a conveyor
    // belt may turn into.
    static constexpr int kBeltColumns[] = {0, 1, 2, 3, 4, 16, 17, 18, 20};

    // One total and one belt total per row.
    void InitTotal();

    // The column a draw r in [0, total) gives; on a belt cell r runs below the
    // belt total and only the belt columns are walked.
    int PickColumn(int settingType, int r, bool belt) const;
    int DrawColumn(int settingType, bool seeded, bool belt) const;

    std::vector<int32_t> m_BeltTotals;
};
