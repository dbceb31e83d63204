#pragma once
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

// Dims above and below the board while a full jelly monster waits for the cell
// to be thrown at; the board takes that tap. Its frames take touches and do
// nothing: only the throw closes it.
class AWPopupInBoardFocus : public AWPopupBase {
public:
    AWPopupInBoardFocus() : AWPopupBase(PopupType::InBoardFocus) {}
    ~AWPopupInBoardFocus() override;

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;

    eng::Label* Prompt() const { return m_pPrompt; }
    const char* typeName() const override { return "AWPopupInBoardFocus"; }

private:
    eng::Button* m_pBottom = nullptr;
    eng::Button* m_pTop = nullptr;
    eng::Label* m_pPrompt = nullptr;
};
