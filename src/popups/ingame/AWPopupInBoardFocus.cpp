#include "popups/ingame/AWPopupInBoardFocus.h"

#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupBoardFrame.h"
#include "popups/ingame/AWPopupInFailKit.h"

namespace {
constexpr int kFrameOpacity = 150;
constexpr int kPromptRow = 17;
}  // namespace

AWPopupInBoardFocus::~AWPopupInBoardFocus() {
    for (eng::Button* frame : {m_pTop, m_pBottom})
        if (frame) frame->release();
}

bool AWPopupInBoardFocus::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = false;
    m_PopupLayer = 0;
    m_bOpenAction = false;
    m_bAlphaBG = false;
    m_pTop = boardframe::AddFrame(this, true, kFrameOpacity, nullptr);
    m_pBottom = boardframe::AddFrame(this, false, kFrameOpacity, nullptr);
    setVisible(false);
    return true;
}

void AWPopupInBoardFocus::Open(int param) {
    AWPopupBase::Open(param);
    if (param != 0 || !m_pTop || m_pPrompt) return;
    failkit::TextRow row;
    row.table = eCSV_DataType::SmallText;
    row.row = kPromptRow;
    row.pos = {m_pTop->getContentSize().width / 2.f, m_pTop->getContentSize().height / 2.f};
    row.color = eng::Color3B(255, 78, 199);
    row.size = 70;
    row.width = 400.f;
    row.outline = {255, 255, 255, 255};
    row.outlineWidth = 4.f;
    m_pPrompt = failkit::AddTextRow(*this, m_pTop, row);
    if (m_pPrompt) {
        m_pPrompt->setScale(0.5f);
        m_pPrompt->setLocalZOrder(2);
    }
}

void AWPopupInBoardFocus::Close() {
    AWPopupBase::Close();
    if (!m_pPrompt) return;
    failkit::DropRecordsUnder(*this, m_pPrompt);
    m_pPrompt->removeFromParentAndCleanup(true);
    m_pPrompt = nullptr;
}
