#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AWBotReport.h"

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
// each with its own save folder). Each worker is given the next stage, in the order
// asked for, whenever it asks, so that workers on quick stages take more of them.
// Their lines, read through pipes, are printed in the order the stages were asked
// for, with the attempts added to totals. Returns 1 when an attempt hung, a worker
// failed, a stage was left unplayed or a stop was asked for (passed on to the
// workers), else 0.
int AWRunBotWorkers(const LaunchOptions& options, const std::function<bool()>& stopRequested,
                    BotTotals& totals, const AWBotPoolIO& io = {});

// A worker's side: asks on stdout and reads its next stage list (as `--stages`
// takes it) from a line of stdin. False at the end of the input, and false with
// why set for a line that is no stage list.
bool AWNextWorkerStages(std::vector<int>& stages, std::string& why);
