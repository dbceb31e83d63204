#include "popups/ingame/AWPopupInBoardFocus.h"

#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupBoardFrame.h"
#include "popups/ingame/AWPopupInFailKit.h"

namespace {
constexpr int kFrameOpacity = 150;
constexpr int kPromptRow = 17;
// Drawn at twice its size and shown at half. Its box is as wide as the screen's middle, so that
// it takes two lines or three, not five.
constexpr float kPromptScale = 0.5f;
constexpr float kPromptWidth = 1000.f;
constexpr float kPromptMargin = 16.f;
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
    // In the middle of what the screen shows of the top frame, which reaches past its top edge.
    const boardframe::Geometry g = boardframe::Measure();
    const float shown = g.height / 2.f - g.topEdge;
    failkit::TextRow row;
    row.table = eCSV_DataType::SmallText;
    row.row = kPromptRow;
    row.pos = {m_pTop->getContentSize().width / 2.f, shown / 2.f};
    row.color = eng::Color3B(255, 78, 199);
    row.size = 70;
    row.width = kPromptWidth;
    row.fit = {kPromptWidth, (shown - 2.f * kPromptMargin) / kPromptScale};
    row.outline = {255, 255, 255, 255};
    row.outlineWidth = 4.f;
    m_pPrompt = failkit::AddTextRow(*this, m_pTop, row);
    if (m_pPrompt) {
        m_pPrompt->setScale(m_pPrompt->getScale() * kPromptScale);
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
