#pragma once
#include <functional>

#include "app/AWBotReport.h"

struct LaunchOptions;

// `vellora --bot --jobs N`: the stages dealt in turn to N worker processes (this
// executable again, each with its own save folder), their lines read through
// pipes and printed in the order the stages were asked for, with the attempts
// added to totals. Returns 1 when an attempt hung, a worker failed or a stop
// was asked for (passed on to the workers), else 0.
int AWRunBotWorkers(const LaunchOptions& options, const std::function<bool()>& stopRequested,
                    BotTotals& totals);
