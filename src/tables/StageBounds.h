#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

// The values a stage may hold, in one place: the stage reader clamps what it
// reads to them, the content lint refuses what lies outside them, and play
// adds to the counts knowing that no sum can overflow. Star scores need no
// bounds: 32-bit file values held in 64 bits, only ever compared.
namespace stagebounds {

struct Range {
    int32_t lo;
    int32_t hi;

    constexpr bool Holds(int64_t v) const { return v >= lo && v <= hi; }
    constexpr int32_t Clamp(int64_t v) const { return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi)); }
    // "1 to 999", for messages.
    std::string Text() const { return std::to_string(lo) + " to " + std::to_string(hi); }
};

inline constexpr Range kAny{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};

// The move counter shows three digits; a stage never needs more, and bonus
// time makes one shot per move left.
inline constexpr int32_t kMaxMoves = 999;
// A stage's move limit at difficulty 0 (the lint also wants it above 0).
inline constexpr Range kMoves{0, kMaxMoves};
// The moves left in play, whatever the difficulties, continues and bonuses add.
inline constexpr Range kMovesLeft{0, kMaxMoves};
// Six weights add up well inside an int.
inline constexpr Range kColorWeight{0, 10'000};
// Goals of one kind add up over every board and every goal line of a file.
inline constexpr Range kGoalCount{0, 99'999};
// A floor layer's strength; the goal set-up adds them over the board.
inline constexpr Range kDefence{0, 999};

// Moves left after adding n (a difficulty's extra moves, a continue, a bonus).
constexpr int32_t AddMoves(int32_t left, int64_t n) {
    return kMovesLeft.Clamp(static_cast<int64_t>(left) + n);
}

// A stage's stars: one for a clear and one for each of the two higher score thresholds.
inline constexpr Range kStars{0, 3};

// A board needs three colours to make a line; with fewer the refill matches for ever.
inline constexpr int kMinColors = 3;

}  // namespace stagebounds
