/*
 * Tells the player how a cloud save or load ended. init builds both titles and the OK button; Open
 * only notes the kind and schedules Update_Local, whose first tick has SetState show the matching
 * title and build the result text. That text is made anew for each result and removed on closing,
 * while the titles stay and are only shown or hidden.
 */
#include "popups/lobby/AWPopupCloud.h"

#include "eng/render/NineSliceSprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "ui/AWPopupSystem.h"

namespace {

constexpr int kSaveTitleRow = 39;
constexpr int kLoadTitleRow = 48;

failkit::TextRow Title(int row) {
    failkit::TextRow title;
    title.table = eCSV_DataType::SmallText;
    title.row = row;
    title.pos = {0.f, 199.f};
    title.size = 30;
    title.width = 400.f;
    title.outline = {0, 0, 0, 178};
    title.outlineWidth = 2.f;
    return title;
}

}  // namespace

bool AWPopupCloud::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    if (eng::NineSliceSprite* bg = failkit::AddPanel(this, "bg_popup_xs.png", {0.f, 14.f}))
        failkit::AddSprite(bg, "deco_cloud.png", lobbykit::Centre(bg) + eng::Vec2{0.f, 185.4f}, 0);
    BuildButton_OK();
    m_pSaveTitle = failkit::AddTextRow(*this, this, Title(kSaveTitleRow));
    m_pLoadTitle = failkit::AddTextRow(*this, this, Title(kLoadTitleRow));
    for (eng::Label* title : {m_pSaveTitle, m_pLoadTitle})
        if (title) title->setLocalZOrder(1);
    setVisible(false);
    return true;
}

void AWPopupCloud::BuildButton_OK() {
    eng::Button* button = lobbykit::AddButton(*this, this, "ok", "btn_next.png", {0.f, -64.f}, 1, [this] {
        failkit::PlayClick();
        ClickCallback_OK();
    });
    lobbykit::ButtonText(*this, button, lobbykit::kOkRow, {0.f, 0.f}, 28);
}

void AWPopupCloud::Open(int kind) {
    AWPopupBase::Open(kind);
    // The last result goes before the refresh, so it is not seen again in the frame before
    // SetState runs.
    RemoveResultText();
    Update_Font();
    m_nKind = kind;
    m_bPending = true;
    schedule(&AWPopupCloud::Update_Local, 0.f);
}

void AWPopupCloud::Update_Local(float) {
    // The schedule fires every frame until Close; the flag lets only the first tick after an
    // opening through.
    if (!m_bPending) return;
    m_bPending = false;
    SetState(m_nKind);
}

void AWPopupCloud::SetState(int kind) {
    const bool save = kind == kSaved || kind == kSaveFailed;
    // The rebuild of a language change replaces the titles' labels.
    m_pSaveTitle = RecordLabel(eCSV_DataType::SmallText, kSaveTitleRow);
    m_pLoadTitle = RecordLabel(eCSV_DataType::SmallText, kLoadTitleRow);
    if (m_pSaveTitle) m_pSaveTitle->setVisible(save);
    if (m_pLoadTitle) m_pLoadTitle->setVisible(!save);
    RemoveResultText();
    // A kind outside 0 to 3 ends here with the load title and no text.
    if (kind < kSaved || kind > kLoadFailed) return;
    failkit::TextRow text;
    // The four texts are consecutive rows in the order of the kinds: kLoaded, 2, reads row 43.
    text.row = kFirstTextRow + kind;
    text.pos = {0.f, 72.f};
    text.color = {17, 17, 17};
    text.size = 32;
    text.width = 400.f;
    text.outline = {255, 255, 255, 255};
    text.outlineWidth = 2.f;
    m_pResultText = failkit::AddTextRow(*this, this, text);
    if (m_pResultText) m_pResultText->setLocalZOrder(1);
    m_nShownKind = kind;
}

void AWPopupCloud::RemoveResultText() {
    if (!m_pResultText) return;
    // Its record goes with it: the popup never holds more than one.
    failkit::DropRecordsUnder(*this, m_pResultText);
    failkit::Remove(m_pResultText);
}

void AWPopupCloud::Close() {
    // If the popup closes before its first tick, this keeps a text from being built on a closed
    // popup.
    unschedule(&AWPopupCloud::Update_Local);
    RemoveResultText();
    AWPopupBase::Close();
}

void AWPopupCloud::Update_Font() { AWPopupBase::Update_Font(); }

void AWPopupCloud::ClickCallback_OK() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Cloud);
}
