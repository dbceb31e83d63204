#pragma once
#include <set>
#include <string>

#include "sdk/base/CallLog.h"

// Stand-in for the advertisement plug-in: placements by name, a listener for
// its reports. It shows nothing; a placement is available only once a test
// (or a later simulation) says so.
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
    // A rewarded video was watched to the end.
    virtual void reward(const std::string& name, const std::string& currency, int amount) {
        (void)name;
        (void)currency;
        (void)amount;
    }
};

void init();
// Not owned; null unregisters.
void setListener(Listener* listener);
Listener* listener();

bool isAvailable(const std::string& name);
void cache(const std::string& name);
void show(const std::string& name);
void hide(const std::string& name);

// Stand-in controls.
CallLog& log();
void setAvailable(const std::string& name, bool available);
void resetForTests();

}  // namespace sdk::admob
