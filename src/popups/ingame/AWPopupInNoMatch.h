#pragma once
#include "popups/ingame/AWPopupInFailKit.h"
#include "ui/AWPopupBase.h"

// Tells the player no move is left after reshuffling; its X leads to the stage-failed popup.
class AWPopupInNoMatch : public AWPopupBase {
public:
    AWPopupInNoMatch() : AWPopupBase(PopupType::InNoMatch) {}

    using AWPopupBase::init;
    bool init(int n) override;
    // Closing would leave the finished stage with nothing to end it: the key is the popup's own way out.
    void OnBackKey() override { ClickCallback_Exit(); }
    void Open(int param) override;
    void Close() override;

    // Touch handler (public so that callers without a touch can drive it).
    void ClickCallback_Exit();

    const char* typeName() const override { return "AWPopupInNoMatch"; }

private:
    void BuildButton_Exit();
    void BuildText_Guide(int row);
    failkit::AttemptWatch m_Watch;
};
