#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class GameData;

// The byte layout of the save file: little-endian 32-bit words, a header of
// single values, then per stage group a count and that many 32-byte records.
// Versions 101 and 102 lack parts of the header; 104 and above are read as 103.
namespace savelayout {

inline constexpr int32_t kVersion = 103;
inline constexpr int32_t kOldestVersion = 101;
inline constexpr int32_t kMaxMainCount = 9999;
inline constexpr int32_t kMaxSideCount = 99;

struct Shape {
    int32_t version = 0;
    std::array<int32_t, 6> counts{};
};

// Bytes of the header (version word included) in a file of this version.
std::size_t HeaderSize(int32_t version);
// Bytes of a current file with these stage counts.
std::size_t FileSize(const std::array<int32_t, 6>& counts);

// Checks that bytes are one whole save file: a known version, counts within
// bounds, the exact length those counts give (a newer version may carry more),
// gold and booster stock not negative. Nothing is read into a record. On false
// why says what is wrong.
bool Check(std::string_view bytes, Shape& shape, std::string& why);

// Check, and more for a copy that comes from elsewhere (the cloud): a version
// this game writes or converts (101 to 103), the star total not negative and
// every group's progress within the game definition's stage counts.
bool CheckCopy(std::string_view bytes, Shape& shape, std::string& why);

// Reads checked bytes into d: the header words their version has (the others
// keep their values), the progress, the counts and every stage record that d
// does not hold yet.
void Read(std::string_view bytes, const Shape& shape, GameData& d);

// The current layout of d with the game definition's stage counts; stores a
// zero record under every id it writes that d lacks. fresh writes every record
// as zeros. False when a count is out of bounds.
bool Write(GameData& d, bool fresh, std::string& out);

// First stage id of a group (1, 10001, 10101, ...).
int32_t FirstStage(int group);

}  // namespace savelayout
