/*
 * Reads and writes whole files in binary mode and picks keys and options out of command-line text.
 * Failures come back as nullopt, false or an empty string, and the message is left to the caller.
 * WriteFileIfChanged goes through ReadFile first, to compare the old bytes with the new ones.
 */
#include "PackUtil.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "VelloraKeys.h"

namespace pack {

std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileIfChanged(const fs::path& path, std::string_view bytes) {
    if (const auto old = ReadFile(path); old && *old == bytes) return true;
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // close flushes what is still buffered, so a late write error shows in the state returned
    // below.
    out.close();
    return static_cast<bool>(out);
}

std::string ResolveKey(std::string_view text) {
    if (text == "csv") return vellora::kCsvKey;
    if (text == "stage") return vellora::kStageKey;
    // all_of is true for an empty range, so empty text needs its own test.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return {};
    return std::string(text);
}

// An absent flag also answers true, with value left as it was, so callers that need the option
// must test value too. --key csv a leaves only a.
bool TakeOption(std::vector<std::string>& args, const std::string& flag, std::optional<std::string>& value) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end()) return true;
    if (std::next(it) == args.end()) return false;
    value = *std::next(it);
    args.erase(it, std::next(it, 2));
    return true;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

}  // namespace pack
