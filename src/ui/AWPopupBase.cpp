/*
 * Gives popups their common life: centred placement, an opening with sound and pop-in, hiding on
 * close, and labels that follow the text language. The popup manager drives it: init(0) once after
 * allocation, Open just before the popup is attached, OnUpdate and Update_Font while it is open,
 * then Close and Close_After before it is detached. The empty hooks are there for derived classes
 * to override. Label records in m_ListFontInfo and the language in m_FontType are the state that
 * ties building a popup to rebuilding its texts later.
 */
#include "ui/AWPopupBase.h"

#include "effects/AWParticle.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/text/Label.h"
#include "services/AWFontSystem.h"
#include "services/AWSoundManager.h"
#include "ui/AWLabelRebuild.h"
#include "ui/AWPopupSystem.h"

bool AWPopupBase::init(int) {
    if (!eng::Node::init()) return false;
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    setAnchorPoint({0.5f, 0.5f});
    setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // Update_Font compares against this value, so labels built in the language of this moment are
    // not rebuilt until it changes.
    m_FontType = AWFontSystem::Instance()->GetLanguageType();
    return true;
}

void AWPopupBase::Open(int) {
    setVisible(true);
    Play_Sound();
    // OnOpen is called only at the end of the pop-in; a popup with m_bOpenAction off does not get
    // it from here.
    if (!m_bOpenAction) return;
    setScale(0.f);
    // The scale runs from 0 to 1.12 in 0.196 s and back to 1 in 0.105 s, so OnOpen comes about 0.3
    // s after Open.
    runAction(eng::Sequence::create(
        eng::EaseCubicOut::create(eng::ScaleTo::create(kPopInGrow, kPopInOvershoot)),
        eng::ScaleTo::create(kPopInSettle, 1.0f), eng::CallFunc::create([this] { OnOpen(); })));
}

void AWPopupBase::OnOpen() {}

void AWPopupBase::Close() {
    setVisible(false);
    // A pooled effect still playing under the popup would stay with it, taken and stopped once
    // the manager detaches the popup, and show again at its next opening.
    AWParticle::RestoreChildren(this);
}

void AWPopupBase::Close_After() {}

void AWPopupBase::SetEvent(int) {}

void AWPopupBase::OnTouchBegin_Intercept() {}

void AWPopupBase::OnUpdate() {}

void AWPopupBase::OnFadeEnd_BgAlpha() {}

void AWPopupBase::OnBackKey() {
    // This is the delayed close, so a second back press while the popup is already closing changes
    // nothing.
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(m_PopupType);
}

const char* AWPopupBase::OpenSoundName(PopupType type) {
    switch (type) {
        case PopupType::Daily:
        case PopupType::Reward:
            return "reward";
        case PopupType::InClear:
            return "game_result";
        case PopupType::InContinue:
            return "gameover";
        case PopupType::InClearStage:
            return "clear";
        case PopupType::Warning:
        // These types open silently; they are named here because the range test below would give
        // them the common sound.
        case PopupType::InBoardFocus:
        case PopupType::AllClear:
        case PopupType::FlyGold:
        case PopupType::LoadingBar:
        case PopupType::BomulBox:
            return nullptr;
        default:
            break;
    }
    const int n = static_cast<int>(type);
    return n >= kPopupTypeFirst && n <= kPopupTypeLast ? "popup" : nullptr;
}

void AWPopupBase::Play_Sound() {
    if (const char* name = OpenSoundName(m_PopupType)) AWSoundManager::Instance()->PlayEffect(name, 1.0f);
}

eng::Label* AWPopupBase::SetText(const std::string& text, float x, float y, const eng::Color3B& color,
                                 int fontSize, float anchorX) {
    // The colour goes on the node, so the text itself stays white.
    eng::Label* label = AWFontSystem::Instance()->GetText_NanumGothic(
        text, x, y, 3, eng::Color3B::WHITE, fontSize, anchorX, eng::Size::ZERO, eng::TextHAlignment::LEFT,
        eng::TextVAlignment::TOP);
    if (label) label->setColor(color);
    return label;
}

eng::Label* AWPopupBase::GetFont_ListLabel(int i) const {
    // Tested before the cast, which would turn -1 into a huge index.
    if (i < 0) return nullptr;
    return m_ListFontInfo.get(static_cast<std::size_t>(i)).pLabel;
}

eng::Label* AWPopupBase::RecordLabel(eCSV_DataType table, int row) const {
    // Row numbers are only unique within a table, so both must match.
    for (const st_fontinfo& info : m_ListFontInfo)
        if (info.nIndex == row && info.nTableType == static_cast<int>(table)) return info.pLabel;
    return nullptr;
}

void AWPopupBase::Update_Font() {
    const int language = AWFontSystem::Instance()->GetLanguageType();
    if (m_FontType == language) return;
    m_FontType = language;
    // Taken by reference because the rebuild writes the new label into the record; a copy would
    // leave the list pointing at the removed one.
    for (st_fontinfo& info : m_ListFontInfo) {
        AWLabelRebuild how;
        if (info.bFixedFont)
            how.font =
                info.bNanumGothic ? AWLabelRebuild::Font::NanumGothic : AWLabelRebuild::Font::PoetsenOne;
        how.bKeepGlobalZ = false;
        how.fGlobalZ = kGlobalZ_Popup;
        // The new label does not inherit the old one's scale, so the fit is worked out again;
        // after a failed rebuild the old label keeps its fit.
        if (AWRebuildRecord(info, how) && info.bFitWidth)
            AWFitLabel(info.pLabel, info.fMaxWidth, info.fMaxHeight, info.bWrapToFit);
    }
}

// Type value 12 and name "close" give "popup-12/close", so equal names in popups of different
// types do not collide.
std::string AWPopupBase::ControlId(const std::string& name) const {
    return "popup-" + std::to_string(static_cast<int>(m_PopupType)) + "/" + name;
}

void AWPopupBase::RemoveControl(const std::string& name) { m_Controls.Remove(ControlId(name)); }

void AWPopupBase::AddControl(const std::string& name, eng::Widget* control, AWUIControls::Extra extra,
                             bool listWhenOff) {
    m_Controls.Add(ControlId(name), control, std::move(extra), listWhenOff);
}
