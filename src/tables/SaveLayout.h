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
// bounds and the exact length those counts give (a newer version may carry
// more). Nothing is read into a record. On false why says what is wrong.
bool Check(std::string_view bytes, Shape& shape, std::string& why);

// What a file that fails Check still holds: its header, when every word of it
// is there in a version this game reads, and in each group the stage records
// that are whole before the first damage (the end of the bytes, or a count
// out of bounds, after which no group can be found). False when not even the
// header is there.
bool Salvage(std::string_view bytes, Shape& shape);

// The values a save holds within bounds, one rule each: gold, booster stock
// and the star total not negative, each group's progress within its stages
// (the game definition's counts), a stage record's stars and score stars 0 to
// 3 and its failure streak, plays, clears and failures not negative. A copy
// from the cloud that breaks one is refused; a local save is read with each
// such value moved to its nearest bound.
//
// The first value outside its bounds ("group 0 progress 0 is outside 1 to
// 130"); empty when there is none.
std::string FirstOutOfBounds(GameData& d);
// Moves every value outside its bounds to the nearest one and says so: the
// first ("... is outside 1 to 130, now 1") and how many more; empty when
// nothing moved.
std::string ClampToBounds(GameData& d);

// Check, and more for a copy that comes from elsewhere (the cloud): a version
// this game writes or converts (101 to 103) and every value within its bounds.
bool CheckCopy(std::string_view bytes, Shape& shape, std::string& why);

// Reads checked bytes into d: the header words their version has (the others
// keep their values), the progress, the counts and every stage record that d
// does not hold yet.
void Read(std::string_view bytes, const Shape& shape, GameData& d);
// Reads checked bytes into d as a whole: d's stage records become the file's, those it holds
// written over where they are (a new player's save read again allocates nothing).
void ReadWhole(std::string_view bytes, const Shape& shape, GameData& d);

// The current layout of d with the game definition's stage counts; stores a
// zero record under every id it writes that d lacks. fresh writes every record
// as zeros. False when a count is out of bounds.
bool Write(GameData& d, bool fresh, std::string& out);

// First stage id of a group (1, 10001, 10101, ...).
int32_t FirstStage(int group);

}  // namespace savelayout
