/*
 * Draws a column from a row of weights, with a chance in proportion to each weight. LoadFromText
 * turns the JSON into rows; Draw then makes a random number and Pick walks the weights to turn it
 * into a column. Neither adds up the row itself: the total passed in has to be the Sum of the same
 * row over the same columns, or the chances shift.
 */
#include "tables/AWWeightTable.h"

#include <algorithm>
#include <climits>

#include <rapidjson/document.h>

#include "services/RandomSeed.h"
#include "tables/AWTableManager.h"
#include "tables/AWTableStage.h"

bool AWWeightTable::Load(const std::string& path) {
    std::string text;
    if (!AWTableManager::ReadText(path, text)) return false;
    return LoadFromText(text);
}

bool AWWeightTable::LoadFromText(std::string_view text) {
    rapidjson::Document doc;
    if (!AWTableStage::ParseDocument(text, doc)) return false;
    const rapidjson::Value& root = doc;  // const iterators compare without ambiguity
    auto list = root.FindMember("List_Prob");
    // A missing list still counts as loaded but adds no rows, and a table without rows answers
    // each draw with kNormalColumn.
    if (list == root.MemberEnd() || !list->value.IsArray()) return true;
    for (const rapidjson::Value& element : list->value.GetArray()) {
        // A row of the wrong type stays as an empty row, so later rows keep
        // their setting types.
        std::vector<int32_t> row;
        if (element.IsArray()) {
            row.reserve(element.Size());
            // A bad weight keeps its place as 0, so later columns do not shift: [5, -2, "x"] is
            // stored as 5, 0, 0.
            for (const rapidjson::Value& weight : element.GetArray())
                row.push_back(weight.IsInt() ? std::max(weight.GetInt(), 0) : 0);
        }
        m_RowSizes.push_back(static_cast<int32_t>(row.size()));
        m_Rows.push_back(std::move(row));
    }
    return true;
}

int32_t AWWeightTable::Sum(const std::vector<int32_t>& row, std::span<const int> columns) {
    // The sum runs in 64 bits, so large weights reach the cap below instead of overflowing.
    int64_t sum = 0;
    if (columns.empty()) {
        for (int32_t w : row)
            sum += w;
    } else {
        for (int c : columns)
            if (c < static_cast<int>(row.size())) sum += row[static_cast<std::size_t>(c)];
    }
    return static_cast<int32_t>(std::min<int64_t>(sum, INT_MAX));
}

// With weights 10, 0, 30 and total 40, r = 9 gives column 0, while r = 10 gives column 2, as the
// running sum goes 10, 10, 40. A weight of 0 never wins because it does not move the sum.
int AWWeightTable::Pick(int row, int32_t total, int r, std::span<const int> columns) const {
    if (row < 0 || row >= RowCount() || total <= 0 || r < 0 || r >= total) return kNormalColumn;
    const std::vector<int32_t>& weights = m_Rows[static_cast<std::size_t>(row)];
    int64_t running = 0;
    auto passes = [&](int c) {
        running += weights[static_cast<std::size_t>(c)];
        return r < running;
    };
    if (columns.empty()) {
        for (int c = 0; c < static_cast<int>(weights.size()); ++c)
            if (passes(c)) return c;
    } else {
        for (int c : columns)
            if (c < static_cast<int>(weights.size()) && passes(c)) return c;
    }
    return kNormalColumn;
}

int AWWeightTable::Draw(int row, int32_t total, bool seeded, std::span<const int> columns) const {
    // Total has to be checked before the modulo below, which would divide by zero.
    if (row < 0 || row >= RowCount() || total <= 0) return kNormalColumn;
    const int r = seeded ? static_cast<int>(RandomSeed::next() % total) : Random_Int(0, total);
    return Pick(row, total, r, columns);
}

int32_t AWWeightTable::TotalAt(const std::vector<int32_t>& totals, int row) {
    if (row < 0 || row >= static_cast<int>(totals.size())) return 0;
    return totals[static_cast<std::size_t>(row)];
}
