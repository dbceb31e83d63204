/*
 * Gives the screens their centred placement, show and hide, and labels that follow the text
 * language. init records the language in use, and Open calls Update_Font, so a change made while a
 * screen was hidden is caught when it is next shown.
 */
#include "ui/AWUIBase.h"

#include <utility>

#include "eng/core/Engine.h"
#include "services/AWFontSystem.h"
#include "ui/AWLabelRebuild.h"

AWUIBase::~AWUIBase() = default;

bool AWUIBase::init(int) {
    if (!eng::Node::init()) return false;
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    setAnchorPoint({0.5f, 0.5f});
    setPosition(visible.width * 0.5f, visible.height * 0.5f);
    m_FontType = AWFontSystem::Instance()->GetLanguageType();
    return true;
}

void AWUIBase::Open() {
    setVisible(true);
    Update_Font();
}

void AWUIBase::Close() { setVisible(false); }

void AWUIBase::Update(float) {}

void AWUIBase::UpdateFromPopUp(int) {}

void AWUIBase::Update_Font() {
    const int language = AWFontSystem::Instance()->GetLanguageType();
    if (m_FontType == language) return;
    // Stored before the rebuild, so later calls return early until the language changes again.
    m_FontType = language;
    for (st_fontinfo& info : m_vecFontInfo)
        AWRebuildRecord(info, AWLabelRebuild{});
}

void AWUIBase::AddControl(const std::string& id, eng::Widget* control, AWUIControls::Extra extra,
                          bool listWhenOff) {
    m_Controls.Add(id, control, std::move(extra), listWhenOff);
}
