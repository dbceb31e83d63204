/*
 * Asks before a cloud load or save and lays both sides out in a small table: stage, gold, stars
 * and boosters. init builds the titles and texts of both directions at the same places, and
 * Update_Font shows the pair that fits m_nDirection. Open sets that direction first, then
 * refreshes the labels and fills the two value columns. OK closes the popup and starts the load or
 * save; the other button only closes it.
 */
#include "popups/lobby/AWPopupCloudLoadCheck.h"

#include "app/AWGameManager.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "platform/AWPlugin_GooglePlayGame.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "popups/lobby/AWLobbyKit.h"
#include "popups/lobby/AWPopupCloudFlow.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupSystem.h"

namespace {

constexpr int kLoadTitle = 48;
constexpr int kSaveTitle = 39;
constexpr int kLoadText = 50;
constexpr int kSaveText = 51;
constexpr int kNoCopyRow = 71;
// Stage, gold, stars, boosters.
constexpr int kRowNames[] = {59, 72, 73, 74};
constexpr float kTextY = 176.f;
constexpr float kTextHeight = 104.f;
// A header of two lines stands between the text above and the first row.
constexpr float kHeaderY = 92.f;
constexpr float kFirstRowY = 40.f;
constexpr float kRowStep = 32.f;
// The columns just clear each other: names run from -230 to at most -15, device values from 60 -
// 64 = -4 to 124, and cloud values from 126 to 254.
constexpr float kNameX = -230.f;
constexpr float kDeviceX = 60.f;
constexpr float kCloudX = 190.f;
// A value or a header keeps to its column and a name to the room left of the first column:
// each on one line, smaller where it is long.
constexpr float kColumnWidth = 128.f;
constexpr float kNameWidth = 215.f;
constexpr float kHeaderHeight = 52.f;
constexpr eng::Color3B kInk{17, 17, 17};

failkit::TextRow Text(eCSV_DataType table, int row, const eng::Vec2& pos, int size, float width,
                      float anchorX) {
    failkit::TextRow text;
    text.table = table;
    text.row = row;
    text.pos = pos;
    text.color = kInk;
    text.size = size;
    text.width = width;
    // Without a box of its own it keeps to its room by shrinking.
    if (width <= 0.f) text.fit = {anchorX == 0.f ? kNameWidth : kColumnWidth, 0.f};
    text.anchorX = anchorX;
    text.outline = {255, 255, 255, 255};
    text.outlineWidth = 2.f;
    return text;
}

bool IsRecord(const AWPopupBase::st_fontinfo& info, eCSV_DataType table, int row) {
    return info.nTableType == static_cast<int>(table) && info.nIndex == row;
}

// The order must match kRowNames, and both branches must return four strings, since ShowSides
// indexes them by row. Boosters are shown as one sum: stocks of 3, 0, 2, 1, 0 and 4 give 10.
std::vector<std::string> Values(const AWCloudSide& side) {
    if (side.progress < 0) {
        const std::string none = AWCSVSystem::Instance()->getValue(eCSV_DataType::SmallText, kNoCopyRow,
                                                                   AWFontSystem::Instance()->m_strColumn);
        return {none, "-", "-", "-"};
    }
    return {std::to_string(side.progress), AWFontSystem::ConvertToComma(std::to_string(side.gold)),
            std::to_string(side.stars), std::to_string(side.BoosterTotal())};
}

// The parameter accepts only an array of exactly four labels. A missing label gives an empty
// string, so that the others keep their row's index.
std::vector<std::string> Shown(const eng::Label* const (&labels)[4]) {
    std::vector<std::string> out;
    for (const eng::Label* label : labels)
        out.push_back(label ? label->getString() : "");
    return out;
}

}  // namespace

bool AWPopupCloudLoadCheck::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = true;
    m_PopupLayer = 1;
    if (eng::NineSliceSprite* bg = failkit::AddPanel(this, "bg_popup_m.png", {0.f, 14.f})) {
        if (eng::Sprite* ribbon =
                failkit::AddSprite(bg, "deco_cloud.png", lobbykit::Centre(bg) + eng::Vec2{0.f, 261.f}, 0)) {
            // Both titles lie on the same spot of the ribbon; Update_Font hides the one that does
            // not apply.
            for (int row : {kLoadTitle, kSaveTitle}) {
                failkit::TextRow title =
                    Text(eCSV_DataType::SmallText, row, lobbykit::Centre(ribbon), 30, 400.f, 0.5f);
                title.color = eng::Color3B::WHITE;
                title.outline = {0, 0, 0, 178};
                failkit::AddTextRow(*this, ribbon, title);
            }
        }
    }
    // Higher than a plain confirmation's text and wider, to leave room for the two sides.
    for (int row : {kLoadText, kSaveText}) {
        failkit::TextRow text = Text(eCSV_DataType::BasicText, row, {0.f, kTextY}, 24, 460.f, 0.5f);
        text.fit = {460.f, kTextHeight};
        if (eng::Label* label = failkit::AddTextRow(*this, this, text)) label->setLocalZOrder(1);
    }
    BuildTable();
    BuildButtons();
    setVisible(false);
    return true;
}

void AWPopupCloudLoadCheck::BuildTable() {
    for (auto [row, x] : {std::pair{69, kDeviceX}, std::pair{70, kCloudX}}) {
        // A long header takes two lines over its column.
        failkit::TextRow text = Text(eCSV_DataType::SmallText, row, {x, kHeaderY}, 22, 0.f, 0.5f);
        // Text() has already set the fit's width to the column's 128, because the width passed is
        // 0. The height and wrapping are added to that.
        text.fit.height = kHeaderHeight;
        text.wrapToFit = true;
        if (eng::Label* head = failkit::AddTextRow(*this, this, text)) head->setLocalZOrder(1);
    }
    AWFontSystem* fonts = AWFontSystem::Instance();
    for (int i = 0; i < kRows; ++i) {
        // Rows go down in steps of 32 from 40: 40, 8, -24 and -56.
        const float y = kFirstRowY - kRowStep * static_cast<float>(i);
        if (eng::Label* name = failkit::AddTextRow(
                *this, this, Text(eCSV_DataType::SmallText, kRowNames[i], {kNameX, y}, 24, 0.f, 0.f)))
            name->setLocalZOrder(1);
        // Each pair carries the address of a label member, so one loop body fills both columns. If
        // no label is made, that member is left as it was.
        for (auto [slot, x] :
             {std::pair{&m_pDeviceValue[i], kDeviceX}, std::pair{&m_pCloudValue[i], kCloudX}}) {
            // A value is not a table row, so it is made without AddTextRow and needs its outline
            // and global order set here. ShowSides gives it its text.
            eng::Label* value = fonts->GetLabel("", x, y, 1, kInk, 26, 0.5f, eng::Size::ZERO,
                                                eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
            if (!value) continue;
            value->enableOutline({255, 255, 255, 255}, 2);
            value->setGlobalZOrder(kGlobalZ_Popup);
            addChild(value, 1);
            *slot = value;
        }
    }
}

void AWPopupCloudLoadCheck::BuildButtons() {
    eng::Button* later =
        lobbykit::AddButton(*this, this, "close", "btn_m_2.png", {-115.f, -136.f}, 2, [this] {
            failkit::PlayClick();
            ClickCallback_Later();
        });
    lobbykit::ButtonText(*this, later, lobbykit::kLaterRow, {0.f, 0.f}, 28);
    eng::Button* ok = lobbykit::AddButton(*this, this, "ok", "btn_m_1.png", {111.f, -136.f}, 2, [this] {
        failkit::PlayClick();
        ClickCallback_OK();
    });
    lobbykit::ButtonText(*this, ok, lobbykit::kOkRow, {0.f, 0.f}, 28);
}

void AWPopupCloudLoadCheck::Open(int direction) {
    // Set before Update_Font, which reads it to choose the labels. Any value but kSaveCheck counts
    // as a load.
    m_nDirection = direction == kSaveCheck ? kSaveCheck : kLoadCheck;
    AWPopupBase::Open(direction);
    Update_Font();
    const GameData* live = failkit::Data();
    const AWGameManager* manager = AWGameManager::Instance();
    const GameData* second = manager ? manager->m_pCloudData : nullptr;
    const bool held = AWPlugin_GooglePlayGame::Instance()->HoldsCloudCopy();
    ShowSides(live ? AWCloudSide::Device(*live) : AWCloudSide{},
              held && second ? AWCloudSide::Cloud(*second, second->m_nSavedProgress[0]) : AWCloudSide{});
}

void AWPopupCloudLoadCheck::ShowSides(const AWCloudSide& device, const AWCloudSide& cloud) {
    const std::vector<std::string> left = Values(device);
    const std::vector<std::string> right = Values(cloud);
    for (int i = 0; i < kRows; ++i) {
        if (m_pDeviceValue[i]) m_pDeviceValue[i]->setString(left[i]);
        if (m_pCloudValue[i]) m_pCloudValue[i]->setString(right[i]);
        // Fitted after each new string, so a long number shrinks to its column and does not run
        // into the next one.
        AWFitLabel(m_pDeviceValue[i], kColumnWidth);
        AWFitLabel(m_pCloudValue[i], kColumnWidth);
    }
}

std::vector<std::string> AWPopupCloudLoadCheck::DeviceValues() const { return Shown(m_pDeviceValue); }

std::vector<std::string> AWPopupCloudLoadCheck::CloudValues() const { return Shown(m_pCloudValue); }

void AWPopupCloudLoadCheck::Close() { AWPopupBase::Close(); }

void AWPopupCloudLoadCheck::Update_Font() {
    // The base call comes first because it may replace the labels; visibility set before it would
    // be lost on the new ones.
    AWPopupBase::Update_Font();
    // Found by their rows, since a language change makes the labels anew.
    const bool load = m_nDirection == kLoadCheck;
    for (const st_fontinfo& info : m_ListFontInfo) {
        if (!info.pLabel) continue;
        // Table and row are compared together, since a row number alone could also match a record
        // from the other table.
        if (IsRecord(info, eCSV_DataType::SmallText, kLoadTitle) ||
            IsRecord(info, eCSV_DataType::BasicText, kLoadText))
            info.pLabel->setVisible(load);
        if (IsRecord(info, eCSV_DataType::SmallText, kSaveTitle) ||
            IsRecord(info, eCSV_DataType::BasicText, kSaveText))
            info.pLabel->setVisible(!load);
    }
}

void AWPopupCloudLoadCheck::ClickCallback_Later() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close(PopupType::CloudLoadCheck);
}

// The direction is read after the popup has closed, so Close must leave m_nDirection as it is. The
// sides are not compared again here: a tap on OK counts as consent to the load or save whatever
// the table shows.
void AWPopupCloudLoadCheck::ClickCallback_OK() {
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->Close_Fast(PopupType::CloudLoadCheck);
    AWPlugin_GooglePlayGame* front = AWPlugin_GooglePlayGame::Instance();
    if (m_nDirection == kSaveCheck)
        front->SaveData_Real();
    else
        front->LoadData_Real();
}
