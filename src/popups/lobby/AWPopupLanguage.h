#pragma once
#include <map>
#include <string>
#include <vector>

#include "services/AWFontSystem.h"
#include "ui/AWPopupBase.h"

namespace eng {
class Button;
class Sprite;
}  // namespace eng

// Seventeen buttons, one per text language in its own name, with a check mark
// on the chosen one; a tap switches the text language at once.
class AWPopupLanguage : public AWPopupBase {
public:
    // The UI dump names the buttons by the languages' codes.
    static constexpr const auto& kLanguageCodes = ::kLanguageCodes;

    AWPopupLanguage() : AWPopupBase(PopupType::Language) {}

    using AWPopupBase::init;
    bool init(int n) override;
    void Open(int param) override;
    void Close() override;

    void Select(int language);
    // Touch handlers (public so that callers without a touch can drive them).
    void ClickCallback_Language(int language);
    void ClickCallback_X();

    // The name a button shows: the setting row's entry, or the language's code
    // when the row holds fewer names.
    std::string NameOf(int language) const;

    const char* typeName() const override { return "AWPopupLanguage"; }

    int GetSelect() const { return m_nSelect; }
    eng::Sprite* GetCheck(int language) const;

private:
    void BuildButton(int language, float x, float y);
    void BuildButton_X();

    std::vector<std::string> m_vecLangName;
    std::map<int, eng::Sprite*> m_mapCheck;
    int m_nSelect = -1;
};
