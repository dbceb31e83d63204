// Any text as a CSV table: parsing and lookups stay safe, every row's id is
// indexed, and the index points at the first row of that id.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tables/AWCSVSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AWCSVSystem* csv = AWCSVSystem::Instance();
    const int t = static_cast<int>(eCSV_DataType::BasicText);
    AWCSVSystem::RowList& rows = csv->m_vecRows[t];
    AWCSVSystem::Index& index = csv->m_mapIndex[t];
    AWCSVSystem::ParseText(text, rows, index);

    // Splits the header again the way the table is laid out, to learn the name of the first
    // column, which holds the id.
    const List<std::string> lines = AWCSVSystem::split_n(text, "\n");
    const List<std::string> columns =
        lines.empty() ? List<std::string>() : AWCSVSystem::split_n(lines[0], ";");
    // With id 7 in rows 0 and 2, the index must say 0: an entry of 2 would trap at row 0, being
    // greater than i.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto first = rows[i].find(columns.get(0));
        if (first == rows[i].end()) __builtin_trap();
        const int id = AWCSVSystem::ToInt(first->second);
        auto at = index.find(id);
        if (at == index.end() || at->second < 0 || static_cast<std::size_t>(at->second) > i) __builtin_trap();
        // The results are dropped, as a repeated id may answer from an earlier row; the lookups
        // only have to run without a fault.
        for (const auto& [column, cell] : rows[i])
            (void)csv->getValue(eCSV_DataType::BasicText, id, column);
        (void)csv->getValue(eCSV_DataType::SmallText, id, columns.get(0));
    }
    (void)AWCSVSystem::split(text, ";,");
    List<std::string> tokens;
    AWCSVSystem::Tokenize(text, tokens, "\n;");
    // Comes after the last use of csv, rows and index, which all belong to the instance.
    AWCSVSystem::release();
    return 0;
}
