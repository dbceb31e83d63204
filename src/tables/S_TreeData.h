#pragma once
#include "tables/AWCommon.h"
#include "tables/AWWeightTable.h"

// The tree weight table: per S_TreeSettingType a row of weights over the
// pieces a tree panel gives.
class S_TreeData : public AWWeightTable {
public:
    static constexpr int kColumns = 15;

    struct Outcome {
        BlockType type;
        ColorType color;
    };

    // One total per row; a table without rows has none.
    void InitTotal();

    // The column a draw r in [0, total) gives for a setting type.
    int PickColumn(int settingType, int r) const;
    // Draws the column for a setting type.
    int DrawColumn(int settingType, bool seeded) const;
    // The piece a column stands for; columns past the table give a normal piece.
    static Outcome ColumnOutcome(int column);
};
