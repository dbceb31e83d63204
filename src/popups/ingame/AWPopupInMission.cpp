/*
 * Shows the stage's goals on a panel that slides across the screen, then starts play. Open builds
 * one entry per kind of goal and a title, and runs the slide; its end, or a touch that hurries it,
 * leads to FinishSlide, which closes the popup. Play starts through StartPlay by one of three
 * ways: from FinishSlide, when the dim background has faded, or from Close itself when something
 * else closed the popup. m_bOwnClose tells Close which case it is in.
 */
#include "popups/ingame/AWPopupInMission.h"

#include <algorithm>
#include <array>

#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWTargetMission.h"
#include "eng/actions/Actions.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "popups/ingame/AWPopupInFailKit.h"
#include "services/AWFontSystem.h"
#include "services/AWObjectPool.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

// Title rows of the goal families, by MissionType.
constexpr std::array<int, 14> kTitleRows = {10, 11, 13, 14, 12, 15, 139, 18, 16, 17, 19, 20, 21, 22};

constexpr eng::Size kEntryBox{114.f, 100.f};

float VisibleWidth() { return eng::Engine::instance().getView().getVisibleSize().width; }

// The stage is being left: a goals popup closing late must not start it or its tutorial.
bool Leaving() {
    const AWUISystem* screens = AWUISystem::Instance();
    return screens && screens->m_bLeaveGame;
}

}  // namespace

bool AWPopupInMission::init(int n) {
    if (!AWPopupBase::init(n)) return false;
    m_bPopupStack = false;
    m_PopupLayer = 0;
    m_bOpenAction = false;
    m_bAlphaBG = true;
    m_pPanel = failkit::AddSprite(this, "bg_mission.png", {0.f, kPanelY}, 1);
    if (!m_pPanel) {
        // Without its art the panel still slides, so that the popup still closes and play starts.
        m_pPanel = eng::Node::create();
        m_pPanel->setPosition(0.f, kPanelY);
        addChild(m_pPanel, 1);
    }
    m_pPanel->setAnchorPoint({0.5f, 0.5f});
    setVisible(false);
    return true;
}

// Sums goals of the same kind over the boards, in order of first appearance: 10 of A and 5 of B on
// one board with 7 of A on another give 17 of A and 5 of B. The goals are copied, so the stage
// tables keep their own counts. Boards without a table and null goals are passed over.
std::vector<MissionInfo> AWPopupInMission::MergeGoals(const std::vector<AWBoard*>& boards) {
    std::vector<MissionInfo> merged;
    for (const AWBoard* board : boards) {
        if (!board || !board->m_TableStage) continue;
        for (const MissionInfo* goal : board->m_TableStage->missionInfo) {
            if (!goal) continue;
            auto same = std::find_if(merged.begin(), merged.end(),
                                     [goal](const MissionInfo& m) { return m.kind == goal->kind; });
            if (same != merged.end())
                same->count += goal->count;
            else
                merged.push_back(*goal);
        }
    }
    return merged;
}

// A type outside the table, such as the -1 Open passes when there is no stage, gives row 0.
int AWPopupInMission::TitleRow(int missionType) {
    if (missionType < 0 || missionType >= static_cast<int>(kTitleRows.size())) return 0;
    return kTitleRows[static_cast<size_t>(missionType)];
}

std::string AWPopupInMission::GetTextMissionType(MissionType type) {
    return AWCSVSystem::Instance()->getValue(eCSV_DataType::BasicText, TitleRow(static_cast<int>(type)),
                                             AWFontSystem::Instance()->m_strColumn);
}

// Centres the row of entries 22 right of the panel's middle. On a panel 640 wide a single entry
// stands at 342; two stand half a gap to either side of that. The start is cut to a whole number
// before the gaps are added.
float AWPopupInMission::EntryX(int i, int n, float width) {
    const int t =
        static_cast<int>((kEntryGap - kEntryGap * static_cast<float>(n)) / 2.f + width / 2.f + 22.f);
    return static_cast<float>(t) + kEntryGap * static_cast<float>(i);
}

void AWPopupInMission::Open(int param) {
    AWPopupBase::Open(param);
    m_bTouched = false;
    const AWBoardManager* boards = AWBoardManager::Instance();
    const std::vector<MissionInfo> goals = boards ? MergeGoals(boards->m_Boards) : std::vector<MissionInfo>{};
    for (const MissionInfo& goal : goals) {
        std::string folder;
        const std::string frame =
            AWTargetMission::GetMissionSprite(static_cast<MissionKind>(goal.kind), folder);
        // A Jam goal is shown as 100% in place of its count.
        const bool percent = goal.kind == static_cast<int>(MissionKind::Jam);
        m_Entries.push_back(CreateNode(frame, goal.count, percent, folder));
    }

    const eng::Size panel = m_pPanel->getContentSize();
    const int n = static_cast<int>(m_Entries.size());
    // A second pass, because an entry's x depends on how many there are.
    for (int i = 0; i < n; ++i) {
        eng::Node* entry = m_Entries[static_cast<size_t>(i)].node;
        entry->setPosition(EntryX(i, n, panel.width), panel.height / 2.f - 110.f);
        m_pPanel->addChild(entry, 1);
    }

    const AWTableStage* first = boards && !boards->m_Boards.empty() && boards->m_Boards[0]
                                    ? boards->m_Boards[0]->m_TableStage
                                    : nullptr;
    // The title names the first board's type even when the goals come from several boards.
    const int type = first ? first->missionType : -1;
    AWFontSystem* fonts = AWFontSystem::Instance();
    m_pTitle = fonts->GetLabel(GetTextMissionType(static_cast<MissionType>(type)), panel.width / 2.f + 56.f,
                               panel.height / 2.f - 4.f, 3, eng::Color3B::WHITE, 32, 0.5f, eng::Size::ZERO,
                               eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (m_pTitle) {
        m_pTitle->setAnchorPoint({0.5f, 0.5f});
        m_pTitle->setGlobalZOrder(kGlobalZ_Popup);
        m_pTitle->enableOutline({0, 0, 0, 178}, 2);
        m_pPanel->addChild(m_pTitle, 3);
        const float width = m_pTitle->getContentSize().width;
        // Shrinks a long title without wrapping it: one twice the allowed width gets scale 0.5.
        if (width > kTitleMaxWidth) m_pTitle->setScale(kTitleMaxWidth / width);
    }

    const float visible = VisibleWidth();
    // Stops with the panel's left edge on the screen's left edge. For a panel 640 wide on a screen
    // of 720, it starts at -680, rests at -40 and leaves to 680, just outside on either side.
    const eng::Vec2 in{(panel.width - visible) / 2.f, kPanelY};
    const eng::Vec2 out{(visible + panel.width) / 2.f, kPanelY};
    m_pPanel->stopAllActions();
    m_pPanel->setPosition(-(panel.width + visible) / 2.f, kPanelY);
    m_bSliding = true;
    m_pPanel->runAction(eng::Sequence::create(
        eng::MoveTo::create(kSlideTime, in), eng::DelayTime::create(kShowTime),
        eng::MoveTo::create(kSlideTime, out), eng::CallFunc::create([this] { FinishSlide(); })));
    // This shorter sequence runs beside the full one. Its FinishSlide comes first and closes the
    // popup, and Close stops the panel's remaining actions.
    if (AWAutoPlay::Instance()->m_bAutoPlay) {
        // The automatic player does not wait to read the goals.
        m_pPanel->runAction(
            eng::Sequence::create(eng::MoveTo::create(kSlideTime, in), eng::CallFunc::create([this] {
                                      FinishSlide();
                                      if (AWBoardManager* manager = AWBoardManager::Instance())
                                          manager->TutorialCheck();
                                  })));
    }
}

// Returns the entry unattached; Open places it and adds it to the panel. Without an icon the entry
// still has its node and number.
AWPopupInMission::stNode AWPopupInMission::CreateNode(const std::string& frame, const int& count,
                                                      const bool& percent, const std::string& folder) {
    stNode entry;
    entry.node = eng::Node::create();
    entry.node->setAnchorPoint({0.5f, 0.5f});
    entry.node->setContentSize(kEntryBox);
    entry.node->setGlobalZOrder(kGlobalZ_Popup);

    if (!frame.empty()) entry.sprite = AWObjectPool::Instance()->GetSpriteHandle(frame, entry.node, folder);
    if (entry.sprite) {
        // Kept because the pool wants the frame name back along with the sprite. It stays empty
        // when there is no icon.
        entry.frame = frame;
        entry.sprite->setAnchorPoint({0.5f, 0.5f});
        entry.sprite->setPosition(kEntryBox.width / 2.f - 42.f, kEntryBox.height / 2.f - 16.6f);
        entry.sprite->setLocalZOrder(2);
        entry.sprite->setGlobalZOrder(kGlobalZ_Popup);
    } else if (eng::firstReport("goals popup icon " + frame)) {
        // Once a run: every stage start would say it again.
        eng::log("popup: no goal icon for %s", frame.c_str());
    }

    entry.count = AWFontSystem::Instance()->GetText_Number(
        std::to_string(count), kEntryBox.width / 2.f - 32.5f + 16.f, kEntryBox.height / 2.f - 25.2f, 3,
        eng::Color3B::WHITE, 32, 0.5f, eng::Size::ZERO, eng::TextHAlignment::LEFT,
        eng::TextVAlignment::CENTER);
    if (entry.count) {
        entry.count->setGlobalZOrder(kGlobalZ_Popup);
        entry.count->enableOutline({84, 59, 202, 255}, 2);
        entry.node->addChild(entry.count, 3);
        entry.count->setString(percent ? "100%" : std::to_string(count));
    }
    return entry;
}

// Undoes what Open built; the panel itself stays for the next opening. Unless the stage is being
// left, it then lets the tutorial check run and starts the game screen's balloon.
void AWPopupInMission::Close() {
    AWPopupBase::Close();
    AWObjectPool* pool = AWObjectPool::Instance();
    for (stNode& entry : m_Entries) {
        // The pooled sprite goes back before its parent node is removed, so that the node's
        // cleanup does not take it along.
        if (entry.sprite) pool->RestoreSprite(entry.frame, entry.sprite);
        entry.node->removeFromParentAndCleanup(true);
    }
    m_Entries.clear();
    if (m_pTitle) m_pTitle->removeFromParentAndCleanup(true);
    m_pTitle = nullptr;
    stopAllActions();
    // A close by anyone but the panel (the back key) must not leave a stale slide to close a later opening.
    m_pPanel->stopAllActions();
    m_bSliding = false;
    m_bTouched = false;
    if (AWBoardManager* boards = AWBoardManager::Instance(); boards && !Leaving()) boards->TutorialCheck();
    if (AWUISystem* screens = AWUISystem::GetPtr(); screens && !Leaving())
        if (auto* game = dynamic_cast<AWUIGame*>(screens->GetHandle(UIState::Game))) game->Start_AdsBalloon();
    // Only the panel's own close waits for the dim background; any other close starts play now.
    if (!m_bOwnClose) StartPlay();
}

// The first touch of an opening sends the panel off; later ones are ignored, so they cannot
// restart the slide out.
void AWPopupInMission::OnTouchBegin_Intercept() {
    if (m_bTouched) return;
    m_bTouched = true;
    if (!m_bSliding) return;
    SlideOut();
}

// Leaves from wherever the panel is now. Stopping the old actions drops their pending FinishSlide,
// so the one added here is the one that runs.
void AWPopupInMission::SlideOut() {
    const float width = m_pPanel->getContentSize().width;
    m_pPanel->stopAllActions();
    m_pPanel->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideTime, {(VisibleWidth() + width) / 2.f, kPanelY}),
                              eng::CallFunc::create([this] { FinishSlide(); })));
}

void AWPopupInMission::FinishSlide() {
    m_bSliding = false;
    AWPopupSystem* popups = AWPopupSystem::Instance();
    // If something else has closed the popup already, that Close has started play, and doing it
    // here would start it twice.
    if (!popups || !popups->IsOpen(PopupType::InMission)) return;
    // The dim background fades, and calls back, only when this popup is the last one open.
    const bool fades = popups->IsShownAlphaBG() && popups->m_vecOpenPopup.size() == 1;
    // Set just around the close, so that Close leaves the start of play to this method. Whether
    // the background fades was read beforehand, because closing changes the list of open popups.
    m_bOwnClose = true;
    popups->Close_Immediate(PopupType::InMission);
    m_bOwnClose = false;
    // With a fade, OnFadeEnd_BgAlpha starts play once the background is gone.
    if (!fades) StartPlay();
}

void AWPopupInMission::OnFadeEnd_BgAlpha() { StartPlay(); }

// The ways into play meet here, so leaving is tested here as well: the player may leave while the
// background is still fading.
void AWPopupInMission::StartPlay() {
    if (Leaving()) return;
    if (AWBoardManager* boards = AWBoardManager::Instance()) boards->StartGamePlay();
}
