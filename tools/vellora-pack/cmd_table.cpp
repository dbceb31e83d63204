// table FILE --get ID COLUMN | --dump: a table as the game's parser sees it.
#include <cstdio>
#include <string>

#include "PackUtil.h"
#include "Registry.h"
#include "VelloraKeys.h"
#include "tables/AWCSVSystem.h"

namespace {

// Puts text in quotes and escapes what JSON forbids inside them; other bytes, UTF-8 among them, go
// through unchanged.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: a byte such as 0xC3 would be negative
                // there and count as a control character.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// The table of that file name, for its backslash rule; basic text otherwise.
eCSV_DataType TableOf(const pack::fs::path& file) {
    for (int t = 0; t < AWCSVSystem::kTableCount; ++t) {
        const auto table = static_cast<eCSV_DataType>(t);
        // Only the stem counts, so a .csv source and its packed .aw file find the same table.
        if (pack::fs::path(AWCSVSystem::FilePath(table)).stem() == file.stem()) return table;
    }
    return eCSV_DataType::BasicText;
}

// Parses the table once, then either dumps its rows or looks up one cell. The dump prints cells as
// parsed; only the lookup puts its cell through CellText, so --small-text changes nothing in a
// dump.
int Table(const pack::Args& input) {
    pack::Args args = input;
    const bool smallText = pack::TakeFlag(args, "--small-text");
    const bool dump = pack::TakeFlag(args, "--dump");
    // Searched after the flags are taken out, since an erase would invalidate the iterator.
    const auto get = std::find(args.begin(), args.end(), "--get");
    // The two sides are equal when both or neither are given.
    if (dump == (get != args.end()))
        return pack::UsageError("table", "give either --get ID COLUMN or --dump");
    std::string idText;
    std::string column;
    if (!dump) {
        // The flag and its two values must be the last three arguments: FILE --get 5 name passes,
        // while --get 5 name FILE has a distance of 4 and is refused.
        if (std::distance(get, args.end()) != 3)
            return pack::UsageError("table", "--get takes ID and COLUMN");
        idText = *(get + 1);
        column = *(get + 2);
        args.erase(get, args.end());
    }
    if (args.size() != 1) return pack::UsageError("table", "one FILE is needed");

    const pack::fs::path file = args[0];
    pack::Diagnostics diag;
    const auto bytes = pack::ReadFile(file);
    if (!bytes) {
        diag.error(file, 0, "cannot read the file");
        return pack::kContentError;
    }
    std::string why;
    // A plain .csv skips Unscramble and leaves why empty, so the damage test below lets it
    // through.
    const std::string text =
        file.extension() == ".csv"
            ? *bytes
            : AWDecode::Unscramble(vellora::kCsvKey, reinterpret_cast<const uint8_t*>(bytes->data()),
                                   bytes->size(), why);
    if (!why.empty()) {
        diag.error(file, 0, "damaged: " + why);
        return pack::kContentError;
    }

    AWCSVSystem::RowList rows;
    AWCSVSystem::Index index;
    AWCSVSystem::ParseText(text, rows, index);

    if (dump) {
        // The header line is split again because its order sets the order of the keys in each
        // object.
        const List<std::string> lines = AWCSVSystem::split_n(text, "\n");
        const List<std::string> columns =
            lines.empty() ? List<std::string>() : AWCSVSystem::split_n(lines[0], ";");
        for (const AWCSVSystem::Row& row : rows) {
            std::string out = "{";
            for (const std::string& name : columns) {
                auto cell = row.find(name);
                if (cell == row.end()) continue;
                // Anything longer than the opening brace means a pair is there already, so a
                // skipped column leaves no stray comma.
                if (out.size() > 1) out += ",";
                out += JsonString(name) + ":" + JsonString(cell->second);
            }
            std::printf("%s}\n", out.c_str());
        }
        return pack::kOk;
    }

    const eCSV_DataType table = smallText ? eCSV_DataType::SmallText : TableOf(file);
    const int id = AWCSVSystem::ToInt(idText);
    auto at = index.find(id);
    if (at == index.end()) {
        diag.error(file, 0, "no row " + idText);
        return pack::kContentError;
    }
    // index gives the row's position in rows, which need not equal the id.
    const AWCSVSystem::Row& row = rows[static_cast<std::size_t>(at->second)];
    auto cell = row.find(column);
    if (cell == row.end()) {
        diag.error(file, 0, "row " + idText + " has no column '" + column + "'");
        return pack::kContentError;
    }
    const std::string value = AWCSVSystem::CellText(table, cell->second);
    std::printf("%s\n", value.c_str());
    return pack::kOk;
}

}  // namespace

VELLORA_PACK_COMMAND("table", "table FILE (--get ID COLUMN [--small-text] | --dump)", Table);
