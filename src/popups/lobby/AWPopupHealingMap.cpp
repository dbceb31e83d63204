/*
 * Shows the stages of one side set as a grid of nodes in a scroll. init builds the nodes without
 * tying them to a set; Open picks the mode and the title from the category index and updates the
 * same nodes for it, so one popup serves the five sets. The close button takes raw touch events,
 * which pass through a tap guard and the m_bActive flag before the popup is closed.
 */
#include "popups/lobby/AWPopupHealingMap.h"

#include <cmath>
#include <string>

#include "app/AWGameManager.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWItemNodeStage.h"
#include "popups/lobby/AWPopupHealing.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWPopupSystem.h"

namespace {

// The pitch is the distance between rows; the gap is the distance from the top of the container to
// the position of the first row.
constexpr float kRowPitch = 150.f;
constexpr float kTopGap = 110.f;

}  // namespace

namespace {
// Centred on 42, a title of full width runs from -108 to 192 and so ends before the centre of the
// X at 243.
constexpr float kTitleX = 42.f;
constexpr float kTitleWidth = 300.f;
}  // namespace

bool AWPopupHealingMap::init(int n) {
    m_bPopupStack = true;
    m_PopupLayer = 1;
    if (!AWPopupBase::init(n)) return false;
    failkit::AddPanel(this, "bg_popup_l.png", {0.f, 29.f});
    if (eng::Sprite* deco = failkit::AddSprite(this, "healing_deco.png", {-172.2f, 338.f}, 0))
        deco->setScale(0.9f);
    // Between the leaf badge and the X, on one line.
    m_pTitle = AWFontSystem::Instance()->GetLabel("", kTitleX, 307.f, 1, eng::Color3B::BLACK, 30, 0.5f,
                                                  eng::Size::ZERO, eng::TextHAlignment::CENTER,
                                                  eng::TextVAlignment::CENTER);
    if (m_pTitle) {
        m_pTitle->setGlobalZOrder(kGlobalZ_Popup);
        addChild(m_pTitle, 1);
    }
    BuildButton_X();
    Build_Scroll();
    setVisible(false);
    return true;
}

void AWPopupHealingMap::BuildButton_X() {
    // The click callback is left null since the listener below follows the whole touch itself.
    eng::Button* button = lobbykit::AddButton(*this, this, "close", "btn_x.png", {243.f, 354.f}, 1, nullptr);
    if (!button) return;
    button->addTouchEventListener([this, button](eng::Ref*, eng::Widget::TouchEventType type) {
        // Just the start of a touch uses the began position; the later events carry the last move
        // position, and OnCloseTouch reads it for MOVED alone.
        const eng::Vec2 at = type == eng::Widget::TouchEventType::BEGAN ? button->getTouchBeganPosition()
                                                                        : button->getTouchMovePosition();
        OnCloseTouch(static_cast<int>(type), at);
    });
}

void AWPopupHealingMap::OnCloseTouch(int type, const eng::Vec2& at) {
    // Open sets this flag and an accepted tap clears it, so further touches during closing are
    // ignored until the popup is opened again.
    if (!m_bActive) return;
    switch (static_cast<eng::Widget::TouchEventType>(type)) {
        case eng::Widget::TouchEventType::BEGAN:
            m_CloseTap.Began(at);
            break;
        case eng::Widget::TouchEventType::MOVED:
            m_CloseTap.Moved(at);
            break;
        case eng::Widget::TouchEventType::ENDED:
            // The guard judges the release from the points fed to it by Began and Moved; when it
            // refuses, the popup stays open and active.
            if (!m_CloseTap.Ended()) break;
            m_bActive = false;
            failkit::PlayClick();
            if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::HealingMap);
            break;
        case eng::Widget::TouchEventType::CANCELLED:
            m_CloseTap.Cancel();
            break;
    }
}

void AWPopupHealingMap::Build_Scroll() {
    failkit::AddSprite(this, "healing_stage.png", {0.f, -19.f}, 1);
    m_pScroll = lobbykit::AddListScroll(this, {kScrollWidth, 560.f}, {0.f, 256.f}, 2, false);
    // A provisional height; the real one is set at the end, once the nodes are counted.
    m_pScroll->setInnerContainerSize({kScrollWidth, 960.f});

    const int banners = 0;  // this map has none
    for (int row = 0; row < kNodeCount / kColumns; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            AWItemNodeStage* node = AWItemNodeStage::create(0);
            if (!node) continue;
            node->m_nColumn = column;
            node->m_nRow = row;
            // Stage numbers run from 1 along the rows: row 2, column 1 gives 2 * 3 + 1 + 1 = 8.
            node->Build(AWItemNodeStage::kStageType, 0, row * kColumns + column + 1);
            m_pScroll->addChild(node, 3);
            // Both lists hold the same nodes: m_vecItem is counted for the page height,
            // m_vecStageNode is walked for placing and for the updates in Open.
            m_vecItem.push_back(node);
            m_vecStageNode.push_back(node);
            // Locked stages are listed too: a player sees them.
            AddControl(
                "stage-" + std::to_string(node->GetIndex()), node->GetButton(),
                [node] { return node->DumpWords(); }, true);
        }
    }
    const int items = static_cast<int>(m_vecItem.size());
    // Fifteen items make five rows, so the height is 5 * 150 + 110 = 860.
    const float height = static_cast<float>(banners + (items - banners) / kColumns) * kRowPitch + kTopGap;
    // Placing needs a second pass because y is measured from the bottom of the finished height.
    // The columns fall at x 96, 252 and 408; row 0 sits at 860 - 110 = 750 and row 4 at 860 - 710
    // = 150.
    for (AWItemNodeStage* node : m_vecStageNode)
        node->setPosition(
            std::trunc(kScrollWidth / 2.f - 154.f + 156.f * static_cast<float>(node->m_nColumn)),
            std::trunc(height - (kRowPitch * static_cast<float>(node->m_nRow) + kTopGap)));
    m_pScroll->setInnerContainerSize({kScrollWidth, height});
}

void AWPopupHealingMap::Add_Banner(eng::ScrollView* scroll, int row, int index) {
    AWItemNodeStage* banner = AWItemNodeStage::create(0);
    if (!banner || !scroll) return;
    banner->m_nColumn = 0;
    banner->m_nRow = row;
    banner->Build(AWItemNodeStage::kBannerType, index, 0);
    scroll->addChild(banner, 3);
}

void AWPopupHealingMap::Open(int index) {
    AWPopupBase::Open(index);
    m_bActive = true;
    int titleRow = 0;
    // Modes of side sets start at 1, so index 2 gives mode 3 and title row 45. An index out of
    // range keeps the mode of the previous opening and uses title row 0.
    if (index >= 0 && index < AWPopupHealing::kCategoryCount) {
        m_eMode = static_cast<eCurrentStage_Mode>(index + 1);
        titleRow = AWPopupHealing::NameRow(index);
    }
    if (m_pTitle)
        m_pTitle->setString(AWCSVSystem::Instance()->getValue(eCSV_DataType::SmallText, titleRow,
                                                              AWFontSystem::Instance()->m_strColumn));
    // Fitting follows setString because it has to measure the new text, which changes with the set
    // and the language.
    AWFitLabel(m_pTitle, kTitleWidth);
    GameData* data = failkit::Data();
    // The nodes outlive a single opening, so they are handed the current game data and mode each
    // time; otherwise they would still show the set opened before.
    for (AWItemNodeStage* node : m_vecStageNode)
        node->Update(data, m_eMode);
    if (m_pScroll) m_pScroll->jumpToTop();
}

void AWPopupHealingMap::Close() { AWPopupBase::Close(); }
