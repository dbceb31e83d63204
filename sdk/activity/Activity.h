#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/base/CallLog.h"

// The app's activity on the desktop: the share sheet (a trip to the
// background), web pages, e-mail and the reminder notifications the game
// schedules through the bridge. Settings come from `<save dir>/sim/sim.conf`
// (activity.*), the log goes to `<save dir>/sim/activity.log`.
namespace sdk::activity {

// A reminder waiting to fire.
struct Reminder {
    int id = 0;
    // The device's time of day in milliseconds when it fires.
    int64_t fireAtMillis = 0;
    std::string title;
    std::string message;
};

// Reads the settings, opens the log and takes the device's requests and the
// bridge's calls. The platform set-up calls it once the save folder is known.
void install();
void uninstall();

// By identifier.
std::vector<Reminder> pendingReminders();

// The log's lines without their times: "share shared", "open url https://...",
// "mail support@... subject < Vellora > Support Mail", "reminder set 0 at 1700086400000",
// "reminder cancel 0", "reminders clear".
CallLog& log();
// Uninstalls and forgets the reminders and the log.
void resetForTests();

}  // namespace sdk::activity
