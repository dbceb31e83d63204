/*
 * Builds the chooser of the side sets as a scrolling column of buttons, driven by one small table
 * of icons and name rows. init creates the whole panel and leaves it hidden, while AddButton
 * collects the icons and arrows whose looping animations Open starts. A tap hands the button's
 * zero-based index to the map popup, which turns it into a stage mode and asks NameRow for its
 * title. That index is the key shared by the table, the buttons and the map.
 */
#include "popups/lobby/AWPopupHealing.h"

#include <string>

#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/text/RichText.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "services/AWFontSystem.h"
#include "ui/AWPopupSystem.h"

namespace {

// nameRow is a row of the SmallText table; the button here and the title of the map both take
// their text from it.
struct Category {
    const char* icon;
    int nameRow;
};

// The position in this array is the index given to the map, so moving an entry puts its icon and
// name on another set. The name rows do not follow that order: index 1 has row 47, index 4 has row
// 44.
constexpr Category kCategories[AWPopupHealing::kCategoryCount] = {
    {"healing_icon1.png", 43}, {"healing_icon5.png", 47}, {"healing_icon3.png", 45},
    {"healing_icon4.png", 46}, {"healing_icon2.png", 44},
};

constexpr float kScrollWidth = 500.f;
constexpr float kListPad = 17.f;

}  // namespace

// An index outside 0 to 4 gives row 0 instead of reading past the table.
int AWPopupHealing::NameRow(int index) {
    return index >= 0 && index < kCategoryCount ? kCategories[index].nameRow : 0;
}

bool AWPopupHealing::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    failkit::AddPanel(this, "bg_popup_l.png", {0.f, 29.f});
    if (eng::Sprite* deco = failkit::AddSprite(this, "healing_deco.png", {-172.1f, 334.7f}, 0))
        deco->setScale(0.9f);
    if (eng::RichText* title = AWFontSystem::Instance()->CreateLabel_MultiColor_en(
            0, "<c2>Healing<c2><c1> the Mind<c1>", "", 30.f, {500.f, 0.f}, eng::TextHAlignment::CENTER,
            eng::TextVAlignment::CENTER)) {
        title->setAnchorPoint({0.5f, 0.5f});
        title->setPosition(20.f, 315.f);
        title->setGlobalZOrder(kGlobalZ_Popup);
        // The runs are labels of their own and draw at their own global z.
        for (eng::Node* run : title->getChildren())
            run->setGlobalZOrder(kGlobalZ_Popup);
        addChild(title, 1);
    }
    m_pScroll = lobbykit::AddListScroll(this, {kScrollWidth, 564.f}, {0.f, 270.f}, 1, false);
    // Five buttons at a pitch of 120 plus the pad of 17 make 617, which is 53 more than the 564 of
    // the view, so the list scrolls a little.
    const float listHeight = kCategoryCount * kButtonPitch + kListPad;
    for (int i = 0; i < kCategoryCount; ++i) {
        if (eng::Button* button = AddButton(i, 0.f)) {
            // Heights count up from the bottom of the container, so the distance from the top is
            // subtracted: button 0 lands at 617 - 68.5 = 548.5 and button 4 at 617 - 548.5 = 68.5.
            button->setPosition(kScrollWidth / 2.f, listHeight - (i * kButtonPitch + 51.5f + kListPad));
            m_pScroll->addChild(button, 2);
        }
    }
    m_pScroll->setInnerContainerSize({kScrollWidth, listHeight});
    // Jumping comes after the container has its final height, because the top position depends on
    // it.
    m_pScroll->jumpToTop();
    BuildButton_X();
    setVisible(false);
    return true;
}

eng::Button* AWPopupHealing::AddButton(int index, float) {
    const Category& category = kCategories[index];
    // No parent is passed: init places the button and adds it to the scroll itself. The control's
    // id counts from 1 ("set-1"), while the callback keeps the index from 0.
    eng::Button* button =
        lobbykit::AddButton(*this, nullptr, "set-" + std::to_string(index + 1), "shop_node.png", {0.f, 0.f},
                            2, [this, index] { ClickCallback_Category(index); });
    if (!button) return nullptr;
    button->setZoomScale(0.05f);
    button->setTag(index);
    // Touches are let through to the list behind, so that a drag beginning on a button can still
    // scroll it.
    button->setSwallowTouches(false);
    m_vecButton.push_back(button);
    const eng::Vec2 centre = lobbykit::Centre(button);
    if (eng::Sprite* icon = failkit::AddSprite(button, category.icon, centre + eng::Vec2{-171.7f, 0.6f}, 2))
        m_vecIcon.push_back(icon);
    failkit::TextRow name;
    name.table = eCSV_DataType::SmallText;
    name.row = category.nameRow;
    name.pos = centre + eng::Vec2{-127.5f, 0.f};
    name.color = {17, 17, 17};
    name.size = 22;
    // With the anchor at the left edge, names of different lengths start at the same x, 127.5 left
    // of the centre.
    name.anchorX = 0.f;
    name.outline = {255, 255, 255, 255};
    name.outlineWidth = 2.f;
    if (eng::Label* label = failkit::AddTextRow(*this, button, name)) label->setLocalZOrder(1);
    if (eng::Sprite* arrow = failkit::AddSprite(button, "btn_o_s.png", centre + eng::Vec2{176.1f, -2.f}, 2)) {
        // The glyph is a child of the round sprite, so the pulse run on the parent scales both
        // together.
        failkit::AddSprite(arrow, "next.png", lobbykit::Centre(arrow), 3);
        m_vecNext.push_back(arrow);
    }
    return button;
}

void AWPopupHealing::BuildButton_X() {
    lobbykit::AddButton(*this, this, "close", "btn_x.png", {241.8f, 352.3f}, 1,
                        [this] { ClickCallback_X(); });
}

void AWPopupHealing::Open(int param) {
    AWPopupBase::Open(param);
    AWPopupBase::Update_Font();
    for (eng::Sprite* icon : m_vecIcon)
        RunAction_Icon(icon);
    for (eng::Sprite* arrow : m_vecNext)
        RunAction_Next(arrow);
}

void AWPopupHealing::Close() { AWPopupBase::Close(); }

void AWPopupHealing::Update_Font() { AWPopupBase::Update_Font(); }

// One cycle lasts 1.2 seconds: narrow and tall, then wide, then an even 0.8, from which the next
// cycle starts.
void AWPopupHealing::RunAction_Icon(eng::Sprite* icon) {
    if (!icon) return;
    icon->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.7f, 0.9f), eng::ScaleTo::create(0.4f, 0.9f, 0.8f),
                              eng::ScaleTo::create(0.4f, 0.8f, 0.8f))));
}

// One pulse takes 1.6 seconds, 0.8 up to 1.07 and 0.8 back to 1.0, each half slowing towards its
// end.
void AWPopupHealing::RunAction_Next(eng::Sprite* arrow) {
    if (!arrow) return;
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::EaseCubicOut::create(eng::ScaleTo::create(0.8f, 1.07f)),
                              eng::EaseCubicOut::create(eng::ScaleTo::create(0.8f, 1.0f)))));
}

void AWPopupHealing::ClickCallback_Category(int index) {
    failkit::PlayClick();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Open(PopupType::HealingMap, index);
}

void AWPopupHealing::ClickCallback_X() {
    failkit::PlayClick();
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::Healing);
}
