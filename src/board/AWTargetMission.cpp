/*
 * Shows one mission goal as an icon with either a count or a tick. init borrows the tick and
 * builds the label, SetInfo binds a goal and picks its icon, and MissionUpdate redraws the count
 * with a pop. Both reach SetLabelCount, which decides between label and tick. Icon and tick are on
 * loan from the object pool and the destructor does not return them, so ReturnSprites has to run
 * first.
 */
#include "board/AWTargetMission.h"

#include <array>
#include <string>
#include <utility>

#include "board/AWBoardManager.h"
#include "board/AWMatchDefine.h"
#include "board/AWMissionSystem.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "services/AWFontSystem.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "tables/AWTableStage.h"

namespace {

constexpr size_t kCountGlyphs = 8;
constexpr const char* kPiece = "piece/";
constexpr const char* kPanel = "panel/";
constexpr const char* kPlay = "play/";

// Frame and folder by MissionKind, from 1 Red to 41 Cake.
constexpr std::array<std::pair<const char*, const char*>, 41> kGoalIcons{{
    {"n_red.png", kPiece},       {"n_yellow.png", kPiece},    {"n_green.png", kPiece},
    {"n_blue.png", kPiece},      {"n_purple.png", kPiece},    {"n_white.png", kPiece},
    {"cheese.png", kPiece},      {"shield.png", kPiece},      {"rock_1.png", kPanel},
    {"cage_1.png", kPanel},      {"ice cage_1.png", kPanel},  {"color_block_red.png", kPanel},
    {"bottle_1.png", kPanel},    {"s_tree_1.png", kPanel},    {"m_special_0.png", kPlay},
    {"m_special_1.png", kPlay},  {"m_special_9.png", kPlay},  {"m_special_3.png", kPlay},
    {"m_special_10.png", kPlay}, {"m_special_5.png", kPlay},  {"m_special_2.png", kPlay},
    {"m_special_7.png", kPlay},  {"m_special_6.png", kPlay},  {"rainbow.png", kPiece},
    {"m_special_4.png", kPlay},  {"m_special_11.png", kPlay}, {"m_special_8.png", kPlay},
    {"m_special_13.png", kPlay}, {"bomb_special.png", kPlay}, {"shade_1.png", kPanel},
    {"food_1.png", kPiece},      {"food_2.png", kPiece},      {"food_3.png", kPiece},
    {"food_4.png", kPiece},      {"food_5.png", kPiece},      {"food_6.png", kPiece},
    {"m_monster.png", kPiece},   {"snow_1.png", kPanel},      {"paint.png", kPanel},
    {"m_hidden.png", kPlay},     {"m_cake.png", kPlay},
}};

constexpr const char* kTickFrame = "mission_clear.png";

// Grows to 1.4 times the resting scale in 0.1 s and settles in 0.05 s. Both targets are absolute,
// so repeated pops do not add up.
void Pop(eng::Node* node, float rest) {
    node->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.1f, rest * 1.4f), eng::ScaleTo::create(0.05f, rest)));
}

}  // namespace

AWTargetMission* AWTargetMission::create() {
    auto* node = new AWTargetMission();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

AWTargetMission::~AWTargetMission() = default;

// The pointers are cleared, so a second call does nothing, and the null checks elsewhere let the
// node go on without its tick.
void AWTargetMission::ReturnSprites() {
    ReleaseIcon();
    if (m_Clear) AWObjectPool::Instance()->RestoreSprite(kTickFrame, m_Clear);
    m_Clear = nullptr;
}

bool AWTargetMission::init() {
    if (!eng::Node::init()) return false;
    m_Clear = AWObjectPool::Instance()->GetSpriteHandle(kTickFrame, this, kPlay);
    if (m_Clear) {
        m_Clear->setAnchorPoint({0.5f, 0.5f});
        m_Clear->setPosition(12.f, 0.f);
        m_Clear->setLocalZOrder(2);
        m_Clear->setGlobalZOrder(0.f);
        m_Clear->setVisible(false);
    }
    // Read only here, so it must be set before init runs. Without a label SetLabelCount returns
    // early, which means no tick and no sound either.
    if (!m_bLabel) return true;
    m_Label = AWFontSystem::Instance()->GetText_Number("", 42.f, -7.f, 3, eng::Color3B::WHITE, 28, 0.5f,
                                                       eng::Size::ZERO, eng::TextHAlignment::CENTER,
                                                       eng::TextVAlignment::CENTER);
    if (m_Label) {
        m_Label->setAnchorPoint({0.5f, 0.5f});
        m_Label->enableOutline(eng::Color4B(84, 59, 202, 255), 2);
        m_Label->setGlobalZOrder(0.f);
        // The count changes in play: its digits drawn once, its layout sized for the longest.
        m_Label->prepareForTexts("0123456789%", kCountGlyphs);
        addChild(m_Label, 3);
    }
    return true;
}

// The borrowed sprite was stretched to the goal's size, so its own size is put back before the
// pool can lend it to someone else.
void AWTargetMission::ReleaseIcon() {
    if (!m_Icon) return;
    m_Icon->setContentSize(m_IconOrgSize);
    AWObjectPool::Instance()->RestoreSprite(m_IconFrame, m_Icon);
    m_Icon = nullptr;
    m_IconFrame.clear();
}

// Either value drops the icon. Switching on shows label and tick together, until SetInfo brings an
// icon and settles which of the two stays.
void AWTargetMission::SetActive(bool on) {
    if (m_Label) m_Label->setVisible(on);
    if (m_Clear) m_Clear->setVisible(on);
    ReleaseIcon();
    if (!on) m_Info = nullptr;
}

// Keeps the pointer, not a copy, so the goal must outlive the binding. Null only unbinds and
// leaves the visuals as they are. A plain goal bound at count 0 goes straight to the tick and its
// sound.
void AWTargetMission::SetInfo(MissionInfo* info, int, int) {
    m_Info = info;
    if (!info) return;
    SetSpriteIcon(static_cast<MissionKind>(info->kind));
    if (m_Label) m_Label->setVisible(true);
    if (m_Clear) m_Clear->setVisible(false);
    ShowCount(info);
}

void AWTargetMission::ShowCount(MissionInfo* info) {
    if (static_cast<MissionKind>(info->kind) == MissionKind::Jam)
        SetLabelCount(JamPercent(AWMissionSystem::Instance()->m_JamBase, info->count), true);
    else
        SetLabelCount(info->count, false);
}

// Draws from the goal passed in and does not compare it with the bound m_Info.
void AWTargetMission::MissionUpdate(MissionInfo* info) {
    if (!info) return;
    if (m_Label) ShowCount(info);
    if (m_Icon) Pop(m_Icon, m_IconScale);
    if (m_Label) Pop(m_Label, 1.f);
}

void AWTargetMission::SetLabelCount(int n, bool percent) {
    if (!m_Label) return;
    // A percentage stays as text, 0% and 100% included; only a plain count of zero or less becomes
    // the tick. The sound plays on each such call.
    if (n > 0 || percent) {
        m_Label->setVisible(true);
        if (m_Clear) m_Clear->setVisible(false);
        m_Label->setString(std::to_string(n) + (percent ? "%" : ""));
        return;
    }
    m_Label->setVisible(false);
    if (m_Clear) m_Clear->setVisible(true);
    AWSoundManager::Instance()->PlayEffect("mission_clear", EffectVolume());
}

void AWTargetMission::SetSpriteIcon(MissionKind kind) {
    // Must come first: m_IconFrame and m_IconOrgSize still describe the old icon and are
    // overwritten below.
    ReleaseIcon();
    std::string folder;
    const std::string frame = GetMissionSprite(kind, folder);
    m_Icon = AWObjectPool::Instance()->GetSpriteHandle(frame, this, folder);
    if (!m_Icon) return;
    m_IconFrame = frame;
    m_Icon->setAnchorPoint({0.5f, 0.5f});
    m_Icon->setPosition(12.f, -0.9f);
    m_Icon->setLocalZOrder(1);
    // Read before the stretch below, since ReleaseIcon needs the original size.
    m_IconOrgSize = m_Icon->getContentSize();
    const AWMatchDefine* match = AWMatchDefine::Instance();
    // Sized through the content size rather than the scale, which leaves the scale free for Pop.
    // At a ratio of 0.75, a cell 80 wide gives an icon 60 wide.
    m_Icon->setContentSize({match->m_fCellWidth * m_IconRatio, match->m_fCellHeight * m_IconRatio});
}

AWTargetMission::MissionIcon AWTargetMission::GetMissionIcon(MissionKind kind) {
    // Kinds count from 1 and the table from 0: kind 1 reads entry 0, kind 41 entry 40, while 0 and
    // 42 fall outside and give null strings.
    const int index = static_cast<int>(kind) - 1;
    if (index < 0 || index >= static_cast<int>(kGoalIcons.size())) return {};
    return {kGoalIcons[index].first, kGoalIcons[index].second};
}

std::string AWTargetMission::GetMissionSprite(MissionKind kind, std::string& folder) {
    const MissionIcon icon = GetMissionIcon(kind);
    // A std::string must not be built from a null pointer, so an unknown kind leaves here with an
    // empty name.
    if (!icon.frame) return {};
    folder = icon.folder;
    return icon.frame;
}

float AWTargetMission::EffectVolume() {
    const AWBoardManager* boards = AWBoardManager::Instance();
    // Full volume when there is no board manager.
    return boards ? boards->GetEffectVolume() : 1.f;
}

// Multiplies before dividing and rounds down: base 40 with 10 left gives 3000 / 40 = 75, base 3
// with 1 left gives 66. A stage with no base gives 0 instead of dividing by zero.
int AWTargetMission::JamPercent(int base, int left) { return base == 0 ? 0 : (base - left) * 100 / base; }
