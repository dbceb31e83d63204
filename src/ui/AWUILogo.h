#pragma once
#include "ui/AWUIBase.h"

// The start-up logo: a blue screen with the logo whose opening drives the
// second half of start-up and then the first fade to the stage map.
class AWUILogo : public AWUIBase {
public:
    static constexpr float kStartAfterDelay = 0.1f;
    static constexpr float kFadeWatchDelay = 0.7f;

    // Made, initialised and autoreleased; null when init fails.
    static AWUILogo* create();

    using AWUIBase::init;
    bool init(int n) override;
    void Open() override;
    void UpdateFromPopUp(int n) override;

    const char* typeName() const override { return "AWUILogo"; }

    // The start-up chain's two steps; run by Open's timers.
    void Step_StartAfter();
    void Step_WatchStartDone();

protected:
    AWUILogo() = default;
    template <class T, class... Args>
    friend T* AWCreateNode(Args&&... args);
};
