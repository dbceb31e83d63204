#pragma once
#include "popups/lobby/AWLobbyKit.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class ScrollView;
}  // namespace eng

// A frame for a list of other games, each opening one web page; nothing fills it.
class AWPopupMoreGame : public AWPopupBase {
public:
    AWPopupMoreGame() : AWPopupBase(PopupType::MoreGame) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;

    // An image button of the list; the caller adds it to the scroll view.
    eng::Button* AddButton(eng::ScrollView* scroll, int n, float unused);
    void BuildButton_X();

    const char* typeName() const override { return "AWPopupMoreGame"; }

private:
    lobbykit::TapGuard m_CloseTap;
    bool m_bActive = false;
};
