// Every text of every popup and screen stands in its place in all seventeen
// languages: inside its button, plate or panel and on the screen, clear of
// icons, of controls it does not belong to and of other texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "eng/text/Label.h"
#include "fixtures/startup/StartedGame.h"
#include "fixtures/ui/LabelLayout.h"
#include "popups/ingame/AWPopupInTutorial.h"
#include "popups/lobby/AWPopupLanguage.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWPopupBase.h"
#include "ui/AWUIBase.h"

namespace {

// One popup to look at and how to open it. The order of the fields matters to the lists below:
// {PopupType::Reward, 9, 120} means parameter 9 and a look after 120 frames.
struct Opening {
    PopupType type;
    // Handed to Open as it is; the same popup is listed several times where the parameter changes
    // what it shows.
    int param = 0;
    // Frames before the look: past the pop-in (0.3 s) and the goals panel's slide (0.2 s),
    // before it slides out (3 s).
    int frames = 45;
};

// The reward's turning light shines over its title.
const std::vector<std::string> kOverTexts = {"result_light_eff_1.png", "result_light_eff_2.png"};

// One fault to a line, so a single failure message can carry the whole list.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// The tests gather faults as text and assert once at the end, so one run reports every language
// and popup instead of stopping at the first. gtest makes a new fixture for each test, so each
// starts from a newly launched game, and a failed SetUp skips the test's body.
class LabelLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.LaunchToMap()); }

    // The ASSERT ends only this helper; the calling test carries on after a failure.
    void EnterStage(int stage) { ASSERT_TRUE(game.EnterStage(stage)) << "stage " << stage; }

    // The current language is used as an index, so the code table has to keep the order of the
    // language enum.
    static std::string Code() {
        return AWPopupLanguage::kLanguageCodes[AWFontSystem::Instance()->GetLanguageType()];
    }

    // Only the screen is told to update its labels. Popups get their turn in Look, which closes
    // and reopens them after the change.
    void Speak(int language) {
        AWFontSystem::Instance()->Chage(static_cast<eLanguageType>(language));
        if (AWUIBase* screen = game.Screens()->GetHandle()) screen->Update_Font();
    }

    // The faults of one popup as it opens over the current screen.
    std::vector<std::string> Look(const Opening& opening) {
        // Starts from no open popups, so one left from the previous look can neither cover this
        // one nor count as already open.
        game.Popups()->CloseAll();
        game.harness.runFrames(5);
        game.Popups()->Open(opening.type, opening.param);
        game.harness.runFrames(opening.frames);
        AWPopupBase* popup = game.Popups()->Get(opening.type);
        const std::string name = Code() + " popup " + std::to_string(static_cast<int>(opening.type)) + "(" +
                                 std::to_string(opening.param) + ")";
        // The null test has to come first, as the later ones read the popup. A popup that failed
        // to open becomes a fault of its own, so the remaining openings are still looked at.
        if (!popup || !game.Popups()->IsOpen(opening.type) || !popup->isVisible())
            return {name + " is not open"};
        // The screen beneath is passed along with the popup, and the named light sprites are the
        // ones allowed to lie over texts.
        std::vector<std::string> faults =
            labellayout::Faults(*popup, name, game.Screens()->GetHandle(), kOverTexts);
        // And its texts say it in the language.
        for (const AWPopupBase::st_fontinfo& info : popup->m_ListFontInfo) {
            // The expected words come from the table column of the current language, which finds a
            // label that kept the words of the language before.
            const std::string words =
                AWCSVSystem::Instance()->getValue(static_cast<eCSV_DataType>(info.nTableType), info.nIndex,
                                                  AWFontSystem::Instance()->m_strColumn);
            // Rows registered without a label have nothing to compare and are passed over.
            if (info.pLabel && info.pLabel->getString() != words)
                faults.push_back(name + ": \"" + info.pLabel->getString() + "\" instead of \"" + words +
                                 "\"");
        }
        return faults;
    }

    // Every opening and the screen itself, in every language.
    std::vector<std::string> LookAtAll(const std::vector<Opening>& openings) {
        std::vector<std::string> faults;
        const auto add = [&faults](const std::vector<std::string>& more) {
            faults.insert(faults.end(), more.begin(), more.end());
        };
        for (int language = 0; language < eLanguage_Count; ++language) {
            // The language changes before the popups are closed and the frames run, so the screen
            // is measured with its new labels and nothing over it.
            Speak(language);
            game.Popups()->CloseAll();
            game.harness.runFrames(30);
            add(labellayout::Faults(*game.Screens()->GetHandle(), Code() + " screen"));
            for (const Opening& opening : openings)
                add(Look(opening));
        }
        // The last popup looked at is still open here; closing it leaves the game with the screen
        // alone.
        game.Popups()->CloseAll();
        return faults;
    }

    StartedGame game;
};

TEST_F(LabelLayoutTest, TheMapAndItsPopups) {
    const std::vector<Opening> openings = {
        {PopupType::Daily},
        {PopupType::Exit},
        {PopupType::Help},
        {PopupType::Language},
        {PopupType::Rate},
        {PopupType::Setting},
        {PopupType::Shop},
        {PopupType::Treasure},
        {PopupType::Google},
        {PopupType::Cloud, 0},
        {PopupType::Cloud, 1},
        {PopupType::Cloud, 2},
        {PopupType::Cloud, 3},
        {PopupType::Healing},
        {PopupType::HealingMap, 0},
        {PopupType::HealingMap, 4},
        {PopupType::GDPR},
        {PopupType::CloudLoadFlow, -1},
        {PopupType::CloudLoadFlow, 12},
        {PopupType::CloudSaveFlow, -1},
        {PopupType::CloudSaveFlow, 12},
        {PopupType::CloudLoadCheck, 0},
        {PopupType::CloudLoadCheck, 1},
        {PopupType::Reward, 9, 120},
    };
    const std::vector<std::string> faults = LookAtAll(openings);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << Joined(faults);
}

TEST_F(LabelLayoutTest, AStageAndItsPopups) {
    EnterStage(20);
    std::vector<Opening> openings = {
        {PopupType::InClear, 0, 240}, {PopupType::InGameState},    {PopupType::InStop},
        {PopupType::InMission},       {PopupType::InBoardFocus},   {PopupType::Shop},
        {PopupType::Reward, 5, 120},  {PopupType::Reward, 8, 120}, {PopupType::BomulBox, 0, 120},
    };
    // Boosters 0, 1 and 2 each add two openings, which brings the list from 9 to 15 for each
    // language.
    for (int booster = 0; booster <= 2; ++booster) {
        openings.push_back({PopupType::InShop, booster});
        openings.push_back({PopupType::InItemFire, booster});
    }
    const std::vector<std::string> faults = LookAtAll(openings);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << Joined(faults);
}

// The popups of a lost attempt, which close once their board plays again.
TEST_F(LabelLayoutTest, ALostStagesPopups) {
    EnterStage(20);
    // Set directly instead of playing the stage to a loss. It must come before the openings, since
    // these popups close on a board that is in play.
    AWBoardManager::Instance()->m_CurBoard->m_MatchState = MatchState::Over;
    std::vector<Opening> openings = {{PopupType::InOver}, {PopupType::InNoMatch}};
    // Seven kinds, 0 to 6, each opened as a popup of its own.
    for (int kind = 0; kind <= 6; ++kind)
        openings.push_back({PopupType::InContinue, kind});
    const std::vector<std::string> faults = LookAtAll(openings);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << Joined(faults);
}

// Every step of the three tutorial stages.
TEST_F(LabelLayoutTest, TheTutorialsSteps) {
    std::vector<std::string> faults;
    for (int stage = 1; stage <= 3; ++stage) {
        EnterStage(stage);
        // Fetched once per stage and used across the closing and reopening in Look, so the popup
        // object has to outlive being closed.
        auto* tutorial = dynamic_cast<AWPopupInTutorial*>(game.Popups()->Get(PopupType::InTutorial));
        ASSERT_NE(tutorial, nullptr);
        const int steps = static_cast<int>(AWBoardManager::Instance()->m_CurBoard->m_Tutorials.size());
        // With no steps the loops below would look at nothing and the test would pass for no
        // reason.
        ASSERT_GT(steps, 0) << "stage " << stage;
        for (int language = 0; language < eLanguage_Count; ++language) {
            Speak(language);
            for (int step = 0; step < steps; ++step) {
                // The step is chosen before Look reopens the popup, and the texts are then checked
                // for that step.
                tutorial->SetStep(step);
                // Look names only the language and popup, so the stage and step are put in front
                // to tell the faults apart.
                for (const std::string& fault : Look({PopupType::InTutorial}))
                    faults.push_back("stage " + std::to_string(stage) + " step " + std::to_string(step) +
                                     " " + fault);
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << Joined(faults);
}

// The last main stage's result: its Next button finishes the map, and the all-clear follows.
TEST_F(LabelLayoutTest, TheLastMainStagesResultAndTheAllClear) {
    // The base plus the count gives the last stage of the first group: with a base of 0 and 50
    // stages it would be 50.
    EnterStage(AWGameDefine::kStageBase[0] + AWGameDefine::Instance()->m_nStageCount[0]);
    // The result is looked at before the all-clear, in the order a player meets them.
    const std::vector<std::string> faults =
        LookAtAll({{PopupType::InClear, 0, 240}, {PopupType::AllClear, 0, 240}});
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << Joined(faults);
}

}  // namespace
