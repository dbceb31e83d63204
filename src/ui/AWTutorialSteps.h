#pragma once
#include "ui/AWPopupBase.h"
#include "ui/AWPopupSystem.h"

// What the board and the automatic player ask of the tutorial popup (popup 10),
// so that the board needs no popup class: the next step to show, and a way
// through the step on screen.
class AWTutorialSteps {
public:
    virtual ~AWTutorialSteps() = default;

    // Index of the next step in the current board's list; the board sets 0 when it builds.
    virtual int GetStep() const = 0;
    virtual void SetStep(int step) = 0;
    // Drops the remaining steps and closes the popup at once.
    virtual void ForceSkip() = 0;
    // The automatic player passes the step on screen as a player would: a tap, the shown
    // drag, or the skip button for a step nothing else ends.
    virtual void PlayStep_AutoPlay() = 0;

    // The popup manager's tutorial popup; null without one.
    static AWTutorialSteps* Find(AWPopupSystem* popups) {
        return popups ? dynamic_cast<AWTutorialSteps*>(popups->Get(PopupType::InTutorial)) : nullptr;
    }
};
