#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "eng/base/Math.h"
#include "eng/text/TextAlignment.h"

namespace eng {
class Label;
class RichText;
}  // namespace eng

// The text languages; each is a text column of the text tables.
enum eLanguageType : int {
    eLanguage_EN = 0,
    eLanguage_KR,
    eLanguage_JP,
    eLanguage_DE,
    eLanguage_FR,
    eLanguage_PT,
    eLanguage_ES,
    eLanguage_IT,
    eLanguage_RU,
    eLanguage_TH,
    eLanguage_IN,
    eLanguage_MS,
    eLanguage_TW,
    eLanguage_CN,
    eLanguage_AR,
    eLanguage_BR,
    eLanguage_TR,
    eLanguage_Count,
};

// Each language's code, as the language popup's buttons and the settings file name it.
inline constexpr const char* kLanguageCodes[eLanguage_Count] = {"en",    "ko",    "ja", "de",    "fr", "pt",
                                                                "es",    "it",    "ru", "th",    "in", "ms",
                                                                "zh-tw", "zh-cn", "ar", "pt-br", "tr"};
// The language a code names; -1 for none.
int AWLanguageOfCode(std::string_view code);

// One run of a multi-colour text: 0 plain, 1-4 the tag digit, 5 any other digit.
struct stColorSegment {
    int color = 0;
    std::string text;
};

// The current text language, its text column, and the labels in the font
// that suits it.
class AWFontSystem {
public:
    static constexpr const char* kPoetsenOne = "fonts/PoetsenOne-Regular.ttf";
    static constexpr const char* kNanumGothic = "fonts/NanumGothicExtraBold.ttf";
    static constexpr const char* kArial = "fonts/arial.ttf";
    // Handed to the platform as a system font name.
    static constexpr const char* kSysArial = "Ariel";
    static constexpr int kOutlineSize = 2;

    static AWFontSystem* Instance();
    static void release();

    eLanguageType GetLanguageType() const { return m_eLanguage; }
    // A language outside the table is refused and changes nothing.
    void Chage(eLanguageType language);

    // Each factory: null (and nothing set) when the engine cannot make the
    // label; otherwise placed at (x, y) with z-order, colour and anchor (anchorX, 0.5).
    eng::Label* GetLabel(const std::string& text, float x, float y, int zOrder, const eng::Color3B& color,
                         int fontSize, float anchorX, const eng::Size& dimensions, eng::TextHAlignment hAlign,
                         eng::TextVAlignment vAlign);
    eng::Label* GetText_PoetsenOne(const std::string& text, float x, float y, int zOrder,
                                   const eng::Color3B& color, int fontSize, float anchorX,
                                   const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                   eng::TextVAlignment vAlign);
    eng::Label* GetText_NanumGothic(const std::string& text, float x, float y, int zOrder,
                                    const eng::Color3B& color, int fontSize, float anchorX,
                                    const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                    eng::TextVAlignment vAlign);
    eng::Label* GetText_Arial(const std::string& text, float x, float y, int zOrder,
                              const eng::Color3B& color, int fontSize, float anchorX,
                              const eng::Size& dimensions, eng::TextHAlignment hAlign,
                              eng::TextVAlignment vAlign);
    eng::Label* GetText_SysArial(const std::string& text, float x, float y, int zOrder,
                                 const eng::Color3B& color, int fontSize, float anchorX,
                                 const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                 eng::TextVAlignment vAlign);
    // Thousands commas, PoetsenOne.
    eng::Label* GetText_Number(const std::string& text, float x, float y, int zOrder,
                               const eng::Color3B& color, int fontSize, float anchorX,
                               const eng::Size& dimensions, eng::TextHAlignment hAlign,
                               eng::TextVAlignment vAlign);
    eng::Label* GetText_Number_noComma(const std::string& text, float x, float y, int zOrder,
                                       const eng::Color3B& color, int fontSize, float anchorX,
                                       const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                       eng::TextVAlignment vAlign);
    eng::Label* GetText_Number_Outline(const std::string& text, float x, float y, int zOrder,
                                       const eng::Color3B& color, const eng::Color4B& outlineColor,
                                       int fontSize, float anchorX, const eng::Size& dimensions,
                                       eng::TextHAlignment hAlign, eng::TextVAlignment vAlign);

    // A comma before every third character from the right; a leading sign
    // stays outside the groups ("-123456" gives "-123,456").
    static std::string ConvertToComma(const std::string& text);

    // Rich text from the colour mark-up ("<c2>red<c2>"); null when the text
    // holds no tag with a digit 1 to 4. Only the text and size are used.
    eng::RichText* CreateLabel_MultiColor(int unused, const std::string& text, const std::string& unused2,
                                          float fontSize, const eng::Size& unused3,
                                          eng::TextHAlignment unused4, eng::TextVAlignment unused5);
    // The same, always in NanumGothicExtraBold.
    eng::RichText* CreateLabel_MultiColor_en(int unused, const std::string& text, const std::string& unused2,
                                             float fontSize, const eng::Size& unused3,
                                             eng::TextHAlignment unused4, eng::TextVAlignment unused5);
    eng::RichText* CreateLabel_MultiColor_ex(int unused, const std::string& text, const std::string& unused2,
                                             float fontSize, const eng::Size& unused3,
                                             eng::TextHAlignment unused4, eng::TextVAlignment unused5);

    static bool HasColorTag(const std::string& text);
    static std::vector<stColorSegment> ParseMultiColor(const std::string& text);

    // The rich-text font of the current language.
    std::string GetFontString_Interior() const;
    bool IsNanumBold() const;

    eLanguageType m_eLanguage = eLanguage_EN;
    // The current language's text column; every text lookup passes it.
    std::string m_strColumn;

private:
    AWFontSystem() = default;
    static eng::RichText* MultiColor(const std::string& text, const std::string& font, float fontSize);

    static AWFontSystem* m_pInstance;
};
