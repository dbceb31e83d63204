/*
 * Shows this device's progress above the cloud copy's and, on OK, either starts the load or save
 * directly or opens a confirmation first. The base class builds the layout from a Look that each
 * subclass passes to its constructor, and Open fills in the two progress labels. A tap on OK
 * gathers both sides as AWCloudSide values, and a free function for that direction decides whether
 * to ask. The confirmation popup is the same for both directions and is told by its parameter
 * which one it serves.
 */
#include "popups/lobby/AWPopupCloudFlow.h"

#include <numeric>

#include "app/AWGameManager.h"
#include "eng/actions/Actions.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_GooglePlayGame.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "popups/lobby/AWPopupCloudLoadCheck.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"

namespace {

constexpr int kStageRow = 59;
constexpr int kNoCopyRow = 71;
// Between the ribbon and the device panel, left of the X: three lines at most, smaller if need be.
constexpr float kBodyWidth = 400.f;
constexpr float kBodyHeight = 88.f;
constexpr float kBodyY = 262.f;
// The panels' places from the panel's centre, the arrow bobbing between them.
constexpr float kDeviceY = 134.f;
constexpr float kCloudY = -45.f;
// About halfway between the two panels: (134 - 45) / 2 = 44.5.
constexpr float kArrowY = 45.f;
// A side's name left of the arrow, its progress right of it, inside the panel's rim.
constexpr float kSideNameWidth = 160.f;
constexpr float kProgressWidth = 180.f;
constexpr const eng::Color4B kProgressOutline{68, 48, 167, 255};

std::string SmallText(int row) {
    return AWCSVSystem::Instance()->getValue(eCSV_DataType::SmallText, row,
                                             AWFontSystem::Instance()->m_strColumn);
}

failkit::TextRow Row(eCSV_DataType table, int row, const eng::Vec2& pos, const eng::Color3B& color, int size,
                     const eng::Color4B& outline, float outlineWidth) {
    failkit::TextRow text;
    text.table = table;
    text.row = row;
    text.pos = pos;
    text.color = color;
    text.size = size;
    text.width = 400.f;
    text.outline = outline;
    text.outlineWidth = outlineWidth;
    return text;
}

}  // namespace

// The two sides --------------------------------------------------------------------------------

AWCloudSide AWCloudSide::Device(const GameData& live) {
    AWCloudSide side;
    side.progress = live.m_nProgress[0];
    side.gold = live.m_nGold;
    side.stars = live.m_nTotalStar;
    // The target holds six counts, so m_nItemStock must not have more entries than that.
    std::copy(std::begin(live.m_nItemStock), std::end(live.m_nItemStock), side.boosters.begin());
    return side;
}

AWCloudSide AWCloudSide::Cloud(const GameData& second, int progress) {
    // Gold, stars and boosters are read just as for the device. Only the progress is replaced by
    // the caller's value, because the copy's stored progress is not taken from its m_nProgress.
    AWCloudSide side = Device(second);
    side.progress = progress;
    return side;
}

int AWCloudSide::BoosterTotal() const { return std::accumulate(boosters.begin(), boosters.end(), 0); }

bool AWCloudSide::SameValues(const AWCloudSide& other) const {
    return progress == other.progress && gold == other.gold && stars == other.stars &&
           boosters == other.boosters;
}

// Any difference asks, in either direction: equal progress, stars and boosters with 500 gold
// against 510 is enough. A missing copy is tested first, so two empty sides, which hold the same
// values, still ask.
bool AWCloudLoadNeedsConfirm(const AWCloudSide& device, const AWCloudSide& cloud) {
    return cloud.progress < 0 || !device.SameValues(cloud);
}

// Only progress and then stars count. Against a device at 12 with 30 stars, a copy at 13 asks, and
// so does one at 12 with 31 stars; one at 12 with 30 stars and more gold does not. With no copy
// there is nothing to overwrite.
bool AWCloudSaveNeedsConfirm(const AWCloudSide& device, const AWCloudSide& cloud) {
    if (cloud.progress < 0) return false;
    return cloud.progress > device.progress ||
           (cloud.progress == device.progress && cloud.stars > device.stars);
}

std::string AWCloudProgressText(int progress) {
    // Zero is a real progress and is written with its number; only negative values stand for a
    // missing copy.
    return progress < 0 ? SmallText(kNoCopyRow) : SmallText(kStageRow) + "_" + std::to_string(progress);
}

// The panels ------------------------------------------------------------------------------------

bool AWPopupCloudFlow::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    eng::NineSliceSprite* bg = failkit::AddPanel(this, "bg_gdpr.png", {0.f, 14.f});
    if (bg) {
        // The size has to be set before the centre is taken, since every child below is placed
        // from that centre.
        bg->setContentSize(m_BgSize);
        const eng::Vec2 centre = lobbykit::Centre(bg);
        if (eng::Sprite* ribbon =
                failkit::AddSprite(bg, "deco_cloud.png", centre + eng::Vec2{0.f, 357.f}, 0)) {
            failkit::TextRow title = Row(eCSV_DataType::SmallText, m_Look.titleRow, lobbykit::Centre(ribbon),
                                         eng::Color3B::WHITE, 30, {0, 0, 0, 178}, 2.f);
            failkit::AddTextRow(*this, ribbon, title);
        }
        // Wider and a size smaller than the title's box: the longer languages
        // would run into the ribbon and under the device panel in three lines of 400.
        failkit::TextRow body = Row(eCSV_DataType::BasicText, m_Look.bodyRow, centre + eng::Vec2{0.f, kBodyY},
                                    m_Look.bodyColor, 26, {255, 255, 255, 255}, 2.f);
        body.width = kBodyWidth;
        body.fit = {kBodyWidth, kBodyHeight};
        failkit::AddTextRow(*this, bg, body);
        m_pDevicePanel = BuildPanel(bg, centre.y + kDeviceY, true);
        m_pCloudPanel = BuildPanel(bg, centre.y + kCloudY, false);
        if (m_pCloudPanel) {
            m_pCloudPanel->setColor(eng::Color3B::WHITE);
            m_pCloudPanel->setOpacity(70);
        }
        failkit::AddSprite(bg, "bar_01.png", centre + eng::Vec2{0.f, -158.f}, 1);
        m_ArrowRest = centre + eng::Vec2{0.f, kArrowY};
        m_pArrow = failkit::AddSprite(bg, m_Look.arrow, m_ArrowRest, 3);
    }
    BuildButtons();
    setVisible(false);
    return true;
}

// The flag picks the icon, the name's row and the label member to fill. Without the panel sprite
// it returns before any label is made; that member then stays null, and Open tests it before
// setting a text.
eng::Sprite* AWPopupCloudFlow::BuildPanel(eng::Node* bg, float y, bool device) {
    eng::Sprite* panel = failkit::AddSprite(bg, "cloud_save_bg.png", {lobbykit::Centre(bg).x, y}, 1);
    if (!panel) return nullptr;
    const eng::Vec2 centre = lobbykit::Centre(panel);
    if (eng::Sprite* box =
            failkit::AddSprite(panel, "icon_save_bg.png", centre + eng::Vec2{-114.f, 21.f}, device ? 2 : 1))
        failkit::AddSprite(box, device ? "ic_save.png" : "ic_load.png", lobbykit::Centre(box), 1);
    failkit::TextRow name = Row(eCSV_DataType::SmallText, device ? 69 : 70, centre + eng::Vec2{-110.f, -45.f},
                                eng::Color3B::BLACK, 26, {255, 255, 255, 255}, 2.f);
    // No wrapping width, only a box to fit: a long name shrinks to 160 instead of breaking into a
    // second line.
    name.width = 0.f;
    name.fit = {kSideNameWidth, 0.f};
    failkit::AddTextRow(*this, panel, name);
    // Made directly from the font system, not with AddTextRow, because its text joins a table row
    // with a number. It starts empty, Open writes it, and the outline and global order have to be
    // set by hand here.
    eng::Label* progress = AWFontSystem::Instance()->GetLabel(
        "", centre.x + 93.f, centre.y + 4.f, 3, eng::Color3B::WHITE, 40, 0.5f, eng::Size::ZERO,
        eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (progress) {
        progress->enableOutline(kProgressOutline, 3);
        progress->setGlobalZOrder(kGlobalZ_Popup);
        panel->addChild(progress, 3);
    }
    (device ? m_pDeviceLabel : m_pCloudLabel) = progress;
    return panel;
}

void AWPopupCloudFlow::BuildButtons() {
    lobbykit::AddButton(*this, this, "close", "btn_x.png", {244.f, 351.f}, 2, [this] {
        failkit::PlayClick();
        ClickCallback_X();
    });
    // ClickCallback_OK is virtual, so the one button built here runs the load or the save,
    // depending on the subclass.
    eng::Button* ok = lobbykit::AddButton(*this, this, "ok", m_Look.okFrame, {0.f, -227.f}, 2, [this] {
        failkit::PlayClick();
        ClickCallback_OK();
    });
    lobbykit::ButtonText(*this, ok, m_Look.okRow, {0.f, 0.f}, 28);
}

void AWPopupCloudFlow::Open(int cloudProgress) {
    // Kept for CloudSide, which needs it again when OK is tapped.
    m_nCloudProgress = cloudProgress;
    AWPopupBase::Open(cloudProgress);
    const GameData* live = failkit::Data();
    if (m_pDeviceLabel) m_pDeviceLabel->setString(AWCloudProgressText(live ? live->m_nProgress[0] : 0));
    if (m_pCloudLabel) m_pCloudLabel->setString(AWCloudProgressText(cloudProgress));
    // Fitted after the texts are set, as the scale depends on the width of the new string.
    AWFitLabel(m_pDeviceLabel, kProgressWidth);
    AWFitLabel(m_pCloudLabel, kProgressWidth);
    if (m_pArrow) {
        // From its resting place at every opening, however the last one ended.
        m_pArrow->stopAllActions();
        m_pArrow->setPosition(m_ArrowRest);
        // Both moves are relative: up 14 and back down in 0.7 s, forever. Started from the middle
        // of a bob, the arrow would keep that offset, hence the reset above.
        eng::MoveBy* up = eng::MoveBy::create(kArrowStep, {0.f, kArrowBob});
        m_pArrow->runAction(eng::RepeatForever::create(eng::Sequence::create(up, up->reverse())));
    }
    Update_Font();
}

void AWPopupCloudFlow::Close() {
    if (m_pArrow) m_pArrow->stopAllActions();
    AWPopupBase::Close();
}

void AWPopupCloudFlow::Update_Font() { AWPopupBase::Update_Font(); }

void AWPopupCloudFlow::ClickCallback_X() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(m_PopupType);
}

AWCloudSide AWPopupCloudFlow::DeviceSide() const {
    const GameData* live = failkit::Data();
    // Without a live record the default side is returned, whose progress of -1 reads as no copy.
    return live ? AWCloudSide::Device(*live) : AWCloudSide{};
}

AWCloudSide AWPopupCloudFlow::CloudSide() const {
    const AWGameManager* manager = AWGameManager::Instance();
    const GameData* second = manager ? manager->m_pCloudData : nullptr;
    // Both the held record and a progress of 0 or more are needed. The record alone is not enough,
    // since Open is given -1 when there is no copy.
    return second && m_nCloudProgress >= 0 ? AWCloudSide::Cloud(*second, m_nCloudProgress) : AWCloudSide{};
}

// Load and save ---------------------------------------------------------------------------------

AWPopupCloudLoadFlow::AWPopupCloudLoadFlow()
    : AWPopupCloudFlow(PopupType::CloudLoadFlow,
                       {48, 49, eng::Color3B::BLACK, "cloud_load_arrow.png", "btn_l_3.png", 33}) {}

// Loads at once only if both sides hold the same values; otherwise the check popup takes over and
// starts the load from its own OK. Without a popup system a load that needs asking does not run at
// all.
void AWPopupCloudLoadFlow::ClickCallback_OK() {
    // The device side as it is at the tap.
    const bool confirm = AWCloudLoadNeedsConfirm(DeviceSide(), CloudSide());
    AWPopupSystem* popups = AWPopupSystem::Instance();
    // Closed before the load starts or the check opens, so neither happens under this panel.
    if (popups) popups->Close_Fast(PopupType::CloudLoadFlow);
    if (!confirm) {
        AWPlugin_GooglePlayGame::Instance()->LoadData_Real();
        return;
    }
    if (popups) popups->Open(PopupType::CloudLoadCheck, AWPopupCloudLoadCheck::kLoadCheck);
}

AWPopupCloudSaveFlow::AWPopupCloudSaveFlow()
    : AWPopupCloudFlow(PopupType::CloudSaveFlow,
                       {39, 48, eng::Color3B{17, 17, 17}, "cloud_save_arrow.png", "btn_l_1.png", 32}) {}

// Takes the same steps as the load, but asks only when the copy is ahead. A device at 20 saves
// over a copy at 15 without a question; a device at 3 has to confirm first.
void AWPopupCloudSaveFlow::ClickCallback_OK() {
    const bool confirm = AWCloudSaveNeedsConfirm(DeviceSide(), CloudSide());
    AWPopupSystem* popups = AWPopupSystem::Instance();
    if (popups) popups->Close_Fast(PopupType::CloudSaveFlow);
    if (!confirm) {
        AWPlugin_GooglePlayGame::Instance()->SaveData_Real();
        return;
    }
    if (popups) popups->Open(PopupType::CloudLoadCheck, AWPopupCloudLoadCheck::kSaveCheck);
}
