#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/AWDecode.h"

// Rows of weights read from a "List_Prob" file; row r belongs to setting type
// r. Shared by the tree and the mystery tables.
class AWWeightTable : public AWDecode {
public:
    // Where a draw cannot be made (no such row, a total of 0, r outside the
    // total) it lands here, the column of a normal piece in both tables.
    static constexpr int kNormalColumn = 0;

    // Reads the file at path the way the stage table reads stage files.
    bool Load(const std::string& path);
    // Rows from the plain JSON text; false on a parse error or a root that is
    // not an object. Entries that are not integers, or negative, weigh 0.
    bool LoadFromText(std::string_view text);
    bool Save() { return true; }

    int RowCount() const { return static_cast<int>(m_Rows.size()); }

    std::vector<std::vector<int32_t>> m_Rows;
    std::vector<int32_t> m_RowSizes;
    std::vector<int32_t> m_Totals;

protected:
    // Sum of the listed columns that the row has (every column when empty),
    // kept within int.
    static int32_t Sum(const std::vector<int32_t>& row, std::span<const int> columns);
    // Walks the listed columns (every column when empty) adding weights; the
    // first column whose running sum passes r answers.
    int Pick(int row, int32_t total, int r, std::span<const int> columns) const;
    // Pick with r drawn in [0, total) from the shared generator, or from the
    // seeded one on a stage with tutorial steps; nothing is drawn for total 0.
    int Draw(int row, int32_t total, bool seeded, std::span<const int> columns) const;
    // The total of a row; 0 when there is no such row.
    static int32_t TotalAt(const std::vector<int32_t>& totals, int row);
};
