/*
 * Builds the consent popup and stores the player's answer. init creates the title, the text, two
 * buttons that open the site's pages, the agree button and the age picker. When the popup has
 * opened, OnOpen puts a stored age on the picker or, if there is none, rolls it to its zero page.
 * Agreeing writes consent and age to the game data in one save, closes the popup and lets the main
 * menu go on with its daily check. Throughout, a picker page's index is the age itself.
 */
#include "popups/lobby/AWPopupGDPR.h"

#include <string>

#include "eng/actions/Actions.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/PageView.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "services/AWSpriteSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUISystem.h"

namespace {
// Text rows: small text for the title and the buttons, basic text for the body and the age caption.
constexpr int kTitleRow = 49;
constexpr int kBodyRow = 46;
constexpr int kYearsRow = 47;
constexpr int kTermsTextRow = 50;
constexpr int kPrivacyTextRow = 51;
constexpr int kAgreeTextRow = 52;

eng::Sprite* AddGdprSprite(eng::Node* parent, const char* frame, const eng::Vec2& pos, int localZ) {
    eng::Sprite* sprite = failkit::AddSprite(parent, frame, pos, localZ);
    if (sprite) sprite->setAnchorPoint({0.5f, 0.5f});
    return sprite;
}

// A text of the consent popup, with its own line height.
eng::Label* AddText(AWPopupBase& popup, eng::Node* parent, const failkit::TextRow& text, float lineHeight) {
    if (!parent) return nullptr;
    eng::Label* label = failkit::AddTextRow(popup, parent, text);
    // A line height of 0 or less leaves the label with its own.
    if (label && lineHeight > 0.f) label->setLineHeight(lineHeight);
    return label;
}

}  // namespace

bool AWPopupGDPR::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    // Each text is a child of its panel, so its position is worked out from that panel's centre;
    // moving the panel takes the text along.
    if (eng::Sprite* titlePanel = AddGdprSprite(this, "bg_title_gdpr.png", {0.f, 384.f}, 1))
        AddText(*this, titlePanel,
                {.table = eCSV_DataType::SmallText,
                 .row = kTitleRow,
                 .pos = lobbykit::Centre(titlePanel) - eng::Vec2{0.f, 19.f},
                 .size = 46},
                50.f);
    if (eng::NineSliceSprite* bg = failkit::AddPanel(this, "bg_gdpr.png", {0.f, 16.f}))
        AddText(*this, bg,
                {.row = kBodyRow,
                 .pos = lobbykit::Centre(bg) + eng::Vec2{0.f, 149.f},
                 .color = eng::Color3B::BLACK,
                 .size = 24,
                 .width = 430.f},
                50.f);
    BuildButton_TermService();
    BuildButton_PrivacyPolicy();
    BuildButton_Agree();
    BuildAgeBox();
    SetAgreeButtonState(false);
    setVisible(false);
    return true;
}

void AWPopupGDPR::BuildButton_TermService() {
    eng::Button* button = lobbykit::AddButton(*this, this, "terms", "btn_m_2.png", {-116.3f, -23.f}, 0,
                                              [this] { ClickCallback_TermService(); });
    lobbykit::ButtonText(*this, button, kTermsTextRow, {0.f, 0.f}, 24, false);
}

void AWPopupGDPR::BuildButton_PrivacyPolicy() {
    eng::Button* button = lobbykit::AddButton(*this, this, "privacy", "btn_m_2.png", {115.6f, -23.f}, 0,
                                              [this] { ClickCallback_PrivacyPolicy(); });
    lobbykit::ButtonText(*this, button, kPrivacyTextRow, {0.f, 0.f}, 24, false);
}

void AWPopupGDPR::BuildButton_Agree() {
    m_pAgree = lobbykit::AddButton(*this, this, "agree", "btn_l_4.png", {0.f, -229.f}, 0,
                                   [this] { ClickCallback_Agree(); });
    lobbykit::ButtonText(*this, m_pAgree, kAgreeTextRow, {0.f, 0.f}, 30, false);
    // Has to match the btn_l_4.png loaded above: SetAgreeButtonState compares with this flag and
    // would skip a needed texture change if the two disagreed.
    m_bAgreeLook = false;
}

void AWPopupGDPR::BuildAgeBox() {
    // Below the two page buttons, clear of them and of the agree button.
    eng::Sprite* box = AddGdprSprite(this, "gdpr_agebox_top.png", {-4.f, -126.f}, 4);
    if (!box) return;
    box->setGlobalZOrder(kGlobalZ_Popup + 1.f);
    // The middle of the box in its own space. The window and the picker share the offset of -69
    // from it, so move them together or the numbers slide out of their window.
    const eng::Vec2 c = lobbykit::Centre(box);
    // The window and the picker draw over the box, which our art makes opaque.
    const float overBox = kGlobalZ_Popup + 1.f;
    if (eng::Sprite* window = AddGdprSprite(box, "gdpr_agebox_bottom2.png", c + eng::Vec2{-69.f, 1.7f}, 1))
        window->setGlobalZOrder(overBox);
    m_pPicker = eng::PageView::create();
    m_pPicker->setContentSize({216.f, 80.f});
    m_pPicker->setAnchorPoint({0.5f, 0.5f});
    m_pPicker->setPosition(c + eng::Vec2{-69.f, 0.f});
    m_pPicker->setBounceEnabled(false);
    m_pPicker->setInertiaScrollEnabled(true);
    m_pPicker->setTouchEnabled(true);
    m_pPicker->setSwallowTouches(false);
    m_pPicker->setItemsMargin(40.f);
    m_pPicker->setGlobalZOrder(overBox);
    AddControl("age", m_pPicker);
    // Pages go in by ascending number from 0 to 99, so the page showing 27 has index 27.
    // RestoreStoredAge and ClickCallback_Agree use index and age as one value; a page put in front
    // or left out would break that.
    for (int i = 0; i < kAgePages; ++i) {
        eng::Label* page = eng::Label::createWithBMFont("fonts/font_gdpr.fnt", std::to_string(i));
        if (!page) continue;
        page->setPosition(30.f, 30.f);
        page->setGlobalZOrder(overBox);
        m_pPicker->addPage(page);
    }
    // Index 13 is the fourteenth page and shows 13. It is only the picker's starting place, not a
    // stored answer.
    m_pPicker->setCurrentPageIndex(kFirstPage);
    box->addChild(m_pPicker, 2);
    if (eng::Label* caption = AddText(
            *this, box, {.row = kYearsRow, .pos = c + eng::Vec2{122.9f, -3.1f}, .size = 26, .width = 130.f},
            35.f)) {
        caption->setLocalZOrder(5);
        caption->setGlobalZOrder(kGlobalZ_Popup + 1.f);
    }
}

void AWPopupGDPR::SetAgreeButtonState(bool on) {
    // Returns early when the look is already right, so repeated calls do not load the texture
    // again.
    if (on == m_bAgreeLook) return;
    m_bAgreeLook = on;
    if (m_pAgree)
        m_pAgree->loadTextureNormal(on ? "btn_l_1_gdpr.png" : "btn_l_4.png",
                                    eng::Widget::TextureResType::PLIST);
}

void AWPopupGDPR::Open(int param) {
    AWPopupBase::Open(param);
    if (m_bWatchPicker) {
        scheduleUpdate();
        if (m_pPicker) RestoreStoredAge();
    }
    Update_Font();
}

// The picker has to exist when this is called, as it is used below without a check; both callers
// test it first.
bool AWPopupGDPR::RestoreStoredAge() {
    const GameData* data = failkit::Data();
    // Set even when nothing is stored: OnOpen relies on m_nAge being 0 after a false return.
    // Missing game data ends the same way.
    m_nAge = data ? data->m_nConsentAge : 0;
    // A stored 0 counts as no age stored.
    if (m_nAge == 0) return false;
    // The picker jumps straight to the page: a stored 25 selects index 25, which shows 25, and the
    // agree button takes its lit look with it.
    m_pPicker->setCurrentPageIndex(m_nAge);
    SetAgreeButtonState(true);
    m_bPickerReady = true;
    return true;
}

void AWPopupGDPR::OnOpen() {
    // The restore runs as part of this test. If it succeeds, the picker already stands on the
    // stored age and must not be rolled away from it.
    if (!m_pPicker || RestoreStoredAge()) return;
    // Reached only with no age stored, so m_nAge is 0. On a first showing the picker stands on 13
    // for a tenth of a second and then scrolls to 0, with the agree button in its unlit look.
    runAction(eng::Sequence::create(eng::DelayTime::create(kSettleDelay), eng::CallFunc::create([this] {
                                        if (m_pPicker) m_pPicker->scrollToPage(m_nAge);
                                        SetAgreeButtonState(false);
                                    })));
}

void AWPopupGDPR::update(float) {
    if (!m_bWatchPicker || !m_pPicker) return;
    const bool atZero = m_pPicker->getCurrentPageIndex() == 0;
    if (m_bPickerReady) {
        SetAgreeButtonState(!atZero);
        m_bAgreeAllowed = !atZero;
    } else {
        if (atZero) m_bPickerReady = true;
        SetAgreeButtonState(false);
    }
}

void AWPopupGDPR::Close() {
    AWPopupBase::Close();
    if (m_bWatchPicker) unscheduleUpdate();
}

void AWPopupGDPR::Update_Font() { AWPopupBase::Update_Font(); }

void AWPopupGDPR::ClickCallback_TermService() {
    failkit::PlayClick();
    lobbykit::OpenSitePage(lobbykit::kTermsPage);
}

void AWPopupGDPR::ClickCallback_PrivacyPolicy() {
    failkit::PlayClick();
    lobbykit::OpenSitePage(lobbykit::kPrivacyPage);
}

void AWPopupGDPR::ClickCallback_Agree() {
    failkit::PlayClick();
    if (!m_bAgreeAllowed) return;
    // The page index is taken as the age, so page 27 stores 27. Without a picker it is 0, which
    // RestoreStoredAge later reads as no age stored.
    m_nAge = m_pPicker ? m_pPicker->getCurrentPageIndex() : 0;
    if (GameData* data = failkit::Data()) {
        // Both fields are set before the one Save, so the file never holds the consent without its
        // age. Without game data nothing is stored, yet the popup still closes.
        data->m_nConsentGiven = 1;
        data->m_nConsentAge = m_nAge;
        data->Save();
    }
    // Closed at once and before Check_Daily, so that whatever the main menu opens from there does
    // not meet this popup still up.
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Immediate(PopupType::GDPR);
    AWUISystem* screens = AWUISystem::Instance();
    // The daily check belongs to the main menu; on another screen agreeing ends with the close.
    if (!screens || screens->GetCurState() != UIState::MainMenu) return;
    if (auto* map = dynamic_cast<AWUIMainMenu*>(screens->GetHandle(UIState::MainMenu))) map->Check_Daily();
}
