#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One attempt of the automatic player at a stage, as `vellora --bot` prints it.
struct BotAttempt {
    enum class Result { Clear, Fail, Hang };

    int stage = 0;
    uint32_t seed = 0;
    Result result = Result::Fail;
    int reason = 0;  // the goals' failure reason; 0 for a clear or a hang
    int moves = 0;   // moves used
    int score = 0;
    int stars = 0;
    int64_t frames = 0;
};

// "stage <n> seed <s> result clear|fail|hang reason <r> moves <m> score <n> stars <k> frames <f>"
std::string FormatBotAttempt(const BotAttempt& attempt);
// The attempt of a line FormatBotAttempt wrote; none for any other line.
std::optional<BotAttempt> ParseBotAttempt(std::string_view line);

// The totals of a run.
struct BotTotals {
    int attempts = 0;
    int cleared = 0;
    int failed = 0;
    int hung = 0;
    int64_t moves = 0;
    int64_t frames = 0;

    void Add(const BotAttempt& attempt);
};

// "bot: <a> attempts <c> cleared <f> failed <h> hung <m> moves <w> s <m/s> moves/s <f/s> frames/s";
// the rates are 0 when no wall time passed.
std::string FormatBotSummary(const BotTotals& totals, double wallSeconds);
