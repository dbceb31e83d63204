#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drive/AWBotReport.h"

struct LaunchOptions;

// A worker's request for its next stage list, on a line of its own.
inline constexpr std::string_view kBotWorkerAsk = "bot: next";

// Where the pool's workers come from and where its lines go: tests put a stand-in worker here.
struct AWBotPoolIO {
    // Empty: `vellora-headless` beside this executable, which starts without loading
    // any of SDL's libraries, or else this executable itself.
    std::string worker;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// `vellora --bot --jobs N`: N worker processes (the worker program with `--stages -`,
// each with its own save folder). Each worker is given the next attempt (a stage and
// a seed, in the order asked for) whenever it asks, so that the work spreads evenly
// down to the last attempt. Their lines, read through pipes, are printed in the order
// one process would print them, with the attempts added to totals. Returns 1 when an
// attempt hung, a worker failed, an attempt was left unplayed or a stop was asked for
// (passed on to the workers), else 0.
int AWRunBotWorkers(const LaunchOptions& options, const std::function<bool()>& stopRequested,
                    BotTotals& totals, const AWBotPoolIO& io = {});

// One line of a worker's input: a stage list as `--stages` takes it, each stage played
// with every seed, or with " seed N" after it, with that seed only.
struct AWBotWork {
    std::vector<int> stages;
    uint32_t seed = 0;  // 0 for every seed
};

// A worker's side: asks on stdout and reads its next work from a line of stdin. False at
// the end of the input, and false with why set for a line that is no work.
bool AWNextWorkerWork(AWBotWork& work, std::string& why);
// One such line; false with why set when it is none.
bool ParseBotWork(std::string_view line, AWBotWork& work, std::string& why);
// The line ParseBotWork reads as this work.
std::string FormatBotWork(const AWBotWork& work);
