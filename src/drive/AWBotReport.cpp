/*
 * Writes a bot attempt as one line of text, reads such a line back, and sums attempts into totals
 * for a closing summary line. Reading leans on writing: the scanned attempt is formatted again and
 * compared with the input, so the two formats must change together. The totals hold plain sums;
 * the wall time behind the rates comes from the caller.
 */
#include "drive/AWBotReport.h"

#include <cinttypes>
#include <cstdio>

namespace {

const char* ResultName(BotAttempt::Result result) {
    switch (result) {
        case BotAttempt::Result::Clear:
            return "clear";
        case BotAttempt::Result::Hang:
            return "hang";
        case BotAttempt::Result::Fail:
            break;
    }
    return "fail";
}

}  // namespace

std::string FormatBotAttempt(const BotAttempt& a) {
    // The widest values make 147 characters, so nothing is cut off; a new field has to fit as
    // well.
    char line[192];
    std::snprintf(line, sizeof line,
                  "stage %d seed %" PRIu32 " result %s reason %d moves %d score %d stars %d frames %" PRId64,
                  a.stage, a.seed, ResultName(a.result), a.reason, a.moves, a.score, a.stars, a.frames);
    return line;
}

std::optional<BotAttempt> ParseBotAttempt(std::string_view line) {
    const std::string text(line);
    BotAttempt a;
    char result[8] = {};
    int used = 0;
    // %n is not among the 8 conversions counted. It stores how far the scan got, so text after the
    // frame count fails the size test. %7s leaves the last byte of result for the terminator.
    if (std::sscanf(
            text.c_str(),
            "stage %d seed %" SCNu32 " result %7s reason %d moves %d score %d stars %d frames %" SCNd64 "%n",
            &a.stage, &a.seed, result, &a.reason, &a.moves, &a.score, &a.stars, &a.frames, &used) != 8 ||
        static_cast<size_t>(used) != text.size())
        return std::nullopt;
    const std::string_view name = result;
    if (name == "clear")
        a.result = BotAttempt::Result::Clear;
    else if (name == "fail")
        a.result = BotAttempt::Result::Fail;
    else if (name == "hang")
        a.result = BotAttempt::Result::Hang;
    else
        return std::nullopt;
    // Only the exact text the runner writes counts as an attempt line.
    if (FormatBotAttempt(a) != text) return std::nullopt;
    return a;
}

void BotTotals::Add(const BotAttempt& attempt) {
    ++attempts;
    if (attempt.result == BotAttempt::Result::Clear) ++cleared;
    if (attempt.result == BotAttempt::Result::Fail) ++failed;
    if (attempt.result == BotAttempt::Result::Hang) ++hung;
    // Moves and frames are added whatever the result, so hung attempts weigh in the rates too.
    moves += attempt.moves;
    frames += attempt.frames;
}

std::string FormatBotSummary(const BotTotals& t, double wallSeconds) {
    const double movesPerSecond = wallSeconds > 0 ? static_cast<double>(t.moves) / wallSeconds : 0.0;
    const double framesPerSecond = wallSeconds > 0 ? static_cast<double>(t.frames) / wallSeconds : 0.0;
    char line[256];
    std::snprintf(
        line, sizeof line,
        "bot: %d attempts %d cleared %d failed %d hung %" PRId64 " moves %.2f s %.1f moves/s %.1f frames/s",
        t.attempts, t.cleared, t.failed, t.hung, t.moves, wallSeconds, movesPerSecond, framesPerSecond);
    return line;
}
