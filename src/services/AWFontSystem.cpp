/*
 * Keeps the current text language with its table column, and makes labels and rich text in fonts
 * that suit it. The label factories all end in MakeLabel and differ in the face they pass, in
 * whether the text gets commas first and in whether it gets an outline. Rich text takes another
 * path: ParseMultiColor cuts the marked-up text into runs, and MultiColor turns each run into an
 * element. Changing the language affects only what is made afterwards; labels already handed out
 * keep their font.
 */
#include "services/AWFontSystem.h"

#include "eng/text/Label.h"
#include "eng/text/RichText.h"
#include "tables/AWCSVSystem.h"

namespace {

// SysArial is drawn by the platform from a font name; the other three load a font file.
enum class Face { PoetsenOne, NanumGothic, Arial, SysArial };

// Label font per language, in language order.
constexpr Face kLabelFace[eLanguage_Count] = {
    Face::PoetsenOne, Face::NanumGothic, Face::SysArial, Face::PoetsenOne, Face::PoetsenOne, Face::PoetsenOne,
    Face::PoetsenOne, Face::PoetsenOne,  Face::Arial,    Face::SysArial,   Face::PoetsenOne, Face::PoetsenOne,
    Face::SysArial,   Face::SysArial,    Face::SysArial, Face::PoetsenOne, Face::PoetsenOne,
};

// Chage indexes kTextColumns by language, so a language added to one list alone stops the build
// here.
static_assert(AWCSVSystem::kLanguageCount == eLanguage_Count);

// Valid values run from 0 to 16; eLanguage_Count itself, 17, is refused. The check guards the
// table lookups, as m_eLanguage is public and can be set without Chage.
bool ValidLanguage(int language) { return language >= 0 && language < eLanguage_Count; }

// Thai, Chinese and Arabic draw their rich text in the system font.
bool RichTextInSystemFont(int language) {
    // Separate from kLabelFace: a change to a language's label font does not carry over to its
    // rich text.
    return language == eLanguage_TH || language == eLanguage_CN || language == eLanguage_AR;
}

eng::Label* MakeLabel(Face face, const std::string& text, float x, float y, int zOrder,
                      const eng::Color3B& color, int fontSize, float anchorX, const eng::Size& dimensions,
                      eng::TextHAlignment hAlign, eng::TextVAlignment vAlign,
                      const eng::Color4B* outline = nullptr) {
    const float size = static_cast<float>(fontSize);
    eng::Label* label = nullptr;
    switch (face) {
        case Face::PoetsenOne:
            label =
                eng::Label::createWithTTF(text, AWFontSystem::kPoetsenOne, size, dimensions, hAlign, vAlign);
            break;
        case Face::NanumGothic:
            label =
                eng::Label::createWithTTF(text, AWFontSystem::kNanumGothic, size, dimensions, hAlign, vAlign);
            break;
        case Face::Arial:
            label = eng::Label::createWithTTF(text, AWFontSystem::kArial, size, dimensions, hAlign, vAlign);
            break;
        case Face::SysArial:
            label = eng::Label::createWithSystemFont(text, AWFontSystem::kSysArial, size, dimensions, hAlign,
                                                     vAlign);
            break;
    }
    // Nothing below may run without a label, so callers get null and must check for it.
    if (!label) return nullptr;
    label->setPosition(x, y);
    label->setLocalZOrder(zOrder);
    // The colour comes without alpha, so the text is made fully opaque.
    label->setTextColor(eng::Color4B(color, 255));
    if (outline) label->enableOutline(*outline, AWFontSystem::kOutlineSize);
    // The vertical anchor is fixed at the middle, so y names the text's mid-height; anchorX 0
    // starts the text at x, 0.5 centres it and 1 ends it there.
    label->setAnchorPoint(eng::Vec2{anchorX, 0.5f});
    return label;
}

}  // namespace

AWFontSystem* AWFontSystem::m_pInstance = nullptr;

// Made on the first call. A call after release makes a fresh instance, back at English with no
// column chosen.
AWFontSystem* AWFontSystem::Instance() {
    if (!m_pInstance) m_pInstance = new AWFontSystem();
    return m_pInstance;
}

// Pointers kept from Instance are dead after this. A second call does no harm, since deleting null
// does nothing.
void AWFontSystem::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

// Language and column change together, so lookups and fonts agree. A new instance already reads
// English but has no column until a call here succeeds.
void AWFontSystem::Chage(eLanguageType language) {
    if (!ValidLanguage(language)) return;
    m_eLanguage = language;
    m_strColumn = AWCSVSystem::kTextColumns[language];
}

// The match is exact, case included: "pt-br" gives 15, while "pt-BR" gives -1. Chage refuses that
// -1, so an unknown code leaves the language as it was.
int AWLanguageOfCode(std::string_view code) {
    for (int language = 0; language < eLanguage_Count; ++language)
        if (code == kLanguageCodes[language]) return language;
    return -1;
}

// The face follows the current language: Russian gets the Arial file, Japanese the system font,
// English PoetsenOne. An out-of-range language gives null.
eng::Label* AWFontSystem::GetLabel(const std::string& text, float x, float y, int zOrder,
                                   const eng::Color3B& color, int fontSize, float anchorX,
                                   const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                   eng::TextVAlignment vAlign) {
    if (!ValidLanguage(m_eLanguage)) return nullptr;
    return MakeLabel(kLabelFace[m_eLanguage], text, x, y, zOrder, color, fontSize, anchorX, dimensions,
                     hAlign, vAlign);
}

eng::Label* AWFontSystem::GetText_PoetsenOne(const std::string& text, float x, float y, int zOrder,
                                             const eng::Color3B& color, int fontSize, float anchorX,
                                             const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                             eng::TextVAlignment vAlign) {
    return MakeLabel(Face::PoetsenOne, text, x, y, zOrder, color, fontSize, anchorX, dimensions, hAlign,
                     vAlign);
}

eng::Label* AWFontSystem::GetText_NanumGothic(const std::string& text, float x, float y, int zOrder,
                                              const eng::Color3B& color, int fontSize, float anchorX,
                                              const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                              eng::TextVAlignment vAlign) {
    return MakeLabel(Face::NanumGothic, text, x, y, zOrder, color, fontSize, anchorX, dimensions, hAlign,
                     vAlign);
}

eng::Label* AWFontSystem::GetText_Arial(const std::string& text, float x, float y, int zOrder,
                                        const eng::Color3B& color, int fontSize, float anchorX,
                                        const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                        eng::TextVAlignment vAlign) {
    return MakeLabel(Face::Arial, text, x, y, zOrder, color, fontSize, anchorX, dimensions, hAlign, vAlign);
}

eng::Label* AWFontSystem::GetText_SysArial(const std::string& text, float x, float y, int zOrder,
                                           const eng::Color3B& color, int fontSize, float anchorX,
                                           const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                           eng::TextVAlignment vAlign) {
    return MakeLabel(Face::SysArial, text, x, y, zOrder, color, fontSize, anchorX, dimensions, hAlign,
                     vAlign);
}

eng::Label* AWFontSystem::GetText_Number(const std::string& text, float x, float y, int zOrder,
                                         const eng::Color3B& color, int fontSize, float anchorX,
                                         const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                         eng::TextVAlignment vAlign) {
    // The text is not checked to be a whole number; "12.5" would come out as "1,2.5".
    return MakeLabel(Face::PoetsenOne, ConvertToComma(text), x, y, zOrder, color, fontSize, anchorX,
                     dimensions, hAlign, vAlign);
}

eng::Label* AWFontSystem::GetText_Number_noComma(const std::string& text, float x, float y, int zOrder,
                                                 const eng::Color3B& color, int fontSize, float anchorX,
                                                 const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                                 eng::TextVAlignment vAlign) {
    return MakeLabel(Face::PoetsenOne, text, x, y, zOrder, color, fontSize, anchorX, dimensions, hAlign,
                     vAlign);
}

eng::Label* AWFontSystem::GetText_Number_Outline(const std::string& text, float x, float y, int zOrder,
                                                 const eng::Color3B& color, const eng::Color4B& outlineColor,
                                                 int fontSize, float anchorX, const eng::Size& dimensions,
                                                 eng::TextHAlignment hAlign, eng::TextVAlignment vAlign) {
    // The one factory that passes an outline; its width is always kOutlineSize.
    return MakeLabel(Face::PoetsenOne, ConvertToComma(text), x, y, zOrder, color, fontSize, anchorX,
                     dimensions, hAlign, vAlign, &outlineColor);
}

std::string AWFontSystem::ConvertToComma(const std::string& text) {
    const std::size_t signs = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::size_t digits = text.size() - signs;
    std::string out(text, 0, signs);
    // Room for the most commas there can be: six digits reserve two and use one, seven reserve two
    // and use both.
    out.reserve(text.size() + digits / 3);
    for (std::size_t i = 0; i < digits; ++i) {
        // Characters still to come after this one decide where the commas go.
        const std::size_t after = digits - i;
        // In "1234567" commas fall before the 2 (six characters left) and the 5 (three left),
        // giving "1,234,567". The test on i keeps "123" from becoming ",123".
        if (i > 0 && after % 3 == 0) out += ',';
        out += text[signs + i];
    }
    return out;
}

// Stricter than ParseMultiColor, which takes any character in the digit's place: a text whose only
// tags are "<c5>" counts as untagged here, and MultiColor returns null for it.
bool AWFontSystem::HasColorTag(const std::string& text) {
    for (const char* tag : {"<c1>", "<c2>", "<c3>", "<c4>"})
        if (text.find(tag) != std::string::npos) return true;
    return false;
}

// Opening and closing tags look the same, so each tag flips between inside and outside.
// "a<c2>red<c2>b" gives {0, "a"}, {2, "red"}, {0, "b"}.
std::vector<stColorSegment> AWFontSystem::ParseMultiColor(const std::string& text) {
    std::vector<stColorSegment> segments;
    std::string run;
    bool inside = false;
    std::size_t i = 0;
    while (i < text.size()) {
        // The length test comes before the later characters are read, so a "<" near the end of the
        // text is kept as plain text.
        const bool tag = text[i] == '<' && i + 3 < text.size() && text[i + 1] == 'c' && text[i + 3] == '>';
        if (tag) {
            // Empty runs are dropped, so two tags side by side add no segment.
            if (!run.empty()) {
                int color = 0;
                if (inside) {
                    // The colour is taken from the tag that ends the run, not from the one that
                    // began it.
                    const char digit = text[i + 2];
                    color = digit >= '1' && digit <= '4' ? digit - '0' : 5;
                }
                segments.push_back({color, run});
            }
            inside = !inside;
            run.clear();
            i += 4;
            // Skips the tail step below: when the text ends in a tag, its last run has already
            // been stored above.
            continue;
        }
        // Works byte by byte; the tag characters are ASCII, so the bytes of a multi-byte UTF-8
        // letter are never taken for a tag.
        run += text[i];
        // The tail becomes a plain run, even inside an unclosed tag.
        if (i + 1 == text.size()) segments.push_back({0, run});
        ++i;
    }
    return segments;
}

eng::RichText* AWFontSystem::MultiColor(const std::string& text, const std::string& font, float fontSize) {
    if (!HasColorTag(text)) return nullptr;
    eng::RichText* rich = eng::RichText::create();
    if (!rich) return nullptr;
    int tag = 0;
    for (const stColorSegment& segment : ParseMultiColor(text)) {
        // Only digit 2 changes the colour; plain runs and the other digits are all drawn black.
        const eng::Color3B color = segment.color == 2 ? eng::Color3B::RED : eng::Color3B::BLACK;
        // Elements are numbered from 0 in text order, and all share one font and size.
        rich->pushBackElement(eng::RichElementText::create(tag++, color, 255, segment.text, font, fontSize));
    }
    return rich;
}

eng::RichText* AWFontSystem::CreateLabel_MultiColor(int, const std::string& text, const std::string&,
                                                    float fontSize, const eng::Size&, eng::TextHAlignment,
                                                    eng::TextVAlignment) {
    // The font argument is ignored; the current language decides the font.
    return MultiColor(text, GetFontString_Interior(), fontSize);
}

eng::RichText* AWFontSystem::CreateLabel_MultiColor_en(int, const std::string& text, const std::string&,
                                                       float fontSize, const eng::Size&, eng::TextHAlignment,
                                                       eng::TextVAlignment) {
    return MultiColor(text, kNanumGothic, fontSize);
}

eng::RichText* AWFontSystem::CreateLabel_MultiColor_ex(int unused, const std::string& text,
                                                       const std::string& unused2, float fontSize,
                                                       const eng::Size& unused3, eng::TextHAlignment unused4,
                                                       eng::TextVAlignment unused5) {
    return CreateLabel_MultiColor(unused, text, unused2, fontSize, unused3, unused4, unused5);
}

std::string AWFontSystem::GetFontString_Interior() const {
    // An out-of-range language falls through to NanumGothic instead of failing, unlike GetLabel.
    if (ValidLanguage(m_eLanguage) && RichTextInSystemFont(m_eLanguage)) return kSysArial;
    return kNanumGothic;
}

// Compares the text of the names, not pointers; false only for Thai, simplified Chinese and
// Arabic.
bool AWFontSystem::IsNanumBold() const { return GetFontString_Interior() == kNanumGothic; }
