#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File and key helpers shared by the subcommands.
namespace pack {

namespace fs = std::filesystem;

std::optional<std::string> ReadFile(const fs::path& path);
// Creates parent folders; leaves an identical file untouched so its time stays.
bool WriteFileIfChanged(const fs::path& path, std::string_view bytes);

// "csv" and "stage" are the build's keys; any other run of lowercase letters
// is a literal key. Empty when the text is neither.
std::string ResolveKey(std::string_view text);

// Takes "--name value" out of args; false when the flag is there without a value.
bool TakeOption(std::vector<std::string>& args, const std::string& flag, std::optional<std::string>& value);
bool TakeFlag(std::vector<std::string>& args, const std::string& flag);

}  // namespace pack
