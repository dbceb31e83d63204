#pragma once
#include <string>

#include "base/List.h"
#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWLabelRebuild.h"
#include "ui/AWUIControls.h"
#include "ui/AWUIDefine.h"

namespace eng {
class Label;
}

// Base of every popup: its type and layout flags, the shared opening with its
// sound and pop-in, the empty hooks the popup manager calls and the rebuild of
// registered labels after a change of text language.
class AWPopupBase : public eng::Node {
public:
    // Pop-in: a cubic ease-out to 1.12, then back to full size.
    static constexpr float kPopInOvershoot = 1.12f;
    static constexpr float kPopInGrow = 0.196f;
    static constexpr float kPopInSettle = 0.105f;

    // A label that must follow a change of text language, optionally in a
    // fixed font and fitted into a maximum width.
    struct st_fontinfo : AWFontRecord {
        bool bFixedFont = false;
        bool bNanumGothic = false;  // with the fixed font: NanumGothic, else PoetsenOne
        bool bFitWidth = false;     // fitted into fMaxWidth by fMaxHeight (0: no limit)
        float fMaxWidth = 0.f;
        float fMaxHeight = 0.f;
        bool bWrapToFit = false;  // a too wide text of several words wraps at fMaxWidth first
    };

    using eng::Node::init;
    virtual bool init(int n);
    virtual void Open(int param);
    virtual void OnOpen();
    virtual void Close();
    virtual void Close_After();
    virtual void SetEvent(int n);
    virtual void Update_Font();
    virtual void OnTouchBegin_Intercept();
    virtual void OnUpdate();
    virtual void OnFadeEnd_BgAlpha();
    // The back key with this popup on top in a stage that is in play: by default the popup
    // closes. A popup whose close would leave a finished stage on screen with nothing to end it
    // does what its leave button does instead.
    virtual void OnBackKey();

    // The opening sound of the popup's type, at volume 1.0.
    void Play_Sound();
    // The effect name Play_Sound plays for a type; null for the silent ones.
    static const char* OpenSoundName(PopupType type);
    // A NanumGothic label for the caller to add; registers nothing.
    eng::Label* SetText(const std::string& text, float x, float y, const eng::Color3B& color, int fontSize,
                        float anchorX);
    eng::Label* GetFont_ListLabel(int i) const;
    // The label the first record of a text row shows now, null without one. A language change
    // replaces every registered label, so a popup keeps rows, not label pointers.
    eng::Label* RecordLabel(eCSV_DataType table, int row) const;

    // Lists a control in the UI dump (`--dump-ui`) as "popup-<type>/<name>".
    // Every popup registers each control a player can touch where it builds
    // it (a control rebuilt at each opening is registered again under the
    // same name); the dump shows those that are visible, touchable and on screen.
    // `extra` adds words to its line; `listWhenOff` lists it while its touch is off.
    void AddControl(const std::string& name, eng::Widget* control, AWUIControls::Extra extra = {},
                    bool listWhenOff = false);
    // Unlists "popup-<type>/<name>" (a control that goes by another name now).
    void RemoveControl(const std::string& name);
    const AWUIControls& Controls() const { return m_Controls; }

    const char* typeName() const override { return "AWPopupBase"; }

    PopupType m_PopupType = PopupType::None;
    bool m_bPopupStack = false;
    int m_PopupLayer = 0;
    bool m_bShowLowerLayer = false;
    bool m_bOpenAction = true;
    bool m_bAlphaBG = true;
    int m_FontType = 0;
    List<st_fontinfo> m_ListFontInfo;

protected:
    explicit AWPopupBase(PopupType type) : m_PopupType(type) {}

private:
    std::string ControlId(const std::string& name) const;

    AWUIControls m_Controls;
};
