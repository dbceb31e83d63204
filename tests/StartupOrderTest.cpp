/*
 * Runs the game's start from launch to stage map on the harness's virtual clock and checks the
 * order of its steps, what it saves and the state it leaves behind. Launch builds the engine and
 * the main scene; a second stage then creates the managers and sets m_bStartDone, and the logo's
 * fade leads on to the map. StartedGame records a text trace that the order and save checks read.
 * Screen size, density, device language and save file must be in place before Launch, because the
 * start reads them on its way.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "board/AWBoardManager.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/platform/Bridge.h"
#include "eng/platform/Device.h"
#include "fixtures/startup/StartedGame.h"
#include "pieces/AWAbilityManager.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Noti.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"

namespace {

// The events of a start in their order; other lines may come between them.
const std::vector<std::string> kStartOrder = {
    "launch: game definition",
    "launch: advertisement plug-in",
    "launch: window \"Vellora\"",
    "launch: diagonal",
    "manager: history",
    "save 25264 bytes",
    "manager: save data",
    "manager: particle definitions",
    "manager: tables",
    "manager: config",
    "manager: logo",
    "launch: main scene",
    "launch: running",
    "start-after",
    "start-after: language 0",
    "start-after: ability manager",
    "start-after: sprite sheets",
    "start-after: vocabulary, object pool, effects",
    "start-after: screen manager",
    "ui-state 1",
    "start-after: popup manager",
    "start-after: board manager",
    "start-after: advertisement and notification fronts",
    "start-after: first run cleared",
    "start-after: done",
    "noti init",
    "admob start",
    "ui-state 2",
};

// Index of each expected line (or line start) in the trace, searching on from
// the last one found; -1 when missing.
std::vector<int> Positions(const std::vector<std::string>& trace, const std::vector<std::string>& expected) {
    std::vector<int> at;
    size_t from = 0;
    for (const std::string& line : expected) {
        size_t i = from;
        // rfind with position 0 is a test for the beginning of the line, so an expected
        // "start-after" would also accept "start-after: done".
        while (i < trace.size() && trace[i].rfind(line, 0) != 0)
            ++i;
        at.push_back(i < trace.size() ? static_cast<int>(i) : -1);
        // A match moves the search past itself, so one trace line cannot serve two expected
        // entries. A miss leaves the position alone, so the entries after it can still be found
        // and only the missing one is reported.
        if (i < trace.size()) from = i + 1;
    }
    return at;
}

// Reads the loaded tables through the singleton, so it is only meaningful after a launch.
int StageCountSum() {
    int sum = 0;
    for (int count : AWCSVSystem::Instance()->m_nStageCount)
        sum += count;
    return sum;
}

// A save takes 464 bytes plus 32 for each stage. The 25264 bytes in the expected order are thus
// 775 stages: 464 + 32 * 775.
std::string SaveLine(int stages) { return "save " + std::to_string(464 + 32 * stages) + " bytes"; }

TEST(StartupOrderTest, AFirstStartRunsItsStepsInOrderThroughTheLogoToTheStageMap) {
    StartedGame game;
    ASSERT_TRUE(game.Launch());
    EXPECT_FALSE(game.Manager()->m_bStartDone);

    // 0.1 s after the logo opened the second stage has run.
    ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 10));
    EXPECT_NEAR(game.harness.virtualTime(), 0.1, 0.02);
    // The second stage finishes behind the logo, so being done does not yet change the screen.
    EXPECT_EQ(game.Screens()->GetCurState(), UIState::Splash);

    // The fade is watched for from 0.7 s; its dark point shows the map.
    ASSERT_TRUE(game.RunTo(UIState::MainMenu));
    // The map may appear only after 1.2 s and before 1.4 s: the watch begins at 0.7 s and the dark
    // point follows at least half a second later.
    EXPECT_GT(game.harness.virtualTime(), 0.7 + 0.5);
    EXPECT_LT(game.harness.virtualTime(), 0.7 + 0.7);

    // Taken only now because the last expected entry, "ui-state 2", is the switch to the map.
    const std::vector<int> at = Positions(game.trace, kStartOrder);
    for (size_t i = 0; i < kStartOrder.size(); ++i)
        EXPECT_GE(at[i], 0) << "missing or out of order: " << kStartOrder[i];

    // Fresh at the built-in counts, then twice at the table's: the count sync and the first-run word.
    const std::string tableSave = SaveLine(StageCountSum());
    // The table's sum has to differ from 775 stages; otherwise both save lines would be the same
    // text and the counts 1 and 2 could not both hold.
    EXPECT_EQ(game.Count("save 25264 bytes"), 1);
    EXPECT_EQ(game.Count(tableSave), 2);
    EXPECT_EQ(game.Count("ui-state 1"), 1);
    EXPECT_EQ(game.Count("ui-state 2"), 1);
    EXPECT_EQ(game.Manager()->m_pGameData->m_nFirstRun, 0);
}

TEST(StartupOrderTest, ALaterStartWithTheSameSaveWritesNothingAndStillReachesTheMap) {
    std::string bytes;
    {
        // The first game lives in its own block so that it is gone before the second is built.
        // Only the serialized bytes survive it.
        StartedGame first;
        ASSERT_TRUE(first.LaunchToMap());
        ASSERT_TRUE(first.Manager()->m_pGameData->GetDataToString(bytes));
    }
    // Constructed before the file is written because its harness supplies the writable path, but
    // launched only afterwards so that the start finds the save.
    StartedGame second;
    // The first run's file, as the device keeps it between runs.
    std::FILE* file = std::fopen((second.harness.writablePath() + GameData::kFileName).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    ASSERT_TRUE(second.LaunchToMap());
    for (const std::string& line : second.trace)
        EXPECT_NE(line.rfind("save ", 0), 0u) << line;
    EXPECT_EQ(second.Count("ui-state 2"), 1);
}

TEST(StartupOrderTest, TheSecondStageLeavesEveryManagerInItsPlace) {
    StartedGame game;
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 10));
    AWGameManager* manager = game.Manager();

    ASSERT_NE(AWAbilityManager::Instance(), nullptr);
    EXPECT_EQ(AWAbilityManager::Instance()->getParent(), manager);
    EXPECT_EQ(game.Screens()->getParent(), manager);
    EXPECT_EQ(game.Screens()->getLocalZOrder(), 1);
    EXPECT_EQ(game.Popups()->getParent(), manager);
    EXPECT_EQ(game.Popups()->getLocalZOrder(), 2);

    // Kept alive by its extra reference but attached only while a stage is open.
    AWBoardManager* boards = AWBoardManager::Instance();
    ASSERT_EQ(manager->m_pBoardManager, boards);
    EXPECT_EQ(boards->getParent(), nullptr);
    EXPECT_EQ(boards->getTag(), AWGameManager::kBoardManagerTag);
    // With no parent holding the board manager, the one reference left is the extra one. Without
    // it the node would not outlive being detached.
    EXPECT_EQ(boards->getReferenceCount(), 1u);

    // Each front counts two references, the parent's and an extra one of its own. The casts give
    // both the common node type the list needs.
    for (eng::Node* front : {static_cast<eng::Node*>(AWPlugin_AdMob::Instance()),
                             static_cast<eng::Node*>(AWPlugin_Noti::Instance())}) {
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->getParent(), manager);
        EXPECT_EQ(front->getReferenceCount(), 2u) << front->typeName();
    }
    EXPECT_NE(manager->m_pTexSprite, nullptr);
    EXPECT_NE(manager->m_pTexPlay3, nullptr);
}

TEST(StartupOrderTest, TheLaunchSetsUpTheEngineAndTheContext) {
    StartedGame game;
    ASSERT_TRUE(game.Launch());
    eng::Engine& engine = game.harness.engine();
    // One sixtieth of a second, as a float.
    EXPECT_FLOAT_EQ(engine.getAnimationInterval(), 0.016666668f);
    EXPECT_FALSE(engine.isDisplayStats());
    EXPECT_TRUE(eng::Device::instance().isKeepScreenOn());
    EXPECT_EQ(engine.getView().getTitle(), "Vellora");
    const eng::ContextAttributes& context = eng::Application::getContextAttributes();
    EXPECT_EQ(context.depthBits, 24);
    EXPECT_EQ(context.stencilBits, 8);
    EXPECT_EQ(context.alphaBits, 8);
    EXPECT_EQ(context.multisamplingCount, 0);
    ASSERT_NE(engine.getRunningScene(), nullptr);
    EXPECT_STREQ(engine.getRunningScene()->typeName(), "HelloWorld");
}

TEST(StartupOrderTest, AnExistingWindowKeepsItsTitle) {
    StartedGame game;
    // The window has to exist before Launch, which then keeps it instead of opening one titled
    // "Vellora".
    game.harness.engine().createWindow("Already here");
    ASSERT_TRUE(game.Launch());
    EXPECT_EQ(game.harness.engine().getView().getTitle(), "Already here");
}

TEST(StartupOrderTest, TheDiagonalIsRoundedToHundredthsAndSevenInchesMakeATablet) {
    struct Case {
        float width, height;
        int dpi;
        float inches;
    };
    // The diagonal is the root of the summed squares divided by the density: 672 x 896 gives 1120
    // pixels, and at 160 that is 7.00. With a height of 0 the width alone is the diagonal, so 6994
    // and 6996 at 1000 put 6.994 and 6.996 on either side of the rounding step.
    const Case cases[] = {
        {720.f, 1280.f, 320, 4.59f},
        {1536.f, 2048.f, 264, 9.70f},
        // Either side of the rounding step below 7 inches.
        {6994.f, 0.f, 1000, 6.99f},
        {6996.f, 0.f, 1000, 7.00f},
        {672.f, 896.f, 160, 7.00f},
        // No density is measured at 160 instead of an infinite diagonal.
        {800.f, 600.f, 0, 6.25f},
        {800.f, 600.f, -3, 6.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AWApplication::ScreenDiagonal(c.width, c.height, c.dpi), c.inches)
            << c.width << "x" << c.height << " at " << c.dpi;
}

TEST(StartupOrderTest, TheDiagonalChoosesThePolicyAndTheTabletFlag) {
    struct Case {
        float width, height;
        int dpi;
        eng::ResolutionPolicy policy;
        int tablet;
    };
    // Seven inches itself already counts as a tablet. 672 x 896 at 160 is exactly 7.00, while 670
    // x 894 comes to 6.98 and stays a phone. A density of 0 is taken as 160, which makes 360 x 640
    // about 4.59 inches.
    const Case cases[] = {
        {1080.f, 1920.f, 420, eng::ResolutionPolicy::FIXED_WIDTH, 0},
        {1536.f, 2048.f, 264, eng::ResolutionPolicy::EXACT_FIT, 1},
        {672.f, 896.f, 160, eng::ResolutionPolicy::EXACT_FIT, 1},
        {670.f, 894.f, 160, eng::ResolutionPolicy::FIXED_WIDTH, 0},
        // A phone reporting no density stays a phone.
        {360.f, 640.f, 0, eng::ResolutionPolicy::FIXED_WIDTH, 0},
    };
    for (const Case& c : cases) {
        // Size and density go in through the options, since the harness is built along with the
        // game.
        eng::testkit::Harness::Options options = StartedGame::Options();
        options.frameSize = {c.width, c.height};
        options.dpi = c.dpi;
        StartedGame game(options);
        ASSERT_TRUE(game.Launch());
        const eng::View& view = game.harness.engine().getView();
        EXPECT_EQ(view.getResolutionPolicy(), c.policy) << c.width << " at " << c.dpi;
        EXPECT_EQ(game.Manager()->m_bTablet, c.tablet) << c.width << " at " << c.dpi;
    }
}

TEST(StartupOrderTest, TheDeviceLanguageChoosesTheTextLanguage) {
    // Codes come with either separator and in either case. A region matters only where it picks
    // another text: pt alone is Portuguese but pt-BR is Brazilian, and zh alone is simplified
    // while TW and HK are traditional. Both in and id mean Indonesian, and a language without
    // texts, such as sv, falls back to English.
    const std::pair<const char*, eLanguageType> cases[] = {
        {"ko", eLanguage_KR},    {"ru_RU.UTF-8", eLanguage_RU}, {"ar", eLanguage_AR},
        {"in", eLanguage_IN},    {"id_ID", eLanguage_IN},       {"pt", eLanguage_PT},
        {"pt-BR", eLanguage_BR}, {"pt_PT", eLanguage_PT},       {"zh", eLanguage_CN},
        {"zh-tw", eLanguage_TW}, {"zh_HK", eLanguage_TW},       {"zh_CN", eLanguage_CN},
        {"sv", eLanguage_EN},    {"en", eLanguage_EN},
    };
    for (const auto& [code, language] : cases) {
        StartedGame game;
        // Set between construction and Launch, as the second stage picks the language from the
        // device.
        ASSERT_TRUE(eng::Device::instance().setLanguageOverride(code));
        ASSERT_TRUE(game.Launch());
        ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 10));
        EXPECT_EQ(AWFontSystem::Instance()->GetLanguageType(), language) << code;
    }
}

TEST(StartupOrderTest, RemindersAreRegisteredAtStartOnlyWithTheSwitchOn) {
    for (const int pushOn : {1, 0}) {
        StartedGame game;
        {
            // Writes a save with the wanted switch after the game has its harness and before
            // Launch loads the file. The block ends this GameData before the manager creates its
            // own.
            GameData saved;
            saved.m_nPushOn = pushOn;
            ASSERT_TRUE(saved.SaveData_PlayerPrefs());
        }
        ASSERT_TRUE(game.Launch());
        ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 10));
        std::vector<const eng::BridgeCall*> calls;
        for (const eng::BridgeCall& call : game.harness.bridgeCalls())
            if (call.methodName.find("Notification") != std::string::npos) calls.push_back(&call);
        // With the switch off not even the cancels are sent, so the list must be wholly empty.
        if (!pushOn) {
            EXPECT_TRUE(calls.empty()) << calls.size();
            continue;
        }
        // Thirty cancels and the clear, then thirty reminders one delay unit apart.
        ASSERT_EQ(calls.size(), 61u);
        // The cancels use the ids 0 to 29, the same ones the new reminders take below, so a
        // restart replaces pending reminders instead of adding to them.
        for (size_t i = 0; i < 30; ++i) {
            EXPECT_EQ(calls[i]->methodName, "CancelPendingNotification");
            EXPECT_EQ(std::get<int32_t>(calls[i]->args.at(0)), static_cast<int32_t>(i));
        }
        EXPECT_EQ(calls[30]->methodName, "ClearNotifications");
        const AWCSVSystem* csv = AWCSVSystem::Instance();
        // The column belongs to the current text language, so the expected title and texts come
        // from the same table cells whatever the device language is.
        const std::string& column = AWFontSystem::Instance()->m_strColumn;
        const std::string title = csv->getValue(eCSV_DataType::SmallText, 130, column);
        // Each reminder may carry any of the three texts, so membership is checked rather than a
        // fixed sequence.
        const std::set<std::string> texts = {csv->getValue(eCSV_DataType::BasicText, 31, column),
                                             csv->getValue(eCSV_DataType::BasicText, 32, column),
                                             csv->getValue(eCSV_DataType::BasicText, 33, column)};
        for (size_t i = 0; i < 30; ++i) {
            // Index 31 skips the thirty cancels and the clear. The size is asserted before the
            // arguments are indexed, and std::get throws if an argument has another type.
            const eng::BridgeCall& call = *calls[31 + i];
            ASSERT_EQ(call.methodName, "SetNotification");
            ASSERT_EQ(call.args.size(), 12u);
            EXPECT_EQ(std::get<std::string>(call.args[0]), "default");
            EXPECT_EQ(std::get<std::string>(call.args[4]), title);
            EXPECT_TRUE(texts.count(std::get<std::string>(call.args[5])));
            EXPECT_EQ(std::get<int32_t>(call.args[6]), static_cast<int32_t>(i));
            // Delays start at 1, not 0: id 0 is due after one unit and id 29 after thirty.
            EXPECT_FLOAT_EQ(std::get<float>(call.args[7]), static_cast<float>(i + 1));
        }
    }
}

}  // namespace
