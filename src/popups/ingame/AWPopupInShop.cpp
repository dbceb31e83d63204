/*
 * Sells one booster for gold and closes itself shortly after the purchase. The panel, gold display
 * and X are built once in init, while whatever depends on the entry is rebuilt by each Open and
 * tracked in m_vecOpenNodes for removal. The builders read the offer through OfferOf, using the
 * entry that Open stored. A purchase writes the stock, charges the gold, refreshes the other
 * screens, then runs the gold count and the delayed close.
 */
#include "popups/ingame/AWPopupInShop.h"

#include "eng/actions/Actions.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "services/AWSoundManager.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"

namespace {
// Indexed by stock entry, in the field order picture, name row, guide row, price. Entry 1 is
// item_2.png with name row 19, guide row 8 and a price of 2100. The number of rows has to match
// kEntries.
constexpr AWPopupInShop::Offer kOffers[AWPopupInShop::kEntries] = {
    {"item_1.png", 18, 7, 800}, {"item_2.png", 19, 8, 2100}, {"item_3.png", 20, 9, 1500},
    {"b_blue.png", 0, 36, 300}, {"x_blue.png", 0, 37, 600},  {"rainbow.png", 0, 38, 900},
};
constexpr AWPopupInShop::Offer kNoOffer = {"", 18, 134, 0};
const eng::Color4B kButtonOutline{0, 0, 0, 178};
}  // namespace

AWPopupInShop::Offer AWPopupInShop::OfferOf(int entry) {
    return entry >= 0 && entry < kEntries ? kOffers[entry] : kNoOffer;
}

bool AWPopupInShop::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    // Order -1 keeps the panel behind the item strip at 0, the picture at 1 and the buttons at 2.
    if (eng::NineSliceSprite* bg = failkit::AddPanel(this, "bg_popup_m.png", {0.f, 16.f}))
        bg->setLocalZOrder(-1);
    failkit::AddSprite(this, "item_bg.png", {0.f, 41.f}, 0);
    BuildButton_Gold();
    BuildButton_X();
    setVisible(false);
    return true;
}

void AWPopupInShop::BuildButton_Gold() {
    // Made once and kept across openings, so the counter stays bound to the same label.
    m_pGoldLabel = failkit::AddGoldPanel(this, {-169.3f, 300.f});
    m_GoldCounter.Bind(this, m_pGoldLabel);
}

void AWPopupInShop::BuildButton_X() {
    lobbykit::AddButton(*this, this, "close", "btn_x.png", {241.6f, 238.6f}, 2,
                        [this] { ClickCallback_X(); });
}

void AWPopupInShop::Open(int entry) {
    AWPopupBase::Open(entry);
    // Whatever the last opening built goes, even after a close the manager skipped.
    RemoveOpenNodes();
    m_ListFontInfo.clear();
    // Before this opening's texts are made, which come in the language already: a rebuild
    // after them would replace the labels the opening keeps to take away at its close.
    Update_Font();
    // Must be set before the builders below, since the name, guide and price are looked up from
    // m_nEntry.
    m_nEntry = entry;
    m_bBought = false;
    BuildLabel_ItemType();
    Build_Item(entry);
    Build_ItemCount();
    BuildLabel_ItemGuide();
    BuildButton_Buy();
    m_GoldCounter.Reset();
    Update_HaveGold();
}

void AWPopupInShop::BuildLabel_ItemType() {
    const Offer offer = OfferOf(m_nEntry);
    if (offer.nameRow == 0) return;
    failkit::TextRow name;
    name.table = eCSV_DataType::SmallText;
    name.row = offer.nameRow;
    // At the top of the panel, under the gold panel and clear of the X: above the panel it would
    // stand over the moves counter of the screen.
    name.pos = {0.f, 246.f};
    name.color = {216, 71, 73};
    name.size = 26;
    name.fit = {380.f, 0.f};
    name.outline = {255, 255, 255, 255};
    name.outlineWidth = 2.f;
    if (eng::Label* label = failkit::AddTextRow(*this, this, name)) m_vecOpenNodes.push_back(label);
}

void AWPopupInShop::Build_Item(int entry) {
    const Offer offer = OfferOf(entry);
    if (!*offer.picture) return;
    // A button used purely as a picture: it has no handler and its touch is switched off.
    eng::Button* picture = failkit::AddButton(this, offer.picture, {-33.f, 38.f}, 1, nullptr);
    if (!picture) return;
    picture->setTouchEnabled(false);
    m_vecOpenNodes.push_back(picture);
}

void AWPopupInShop::Build_ItemCount() {
    // The picture is fixed for every entry, so a change to kBoughtStock needs a matching picture.
    if (eng::Sprite* mark = failkit::AddSprite(this, "x4.png", {48.f, 37.f}, 1))
        m_vecOpenNodes.push_back(mark);
}

void AWPopupInShop::BuildLabel_ItemGuide() {
    failkit::TextRow guide = failkit::TitleRow(OfferOf(m_nEntry).guideRow, {0.f, 174.f}, 360.f);
    guide.color = eng::Color3B::BLACK;
    guide.size = 27;
    // Over the item strip: two lines, smaller when it takes more.
    guide.fit = {360.f, 76.f};
    if (eng::Label* label = failkit::AddTextRow(*this, this, guide)) m_vecOpenNodes.push_back(label);
}

// Rebuilt at each opening because the price belongs to the entry. The coin, price and caption are
// children of the button, so listing the button alone is enough to remove them all.
void AWPopupInShop::BuildButton_Buy() {
    m_pBuyButton = failkit::AddButton(this, "btn_l_1.png", {0.f, -134.f}, 2, [this] { ClickCallback_Buy(); });
    if (!m_pBuyButton) return;
    AddControl("buy", m_pBuyButton);
    m_vecOpenNodes.push_back(m_pBuyButton);
    const eng::Vec2 c = lobbykit::Centre(m_pBuyButton);
    failkit::AddSprite(m_pBuyButton, "gold.png", {c.x - 84.7f, c.y - 1.5f}, 1);
    failkit::AddNumber(m_pBuyButton, OfferOf(m_nEntry).price, {c.x + 32.7f, c.y - 0.4f}, 30, 1.f,
                       &kButtonOutline);
    // Right of the price, whose right end stands at 32.7.
    lobbykit::ButtonText(*this, m_pBuyButton, 2, {94.f, -1.2f}, 26);
}

void AWPopupInShop::Update_HaveGold() { m_GoldCounter.Refresh(); }

void AWPopupInShop::OnUpdate() { Update_HaveGold(); }

void AWPopupInShop::Update_Font() { AWPopupBase::Update_Font(); }

// Buys the entry in one pass. With 500 gold and entry 3 at 300, the stock becomes 4, 300 is
// charged and the popup closes 0.55 seconds later. The stock is set to 4, not raised by 4.
// m_bBought blocks further taps during that delay.
void AWPopupInShop::ClickCallback_Buy() {
    GameData* data = failkit::Data();
    if (m_bBought || !data) return;
    const int price = OfferOf(m_nEntry).price;
    // Gold equal to the price is enough. With less, the other shop opens on top of the flow and
    // this popup is not closed here.
    if (data->m_nGold < price) {
        failkit::PlayClick();
        if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::Shop, 0);
        return;
    }
    AWSoundManager::Instance()->PlayEffect("buy", 1.0f);
    // The entry has to be valid for the offer table and for m_vecItem before either stock array is
    // touched.
    const bool stocked =
        m_nEntry >= 0 && m_nEntry < kEntries && static_cast<size_t>(m_nEntry) < data->m_vecItem.size();
    const int before = stocked ? data->m_nItemStock[m_nEntry] : 0;
    const int workingBefore = stocked ? data->m_vecItem[static_cast<size_t>(m_nEntry)] : 0;
    if (stocked) {
        // Two copies of the stock are kept and both must change together; the toggles of the
        // stage-failed popup read m_vecItem.
        data->m_nItemStock[m_nEntry] = kBoughtStock;
        data->m_vecItem[static_cast<size_t>(m_nEntry)] = kBoughtStock;
    }
    // The charge saves the new stock with it.
    if (!data->SubGoid(price)) {
        // The charge was refused, so both copies return to their earlier values. m_bBought is
        // still false, which lets the player try again.
        if (stocked) {
            data->m_nItemStock[m_nEntry] = before;
            data->m_vecItem[static_cast<size_t>(m_nEntry)] = workingBefore;
        }
        return;
    }
    m_bBought = true;
    // The counter is told of the charge before the screens and popups refresh, and the visible
    // count starts only after them. OnUpdate refreshes this same counter, so keep that order.
    m_GoldCounter.Hold(-price);
    if (AWUISystem* screens = AWUISystem::GetPtr()) screens->UpdateFromPopUp(0);
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Update_OpenedPopup();
    m_GoldCounter.Count("sch_inshop_gold_", -price, kGoldCountDown);
    // The 0.4 second count ends 0.15 seconds before this close. If kGoldCountDown grows,
    // kCloseAfterBuy has to stay above it.
    runAction(eng::Sequence::create(eng::DelayTime::create(kCloseAfterBuy), eng::CallFunc::create([] {
                                        if (AWPopupSystem* popups = AWPopupSystem::Instance())
                                            popups->Close(PopupType::InShop);
                                    })));
}

void AWPopupInShop::ClickCallback_X() {
    failkit::PlayClick();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::InShop);
}

void AWPopupInShop::RemoveOpenNodes() {
    for (eng::Node* node : m_vecOpenNodes)
        node->removeFromParentAndCleanup(true);
    m_vecOpenNodes.clear();
    // The buy button was in the list just removed, so its pointer must not be kept.
    m_pBuyButton = nullptr;
}

void AWPopupInShop::Close() {
    AWPopupBase::Close();
    m_GoldCounter.Reset();
    m_ListFontInfo.clear();
    // Only what this opening built is removed; the panel, gold display and X remain for the next
    // one.
    RemoveOpenNodes();
}
