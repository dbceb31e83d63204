/*
 * Offers more play on a lost board in return for gold. init builds the parts that stay (gold
 * panel, X, title); Open works out the price and the kind, then builds the guide, pictures, buy
 * button and background of that opening and moves everything to suit the panel's size. Those nodes
 * go through m_vecOpenNodes, apart from the background, so that RemoveOpenNodes can clear them on
 * the next Open or on Close. A tap on the button either opens the shop or takes the gold, hands
 * the kind to the board's mission and closes after a delay.
 */
#include "popups/ingame/AWPopupInContinue.h"

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWBoardUtil.h"
#include "board/AWMission.h"
#include "eng/actions/Actions.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_AdMob.h"
#include "services/AWHistory.h"
#include "services/AWSoundManager.h"
#include "tables/GameData.h"
#include "tables/SSD.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

// Used twice: to make the title in init, and in Open to find its label again after the font
// update.
constexpr int kTitleRow = 2;
// What happened stands at the top of the panel, clear of the gold panel and X: above the
// panel it would stand over the moves counter of the screen.
constexpr float kGuideWidth = 380.f;
eng::Vec2 GuidePlace(bool small) { return {0.f, small ? 140.f : 228.f}; }
// Inside the right end of the button, clear of the price on its left.
constexpr float kContinueTextRight = 145.f;
constexpr float kContinueTextWidth = 180.f;

struct Picture {
    const char* name;
    float x;
};

// What each continue kind shows: its guide row and its pictures.
struct KindLook {
    int guideRow;
    int pictures;
    Picture picture[3];
};
// Indexed by the kind Open has checked. The number before the pictures says how many entries are
// filled, so the rest must not be read. Kind 3 has no pictures and is the one shown on the small
// panel.
constexpr KindLook kKindLook[AWPopupInContinue::kKinds] = {
    {4, 1, {{"continue_move.png", 0.f}}},
    {4, 2, {{"continue_move.png", -70.f}, {"continue_bomb.png", 70.f}}},
    {4, 3, {{"continue_move.png", -139.6f}, {"continue_bomb.png", 0.f}, {"continue_rainbow.png", 139.6f}}},
    {6, 0, {}},
    {4, 1, {{"continue_move.png", 0.f}}},
    {5, 1, {{"continue_timebomb.png", 0.f}}},
    {4, 2, {{"continue_move.png", -70.f}, {"continue_timebomb.png", 70.f}}},
};
constexpr float kPictureY = 39.6f;

}  // namespace

// 0 gives 300, 1 gives 600, and whatever else arrives, 2 or more, gives 1000.
int AWPopupInContinue::PriceFor(int failuresInARow) {
    switch (failuresInARow) {
        case 0:
            return 300;
        case 1:
            return 600;
        default:
            return 1000;
    }
}

bool AWPopupInContinue::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = false;
    m_PopupLayer = 0;
    BuildButton_Gold();
    BuildButton_X();
    BuildText_Continue();
    setVisible(false);
    return true;
}

void AWPopupInContinue::BuildButton_Gold() {
    m_pGoldLabel = failkit::AddGoldPanel(this, {-171.4f, 299.8f}, &m_pGoldPanel);
    m_GoldCounter.Bind(this, m_pGoldLabel);
}

void AWPopupInContinue::BuildButton_X() {
    m_pXButton = failkit::AddButton(this, "btn_x.png", {242.3f, 238.f}, 0, [this] { ClickCallback_X(); });
    AddControl("close", m_pXButton);
}

void AWPopupInContinue::BuildText_Continue() {
    m_pTitle = failkit::AddTextRow(*this, this, failkit::TitleRow(kTitleRow, {0.f, 157.f}, 300.f));
}

// The same popup object is opened again and again, so whatever depends on the attempt is reset or
// rebuilt here.
void AWPopupInContinue::Open(int kind) {
    AWPopupBase::Open(kind);
    if (AWPlugin_AdMob* ads = AWPlugin_AdMob::Instance()) ads->Hide_Banner();
    // Whatever built the offer last time goes, even after a close the manager skipped.
    RemoveOpenNodes();
    m_bPaid = false;
    m_Watch.Start(this, PopupType::InContinue);
    AWBoardManager* boards = AWBoardManager::Instance();
    const AWBoard* first = boards ? boards->m_FirstBoard : nullptr;
    GameData* data = failkit::Data();
    const SSD* record = first && data ? data->SSD_GetData(first->m_StageNo) : nullptr;
    // The price follows the first board's stage. With no board, save data or record the count is
    // 0, which gives the lowest price, 300.
    m_nPrice = PriceFor(record ? record->m_nFailCount : 0);
    // The kind indexes kKindLook and is later passed to ContinueBonus, so one outside 0 to 6 falls
    // back to 0.
    m_nKind = kind >= 0 && kind < kKinds ? kind : 0;
    // Before this opening's texts are made: they come in the language already.
    Update_Font();
    // The rebuild replaced the title's label.
    m_pTitle = RecordLabel(eCSV_DataType::BasicText, kTitleRow);
    Build_Open(m_nKind);
    BuildButton_Continue(m_nPrice);
    Update_HaveGold();
    // Must follow the builders: they place the guide and button for the large panel, and this
    // moves them if the kind needs the small one.
    Update_PosUI(m_nKind == 3);
    // A tester's record, with the goals left; its switch is off in the game, and then nothing is written.
    if (first && boards) {
        AWHistory* history = AWHistory::Instance();
        history->Add_FailData(first->m_StageNo, boards->GetScore(), m_nKind, first->m_Level);
        history->Save();
    }
}

// Trusts kind to be a valid index; Open has already limited it.
void AWPopupInContinue::Build_Open(int kind) {
    const KindLook& look = kKindLook[kind];
    BuildText_Guide(look.guideRow);
    for (int i = 0; i < look.pictures; ++i)
        BuildImage_Item(look.picture[i].x, kPictureY, look.picture[i].name);
}

void AWPopupInContinue::BuildText_Guide(int row) {
    failkit::TextRow guide;
    guide.row = row;
    guide.pos = GuidePlace(false);
    // On the cream panel the light yellow it had above the panel would not read.
    guide.color = {216, 71, 73};
    guide.size = 32;
    guide.fit = {kGuideWidth, 0.f};
    guide.outline = {255, 255, 255, 255};
    guide.outlineWidth = 2.f;
    m_pGuide = failkit::AddTextRow(*this, this, guide);
    // Listed so that RemoveOpenNodes takes both the label and its text record.
    if (m_pGuide) m_vecOpenNodes.push_back(m_pGuide);
}

// The picture is a child of its frame, so listing the frame is enough to remove both. If the
// frame's art is missing the picture is left out too.
void AWPopupInContinue::BuildImage_Item(float x, float y, const std::string& name) {
    eng::Sprite* frame = failkit::AddSprite(this, "bg_contunue.png", {x, y}, 1);
    if (!frame) return;
    const eng::Size s = frame->getContentSize();
    failkit::AddSprite(frame, name, {s.width / 2, s.height / 2}, 0);
    m_vecOpenNodes.push_back(frame);
}

void AWPopupInContinue::BuildButton_Continue(int price) {
    m_pContinueButton =
        failkit::AddButton(this, "btn_l_1.png", {0.f, -134.3f}, 3, [this] { ClickCallback_Continue(); });
    if (!m_pContinueButton) return;
    AddControl("buy", m_pContinueButton);
    // The icon, price and text added below are children of the button and go with it.
    m_vecOpenNodes.push_back(m_pContinueButton);
    const eng::Size s = m_pContinueButton->getContentSize();
    failkit::AddSprite(m_pContinueButton, "gold.png", {s.width / 2 - 148.f, s.height / 2 + 1.8f}, 0);
    failkit::AddNumber(m_pContinueButton, price, {s.width / 2 - 120.5f, s.height / 2 + 3.1f}, 30, 0.f,
                       nullptr);
    failkit::TextRow text;
    text.table = eCSV_DataType::SmallText;
    text.row = 1;
    // Anchored at its right end, 145 right of the centre, and at most 180 wide, the text reaches
    // no further left than 35 left of the centre. The price starts at 120.5 left of the centre and
    // grows towards it.
    text.pos = {s.width / 2 + kContinueTextRight, s.height / 2 + 1.7f};
    text.anchorX = 1.f;
    text.fit = {kContinueTextWidth, 0.f};
    text.outline = {0, 0, 0, 178};
    text.outlineWidth = 2.f;
    // The record goes to the popup although the parent is the button; DropRecordsUnder finds it
    // later by walking up from the label.
    failkit::AddTextRow(*this, m_pContinueButton, text);
}

void AWPopupInContinue::Update_HaveGold() { m_GoldCounter.Refresh(); }

// The two sizes are different frames, so the background is made anew and the parts are moved to
// match it. Parts whose art was missing are null and are skipped.
void AWPopupInContinue::Update_PosUI(bool small) {
    failkit::Remove(m_pBackground);
    m_pBackground = failkit::AddPanel(this, small ? "bg_popup_xs.png" : "bg_popup_m.png", {0.f, 14.f});
    // Below the siblings, which are added at 0 or higher; the background is created after them and
    // would otherwise cover those at 0.
    if (m_pBackground) m_pBackground->setLocalZOrder(-1);
    if (m_pGoldPanel) m_pGoldPanel->setPosition(-171.4f, small ? 218.f : 299.8f);
    if (m_pGuide) m_pGuide->setPosition(GuidePlace(small));
    if (m_pTitle) m_pTitle->setPosition(0.f, small ? 76.f : 157.f);
    if (m_pXButton) m_pXButton->setPosition(242.3f, small ? 166.f : 238.f);
    if (m_pContinueButton) m_pContinueButton->setPosition(0.f, small ? -61.f : -134.3f);
}

// The order matters: gold is taken first, and the board gets its bonus only once SubGoid has
// succeeded.
void AWPopupInContinue::ClickCallback_Continue() {
    GameData* data = failkit::Data();
    if (m_bPaid || !data) return;
    // Gold equal to the price is enough: at 600, 600 buys and 599 leads to the shop. This popup
    // stays unpaid, so the button can be tapped again afterwards.
    if (data->m_nGold < m_nPrice) {
        failkit::PlayClick();
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::Shop, 0);
        return;
    }
    AWSoundManager* sound = AWSoundManager::Instance();
    sound->PlayEffect("buy", 1.0f);
    // A refused payment leaves m_bPaid clear and the watch running, as before the tap.
    if (!data->SubGoid(m_nPrice)) return;
    m_bPaid = true;
    // The watch closes the popup at once when the board leaves MatchState::Over. Stopped here, it
    // cannot cut short the gold count and the delayed close below.
    m_Watch.Stop();
    m_GoldCounter.Hold(-m_nPrice);
    // The count is given 0.4 and the close below waits 0.55 s, so the count can end before Close
    // resets the counter.
    m_GoldCounter.Count("sch_incontinue_gold_", -m_nPrice, kGoldCountDown);
    if (data->m_nBgmOn == 1) sound->PlayBGM_Retry();
    AWUISystem* screens = AWUISystem::GetPtr();
    if (screens && screens->GetCurState() == UIState::Game)
        if (auto* game = dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game))) game->Show_Banner_ex();
    AWBoardManager* boards = AWBoardManager::Instance();
    AWBoard* board = boards ? boards->m_CurBoard : nullptr;
    // The bonus goes to the board in play, while the price came from the first board's stage.
    if (board && board->m_Mission) board->m_Mission->ContinueBonus(m_nKind);
    // The callback closes by popup type and captures nothing. Until it runs, m_bPaid turns away
    // further taps on the button.
    runAction(eng::Sequence::create(eng::DelayTime::create(kCloseAfterBuy), eng::CallFunc::create([] {
                                        if (AWPopupSystem* popups = AWPopupSystem::Instance())
                                            popups->Close(PopupType::InContinue);
                                    })));
}

// Also the way out for the back key. It asks for the stage-failed popup and does not close this
// one itself.
void AWPopupInContinue::ClickCallback_X() {
    failkit::PlayClick();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::InOver, 0);
}

void AWPopupInContinue::RemoveOpenNodes() {
    for (eng::Node* node : m_vecOpenNodes) {
        // Must come before the removal: the records are matched through the labels' parent chain,
        // which has to be intact.
        failkit::DropRecordsUnder(*this, node);
        node->removeFromParentAndCleanup(true);
    }
    m_vecOpenNodes.clear();
    // Both pointed at nodes just removed; Update_PosUI tests them for null.
    m_pGuide = nullptr;
    m_pContinueButton = nullptr;
    failkit::Remove(m_pBackground);
}

// The title, gold panel and X stay for the next opening. Stopping the watch twice, after a
// purchase for instance, does no harm.
void AWPopupInContinue::Close() {
    AWPopupBase::Close();
    m_Watch.Stop();
    m_GoldCounter.Reset();
    RemoveOpenNodes();
}
