#pragma once
#include <string>

#include "sdk/base/CallLog.h"

// The advertisement plug-in on the desktop: a simulator that behaves like
// the SDK. A cache request fills (or fails) after a latency; showing a
// full-screen placement takes the app to the background for a while, and a
// watched video reports its reward from the SDK's own thread. Settings come
// from `<save dir>/sim/sim.conf` (ads.*), the log goes to `<save dir>/sim/ads.log`.
namespace sdk::admob {

class Listener {
public:
    virtual ~Listener() = default;
    virtual void adViewDidReceiveAd(const std::string& name) { (void)name; }
    virtual void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) {
        (void)name;
        (void)message;
    }
    virtual void adViewWillPresentScreen(const std::string& name) { (void)name; }
    virtual void adViewDidDismissScreen(const std::string& name) { (void)name; }
    virtual void adViewWillDismissScreen(const std::string& name) { (void)name; }
    virtual void adViewWillLeaveApplication(const std::string& name) { (void)name; }
    // A rewarded video was watched to the end. Called on the SDK's thread.
    virtual void reward(const std::string& name, const std::string& currency, int amount) {
        (void)name;
        (void)currency;
        (void)amount;
    }
};

// Reads the settings and opens the log under the current save folder.
void init();
// Not owned; null unregisters.
void setListener(Listener* listener);
Listener* listener();

bool isAvailable(const std::string& name);
void cache(const std::string& name);
void show(const std::string& name);
void hide(const std::string& name);

// Simulator state and controls.
// The log's lines without their times: "cache rewarded", "fill rewarded",
// "show rewarded", "present rewarded", "reward rewarded coin 1", "dismiss rewarded".
CallLog& log();
bool isBannerShown();
// A placement loaded (or gone) at once, without a request.
void setAvailable(const std::string& name, bool available);
// Defaults, no listener, nothing loaded, the log emptied and closed; work
// still booked from before is ignored when it comes due.
void resetForTests();

}  // namespace sdk::admob
